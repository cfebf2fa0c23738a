#pragma once

#include "password/guess_delay.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QString>
#include <QTimer>

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platterix {

class FrontKeeper;
class WindowManager;

// The password prompt `pedida`: asks for the lock password before the jukebox screen may be
// left. The entry is typed on the keypad or the keyboard (at most 10 characters, shown as
// "*"). Every way of closing it (OK, Enter, the close box, Escape) checks the entry against
// the stored form and leaves the verdict in PromptResult(). While it is up it stays above
// every other window and keeps task switching suppressed on its own behalf; whatever takes it
// from the front is undone at once.
//
// The caller shows it with exec() (Accepted exactly when the verdict is "acierto") and then
// reads PromptResult(). The entry is never kept: it is wiped as the prompt closes, so the
// next showing starts empty.
//
// Guessing is slowed down: after three wrong passwords in a row (counted in `guessDelay`,
// which outlives the prompt) it shows how long to wait and takes no entry until then. The
// digest is checked on a worker thread, so the prompt stays responsive meanwhile.
class PasswordPrompt : public QDialog {
    Q_OBJECT

public:
    // Without a `guessDelay` the prompt counts wrong passwords on its own.
    PasswordPrompt(const QString& storedPassword, WindowManager& windowManager,
                   QWidget* parent = nullptr, GuessDelay* guessDelay = nullptr);
    ~PasswordPrompt() override;

    // "acierto" when the entry matched as this prompt closed, else "fallo"; empty until then.
    QString PromptResult() const { return verdict_; }
    // The verdict of the last prompt that closed, kept after that prompt is gone; empty
    // before the first.
    static QString LastPromptResult();

    // Whether an entry is taken now (false while a wait lasts), and the wait's text.
    bool takesEntry() const;
    QString waitText() const;
    // Whether the digest of the entry is being checked right now.
    bool checking() const { return checking_; }

public slots:
    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildWindow();
    void Form_Activate();
    void Form_Resize();
    void Keypad_Click(QChar digit);
    void Form_QueryUnload();
    // Checks the entry off the user-interface thread; the prompt closes with the result.
    void startCheck();
    // Records the verdict of a closing with the entry matching or not.
    void settle(bool matches);
    void showWait();

    const QString storedPassword_;
    WindowManager& windowManager_;
    GuessDelay ownDelay_;
    GuessDelay& guessDelay_;
    std::unique_ptr<FrontKeeper> keeper_;
    QFutureWatcher<bool> check_;
    QTimer waitTicker_;
    QString verdict_;
    bool up_ = false;        // shown, and not closed since
    bool checking_ = false;  // a digest check is under way

    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;  // FocusSink
};

}  // namespace platterix
