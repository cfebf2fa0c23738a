#pragma once

#include "phone/phone_settings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace platterix {

// Mode > Phone Requests...: whether guests may ask for songs from their phones, where the
// service listens, each phone's limits, what phones may do while songs cost credits, and the
// code guests type (shown, and renewed on demand). "Apply" hands the settings over at once;
// the dialog then says where phones open the page, or that the service could not start.
class PhoneRequestsDialog : public QDialog {
    Q_OBJECT
public:
    PhoneRequestsDialog(const PhoneSettings& settings, std::function<QString()> code,
                        std::function<QString()> renewCode, QWidget* parent = nullptr);

    PhoneSettings chosen() const;
    // What became of the last Apply: running at `address`, or not running.
    void showOutcome(bool ok, const QString& address);

    // The machine's addresses the service may listen on without being told: the loopback
    // and the private networks' (IPv4).
    static QStringList LocalAddresses();

signals:
    void applied(const platterix::PhoneSettings& settings);

private:
    QCheckBox* enabled_ = nullptr;
    QComboBox* address_ = nullptr;
    QCheckBox* publicAllowed_ = nullptr;
    QSpinBox* port_ = nullptr;
    QSpinBox* waiting_ = nullptr;
    QSpinBox* requests_ = nullptr;
    QComboBox* credits_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* outcome_ = nullptr;
};

}  // namespace platterix
