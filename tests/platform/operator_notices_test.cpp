/*
 * Tests that OperatorNotices logs each change of a topic's state once under that topic's logging
 * category, emits changed only on real changes, and lists raised lines in topic order. For each
 * test, the Qt message handler is swapped for one that collects messages into a list.
 */
#include "platform/operator_notices.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace platterix {
namespace {

// Messages collected by recordMessage, emptied before each test.
QStringList logged;

void recordMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Each entry is the logging category, a colon and the text, so the expected list also checks
    // which category each topic logs under.
    logged << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), message);
}

class OperatorNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        logged.clear();
        // The earlier handler is kept so TearDown can put it back; without that, later tests would
        // keep writing into this list.
        previous_ = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override { qInstallMessageHandler(previous_); }

    OperatorNotices notices;
    int changes = 0;

private:
    QtMessageHandler previous_ = nullptr;
};

TEST_F(OperatorNoticesTest, EachChangeOfStateIsLoggedOnceAndShownInTopicOrder) {
    QObject::connect(&notices, &OperatorNotices::changed, [this] { ++changes; });
    notices.raise(NoticeTopic::SoundOutput, QStringLiteral("No sound output: gone"));
    notices.raise(NoticeTopic::SoundOutput, QStringLiteral("No sound output: gone"));  // no change
    notices.raise(NoticeTopic::KioskLock, QStringLiteral("The lock is not held"));
    // The KioskLock line comes first although it was raised second, so lines follow topic order,
    // not the order they were raised in.
    EXPECT_EQ(notices.lines(), (QStringList{QStringLiteral("The lock is not held"),
                                            QStringLiteral("No sound output: gone")}));
    EXPECT_EQ(changes, 2);

    notices.clear(NoticeTopic::SoundOutput, QStringLiteral("Sound output works again"));
    notices.clear(NoticeTopic::SoundOutput, QStringLiteral("Sound output works again"));
    notices.clear(NoticeTopic::DriveMap);  // never raised: nothing happens
    EXPECT_FALSE(notices.isRaised(NoticeTopic::SoundOutput));
    EXPECT_EQ(notices.lines(), QStringList{QStringLiteral("The lock is not held")});
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(logged, (QStringList{QStringLiteral("platterix.sound: No sound output: gone"),
                                   QStringLiteral("platterix.lock: The lock is not held"),
                                   QStringLiteral("platterix.sound: Sound output works again")}));
}

}  // namespace
}  // namespace platterix
