#pragma once

#include "venue/venue_settings.h"

#include <QDialog>
#include <QPushButton>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTimeEdit;

namespace platterix {

class VenueContext;

// A button that learns a coin key: clicked, it waits for the next key pressed on it (the coin
// board's key), and takes it unless it may not be a coin key.
class CoinKeyButton : public QPushButton {
    Q_OBJECT
public:
    explicit CoinKeyButton(QWidget* parent);

    int key() const { return key_; }
    void setKey(int key);
    bool learning() const { return learning_; }

signals:
    // A key was pressed while learning; `refusal` is empty when it was taken.
    void pressed(int key, const QString& refusal);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

public:
    // Asked by the dialog: why this key cannot be taken (empty: it can).
    std::function<QString(int key)> refuse;

private:
    void showKey();

    int key_ = 0;
    bool learning_ = false;
};

// The venue's choices, shown from the Player window's Mode menu once the lock password was
// given: credits and coins (learning the coin keys by pressing them), the counters with their
// reset, credits added by hand, the volume limit and quiet hours, attract mode. Adding credits
// and resetting the counters take effect at once; the choices on OK.
class VenueDialog : public QDialog {
    Q_OBJECT
public:
    VenueDialog(VenueContext& venue, QWidget* parent = nullptr);

    // The choices as the dialog holds them now.
    VenueSettings chosen() const;

    void accept() override;

private:
    void showCounters();

    VenueContext& venue_;
    QCheckBox* enabled_ = nullptr;
    std::array<QSpinBox*, kCoinInputs> perCoin_{};
    std::array<CoinKeyButton*, kCoinInputs> keys_{};
    QLabel* keyNote_ = nullptr;
    QSpinBox* songPrice_ = nullptr;
    QComboBox* albumPricing_ = nullptr;
    QSpinBox* albumPrice_ = nullptr;
    QLabel* counters_ = nullptr;
    QSpinBox* byHand_ = nullptr;
    QSpinBox* maximum_ = nullptr;
    QCheckBox* quietHours_ = nullptr;
    QTimeEdit* quietStart_ = nullptr;
    QTimeEdit* quietEnd_ = nullptr;
    QSpinBox* quietMaximum_ = nullptr;
    QSpinBox* attractMinutes_ = nullptr;
    QComboBox* attractStyle_ = nullptr;
    QSpinBox* attractSongMinutes_ = nullptr;
    QSpinBox* attractVolume_ = nullptr;
};

}  // namespace platterix
