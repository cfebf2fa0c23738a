#include "password/stored_password.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace platterix {
namespace {

namespace sp = stored_password;

TEST(StoredPassword, IsSaltColonDigestInLowercaseHexAndChecksBack) {
    const QString stored = sp::Make("0123456789");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}:[0-9a-f]{64}$").match(stored).hasMatch())
        << stored.toStdString();
    EXPECT_FALSE(stored.contains("0123456789"));
    EXPECT_TRUE(sp::Matches("0123456789", stored));
    EXPECT_FALSE(sp::Matches("012345678", stored));
    EXPECT_FALSE(sp::Matches("", stored));
}

TEST(StoredPassword, EverySavingGetsAFreshSalt) {
    const QString first = sp::Make("42");
    const QString second = sp::Make("42");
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
    for (const QString& bad : {QString(":"), QString("abc"), ":" + digest, "zz:" + digest,
                               good.toUpper(), good.left(good.size() - 2), "0:" + digest}) {
        EXPECT_FALSE(sp::Matches("7", bad)) << bad.toStdString();
    }
}

TEST(StoredPassword, PlainFormIsANonEmptyTextWithoutAColon) {
    EXPECT_TRUE(sp::IsPlainForm("1234"));
    EXPECT_FALSE(sp::IsPlainForm(""));
    EXPECT_FALSE(sp::IsPlainForm("ab:cd"));
}

}  // namespace
}  // namespace platterix
