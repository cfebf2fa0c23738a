#pragma once

#include <QString>

namespace platterix {

struct SettingsState;

// The working state of the password set-up dialog: the new password being typed on the
// keypad and the lock switch being edited. Nothing of it reaches the settings before
// confirm(); dropping the object (CANCEL, the close box) drops every edit.
class PasswordEntry {
public:
    static constexpr int kMaxLength = 10;

    // Form_Load: an empty entry, not edited, the switch as the lock stands.
    explicit PasswordEntry(bool passwordEnabled);

    // A keypad key. The digit is appended unless the entry is full; only "0" to "9" are
    // keys, anything else is refused. Returns whether the entry grew.
    bool appendDigit(QChar digit);
    // Delete Password: the entry becomes the empty password, stored as such on OK.
    void deletePassword();
    void setLockEnabled(bool enabled) { lockEnabled_ = enabled; }

    const QString& entry() const { return entry_; }
    // Whether the entry was changed (a digit key or Delete Password) since the opening.
    bool EntryEdited() const { return entryEdited_; }
    bool lockEnabled() const { return lockEnabled_; }

    // OK: the password's new stored form (only when the entry was edited, with a fresh
    // salt), the lock switch, and the password section the settings writer emits. The
    // caller then rewrites the settings file.
    void confirm(SettingsState& settings) const;

    // CANCEL: back to the state of the opening.
    void cancel();

private:
    QString entry_;
    bool entryEdited_ = false;
    bool lockEnabled_;
    bool openedEnabled_;
};

}  // namespace platterix
