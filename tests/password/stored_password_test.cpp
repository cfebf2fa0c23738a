/*
 * Checks how a password is kept in the settings: Make turns it into a lowercase hexadecimal salt
 * and digest joined by a colon, and Matches checks typed text against that form. The empty
 * password is the one case kept as empty text. The settings-file test ties IsUsableLine,
 * IsPlainForm, IsStoredForm and InEffect together: an unusable line leaves no password in effect,
 * a usable plain line is expected to become a stored form that accepts the same text, and a stored
 * form passes through unchanged.
 */
#include "password/stored_password.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace platterix {
namespace {

namespace sp = stored_password;

TEST(StoredPassword, IsSaltColonDigestInLowercaseHexAndChecksBack) {
    const QString stored = sp::Make("0123456789");
    // The anchors pin the whole text: exactly 32 lowercase hex characters of salt, one colon, and
    // 64 of digest, so upper case, blanks or extra characters fail the match.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}:[0-9a-f]{64}$").match(stored).hasMatch())
        << stored.toStdString();
    EXPECT_FALSE(stored.contains("0123456789"));
    EXPECT_TRUE(sp::Matches("0123456789", stored));
    // One digit short must fail, so the whole password is checked and not just a prefix of it.
    EXPECT_FALSE(sp::Matches("012345678", stored));
    EXPECT_FALSE(sp::Matches("", stored));
}

TEST(StoredPassword, EverySavingGetsAFreshSalt) {
    const QString first = sp::Make("42");
    const QString second = sp::Make("42");
    // The same password saved twice gives two different texts, yet the second still checks back,
    // so the salt must be read from the text itself.
    EXPECT_NE(first, second);
    EXPECT_TRUE(sp::Matches("42", second));
}

TEST(StoredPassword, TheEmptyPasswordIsTheEmptyText) {
    EXPECT_EQ(sp::Make(""), "");
    EXPECT_TRUE(sp::Matches("", ""));
    EXPECT_FALSE(sp::Matches("0", ""));
}

TEST(StoredPassword, UnreadableStoredFormsMatchNothing) {
    const QString good = sp::Make("7");
    const QString digest = good.mid(good.indexOf(':') + 1);
    // Each bad form keeps the real digest where it can, so only the broken part decides: a missing
    // or non-hex salt, upper case, a cut digest, or a salt of a single character.
    for (const QString& bad : {QString(":"), QString("abc"), ":" + digest, "zz:" + digest,
                               good.toUpper(), good.left(good.size() - 2), "0:" + digest}) {
        EXPECT_FALSE(sp::Matches("7", bad)) << bad.toStdString();
    }
}

// The forms a settings file may hold: the empty password, a stored form as Make writes it,
// and a password in plain form that the keypad could type. Any other line is unusable: no
// entry could ever match it, so it stands for no password at all.
TEST(StoredPassword, UsableLinesOfTheSettingsFile) {
    const QString good = sp::Make("7");
    const QString salt = good.left(good.indexOf(':'));
    const QString digest = good.mid(good.indexOf(':') + 1);
    struct Case {
        const char* name;
        QString line;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"empty password", "", true},
        {"stored form", good, true},
        {"one digit in plain form", "0", true},
        {"ten digits in plain form", "0123456789", true},
        {"eleven digits", "01234567890", false},
        {"letters in plain form", "Jukebox7", false},
        {"blank in plain form", "1234 ", false},
        {"full-width digits", QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92"), false},
        {"not hexadecimal", "zz:yy", false},
        {"colon alone", ":", false},
        {"digest in upper case", salt + ":" + digest.toUpper(), false},
        {"salt in upper case", salt.toUpper() + ":" + digest, false},
        {"short salt", salt.left(30) + ":" + digest, false},
        {"long salt", salt + "00:" + digest, false},
        {"short digest", salt + ":" + digest.left(62), false},
        {"long digest", good + "0", false},
        {"no salt", ":" + digest, false},
        {"two colons", salt + "::" + digest.mid(1), false},
        {"blank after the digest", good + " ", false},
        {"carriage return inside", salt + ":\r" + digest.mid(1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sp::IsUsableLine(c.line), c.usable) << c.name;
        const QString inEffect = sp::InEffect(c.line);
        // Each case takes one of three paths: unusable lines leave nothing in effect and match no
        // entry, plain lines must come out in effect as a stored form that accepts the same text,
        // and stored forms stay exactly as written.
        if (!c.usable) {
            EXPECT_EQ(inEffect, "") << c.name;  // no password set
            EXPECT_FALSE(sp::Matches("7", c.line)) << c.name;
        } else if (sp::IsPlainForm(c.line)) {
            EXPECT_TRUE(sp::IsStoredForm(inEffect)) << c.name;
            EXPECT_TRUE(sp::Matches(c.line, inEffect)) << c.name;
        } else {
            EXPECT_EQ(inEffect, c.line) << c.name;
        }
    }
}

}  // namespace
}  // namespace platterix
