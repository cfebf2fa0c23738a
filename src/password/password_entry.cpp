/*
 * Holds the password dialog's edits: digits appended up to kMaxLength, a delete that leaves an
 * empty entry, and a lock switch. confirm writes the edits into the settings, and cancel restores
 * the state the dialog opened with.
 */
#include "password_entry.h"

#include "password/stored_password.h"
#include "platform/marker_values.h"
#include "settings/settings_file.h"

namespace platterix {

PasswordEntry::PasswordEntry(bool passwordEnabled)
    : lockEnabled_(passwordEnabled), openedEnabled_(passwordEnabled) {}

bool PasswordEntry::appendDigit(QChar digit) {
    if (digit < u'0' || digit > u'9') return false;
    // A non-digit leaves the entry unedited, but a digit refused because the entry is full still
    // marks it edited.
    entryEdited_ = true;
    if (entry_.size() >= kMaxLength) return false;
    entry_.append(digit);
    return true;
}

void PasswordEntry::deletePassword() {
    entry_.clear();
    entryEdited_ = true;
}

void PasswordEntry::confirm(SettingsState& settings) const {
    // An untouched entry keeps the stored password as it was; only an edited one is stored anew.
    if (entryEdited_) settings.storedPassword = stored_password::Make(entry_);
    settings.passwordEnabled = lockEnabled_;
    // The section is written afresh, so an unusable line read from the file is gone.
    settings.storedPasswordUnusable = false;
    settings.PasswordBlock = MakePasswordBlock(
        settings.storedPassword, lockEnabled_ ? QString(kSwitchOn) : QString(kSwitchOff));
}

void PasswordEntry::cancel() {
    entry_.clear();
    entryEdited_ = false;
    // The switch returns to the value given at construction.
    lockEnabled_ = openedEnabled_;
}

}  // namespace platterix
