// Kills a program at random moments while coins come in, and checks after each kill that a
// restart reads back a balance equal to the coins counted: none lost, none made up, no file
// left unreadable.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace platterix {
namespace {

// The last "coin N" (or "start N") line in `output`.
int LastBalance(const QByteArray& output) {
    int last = -1;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2 && (words[0] == "coin" || words[0] == "start")) last = words[1].toInt();
    }
    return last;
}

TEST(CreditKillTest, TheBalanceAfterARestartEqualsTheCoinsCounted) {
    QTemporaryDir folder;
    const int rounds = qEnvironmentVariableIntValue("PLATTERIX_CREDIT_KILL_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("PLATTERIX_CREDIT_KILL_ROUNDS")
                           : 30;
    int landedInAWrite = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QStringLiteral(PLATTERIX_CREDIT_WRITER_PATH), {QStringLiteral("coins"), folder.path()});
        ASSERT_TRUE(writer.waitForStarted(30000));
        // The kill comes after a random number of coins, while the next one is being written.
        const int coinsBeforeKill = QRandomGenerator::global()->bounded(1, 40);
        QByteArray output;
        const QDeadlineTimer deadline(60000);
        while (output.count("coin ") < coinsBeforeKill && !deadline.hasExpired()) {
            if (!writer.waitForReadyRead(int(deadline.remainingTime()))) break;
            output += writer.readAllStandardOutput();
        }
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(30000));
        output += writer.readAllStandardOutput();
        ASSERT_GE(output.count("coin "), coinsBeforeKill) << writer.readAllStandardError().toStdString();
        const int told = LastBalance(output);

        QProcess check;
        check.start(QStringLiteral(PLATTERIX_CREDIT_WRITER_PATH), {QStringLiteral("check"), folder.path()});
        ASSERT_TRUE(check.waitForFinished(30000));
        ASSERT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
        const QList<QByteArray> words = check.readAllStandardOutput().trimmed().split(' ');
        ASSERT_EQ(words.size(), 3);
        const int balance = words[1].toInt();
        // Every coin it told of is there; at most the one being written when it died came too.
        EXPECT_TRUE(balance == told || balance == told + 1) << balance << " after " << told;
        // Balance and coin counter are one record: they never disagree.
        EXPECT_EQ(words[2].toInt(), balance);
        if (balance == told + 1) ++landedInAWrite;
    }
    RecordProperty("kills_after_a_write_began", landedInAWrite);
}

}  // namespace
}  // namespace platterix
