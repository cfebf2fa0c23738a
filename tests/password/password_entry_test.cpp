#include "password/password_entry.h"
#include "password/stored_password.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

namespace platterix {
namespace {

// A stored form made once by hand; the tests that do not edit the entry must keep it as is.
const QString kStored = QStringLiteral("00112233445566778899aabbccddeeff:") + QString(64, u'7');

SettingsState Settings(bool enabled) {
    SettingsState settings;
    settings.storedPassword = kStored;
    settings.passwordEnabled = enabled;
    settings.PasswordBlock = MakePasswordBlock(kStored, enabled ? "On" : "Off");
    settings.ModeBlock = MakeModeBlock("Off");
    return settings;
}

void Press(PasswordEntry& entry, const QString& digits) {
    for (const QChar digit : digits) entry.appendDigit(digit);
}

TEST(PasswordEntry, OpensEmptyUneditedWithTheLockAsItStands) {
    for (const bool enabled : {false, true}) {
        const PasswordEntry entry(enabled);
        EXPECT_EQ(entry.entry(), "");
        EXPECT_FALSE(entry.EntryEdited());
        EXPECT_EQ(entry.lockEnabled(), enabled);
    }
}

TEST(PasswordEntry, TheEleventhDigitIsDropped) {
    PasswordEntry entry(false);
    for (const QChar digit : QStringLiteral("1234567890")) EXPECT_TRUE(entry.appendDigit(digit));
    EXPECT_FALSE(entry.appendDigit(u'5'));
    EXPECT_EQ(entry.entry(), "1234567890");
    EXPECT_TRUE(entry.EntryEdited());
}

TEST(PasswordEntry, OnlyDigitsAreKeys) {
    PasswordEntry entry(false);
    for (const QChar other : {QChar(u'a'), QChar(u' '), QChar(u'*'), QChar(u'\r'), QChar(0x0661)}) {
        EXPECT_FALSE(entry.appendDigit(other));
    }
    EXPECT_EQ(entry.entry(), "");
    EXPECT_FALSE(entry.EntryEdited());
}

TEST(PasswordEntry, OkWithoutTouchingTheKeypadChangesOnlyTheLockSwitch) {
    struct Case {
        bool before;
        bool after;
        const char* block;
    };
    const QString stored = kStored;
    for (const Case& c : {Case{true, false, "Off"}, Case{false, true, "On"}, Case{true, true, "On"},
                          Case{false, false, "Off"}}) {
        SettingsState settings = Settings(c.before);
        PasswordEntry entry(c.before);
        entry.setLockEnabled(c.after);
        entry.confirm(settings);
        EXPECT_EQ(settings.storedPassword, stored);
        EXPECT_EQ(settings.passwordEnabled, c.after);
        EXPECT_EQ(settings.PasswordBlock, "[Password]\r" + stored + "\r" + c.block + "\r");
        EXPECT_EQ(settings.ModeBlock, "[Mode]\rOff\r");
    }
}

TEST(PasswordEntry, DeletePasswordStoresTheEmptyPassword) {
    // With or without digits typed before it, and even on an entry that is empty already.
    for (const QString& typed : {QString(), QStringLiteral("42")}) {
        SettingsState settings = Settings(true);
        PasswordEntry entry(true);
        Press(entry, typed);
        entry.deletePassword();
        EXPECT_EQ(entry.entry(), "");
        EXPECT_TRUE(entry.EntryEdited());
        entry.confirm(settings);
        EXPECT_EQ(settings.storedPassword, "");
        EXPECT_TRUE(settings.passwordEnabled);
        EXPECT_EQ(settings.PasswordBlock, "[Password]\r\rOn\r");
    }
}

TEST(PasswordEntry, OkStoresTheDigitsTypedAfterTheLastDelete) {
    SettingsState settings = Settings(false);
    PasswordEntry entry(false);
    Press(entry, "999");
    entry.deletePassword();
    Press(entry, "2580");
    entry.confirm(settings);
    EXPECT_TRUE(stored_password::Matches("2580", settings.storedPassword));
    EXPECT_FALSE(stored_password::Matches("9992580", settings.storedPassword));
    EXPECT_FALSE(settings.passwordEnabled);
    EXPECT_EQ(settings.PasswordBlock, "[Password]\r" + settings.storedPassword + "\rOff\r");
}

TEST(PasswordEntry, CancelDropsEveryEdit) {
    PasswordEntry entry(true);
    Press(entry, "123");
    entry.deletePassword();
    Press(entry, "7");
    entry.setLockEnabled(false);
    entry.cancel();
    EXPECT_EQ(entry.entry(), "");
    EXPECT_FALSE(entry.EntryEdited());
    EXPECT_TRUE(entry.lockEnabled());

    // What is left to confirm is the state of the opening: nothing changes.
    SettingsState settings = Settings(true);
    const QString block = settings.PasswordBlock;
    entry.confirm(settings);
    EXPECT_EQ(settings.storedPassword, kStored);
    EXPECT_TRUE(settings.passwordEnabled);
    EXPECT_EQ(settings.PasswordBlock, block);
}

}  // namespace
}  // namespace platterix
