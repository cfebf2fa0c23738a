#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platterix {

class WindowManager;

// The password prompt `pedida`: asks for the lock password before the jukebox screen may be
// left. The entry is typed on the keypad or the keyboard (at most 10 characters, shown as
// "*"). Every way of closing it (OK, Enter, the close box, Escape) checks the entry against
// the stored form and leaves the verdict in PromptResult(). While it is up it stays above
// every other window and keeps task switching suppressed on its own behalf.
//
// The caller shows it with exec() (Accepted exactly when the verdict is "acierto") and then
// reads PromptResult(). The entry is never kept: it is wiped as the prompt closes, so the
// next showing starts empty.
class PasswordPrompt : public QDialog {
    Q_OBJECT

public:
    PasswordPrompt(const QString& storedPassword, WindowManager& windowManager,
                   QWidget* parent = nullptr);
    ~PasswordPrompt() override;

    // "acierto" when the entry matched as this prompt closed, else "fallo"; empty until then.
    QString PromptResult() const { return verdict_; }
    // The verdict of the last prompt that closed, kept after that prompt is gone; empty
    // before the first.
    static QString LastPromptResult();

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

    const QString storedPassword_;
    WindowManager& windowManager_;
    QString verdict_;
    bool up_ = false;           // shown, and not closed since
    bool suppressing_ = false;  // asked for task-switch suppression since it was shown

    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;  // FocusSink
};

}  // namespace platterix
