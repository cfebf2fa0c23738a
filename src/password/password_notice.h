#pragma once

namespace platterix {

class OperatorNotices;
struct SettingsState;

// Tells the operator while the settings hold a password line that no entry could match (so
// that no password is in effect), and stops telling once the password has been set again.
void ShowStoredPasswordNotice(const SettingsState& settings, OperatorNotices& notices);

}  // namespace platterix
