/*
 * Raises the operator notice while the settings flag an untypeable stored password, and clears it
 * otherwise.
 */
#include "password_notice.h"

#include "platform/operator_notices.h"
#include "settings/settings_file.h"

namespace platterix {

void ShowStoredPasswordNotice(const SettingsState& settings, OperatorNotices& notices) {
    if (settings.storedPasswordUnusable) {
        notices.raise(NoticeTopic::StoredPassword,
                      QStringLiteral("The stored password in c:\\Platterix.ini cannot be typed, "
                                     "so no password is in effect: set it again "
                                     "(Mode > Password...)."));
    } else {
        // With the flag off, the topic is cleared with a message that the password is set again.
        notices.clear(NoticeTopic::StoredPassword, QStringLiteral("The password is set again."));
    }
}

}  // namespace platterix
