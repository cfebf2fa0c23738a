#pragma once

#include "password/password_entry.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platterix {

class FileSystem;
class FrontKeeper;
class WindowManager;
struct SettingsState;

// The password set-up dialog `pass`: the operator types a new password on the keypad,
// deletes it, or switches the lock on or off. OK stores the result in the settings and
// rewrites the settings file at once; CANCEL, Escape and the close box drop every edit.
//
// The caller shows it with exec() and afterwards reads settings.passwordEnabled for the
// check mark of its menu. Every showing starts afresh from the settings.
class PasswordSetupDialog : public QDialog {
    Q_OBJECT

public:
    PasswordSetupDialog(SettingsState& settings, const FileSystem& fs, WindowManager& windowManager,
                        QWidget* parent = nullptr);
    ~PasswordSetupDialog() override;

    // The working state, for the window's own tests.
    const PasswordEntry& working() const { return entry_; }
    // Whether OK's write of the settings file succeeded (false until OK is pressed).
    bool settingsWritten() const { return settingsWritten_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void Keypad_Click(QChar digit);
    void Command14_Click();
    void Command3_Click();
    void Command4_Click();
    void showEntry();

    SettingsState& settings_;
    const FileSystem& fs_;
    PasswordEntry entry_;
    bool settingsWritten_ = false;
    // Window managers offer a minimise button whatever the dialog asks for, and minimise
    // the owner window with it; this undoes that while the dialog is up.
    std::unique_ptr<FrontKeeper> keeper_;

    QGroupBox* Frame1 = nullptr;
    QPushButton* Command14 = nullptr;
    QLineEdit* Text1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command13 = nullptr;  // FocusSink
};

}  // namespace platterix
