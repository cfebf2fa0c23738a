#include "settings/program_config.h"

#include "platform/operator_notices.h"
#include "support/write_failure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace platterix {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(ProgramConfigTest, ChoicesSurviveARestartInAPrivateFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix/platterix.conf");
    {
        ProgramConfig config(path);
        EXPECT_EQ(config.value(QStringLiteral("sound/output"), QStringLiteral("auto")),
                  QStringLiteral("auto"));
        EXPECT_TRUE(config.setValue(QStringLiteral("sound/output"), QStringLiteral("alsa/x\ny")));
        EXPECT_TRUE(config.setFlag(QStringLiteral("sound/evenLoudness"), true));
        EXPECT_TRUE(config.setValue(QStringLiteral("drives/uuid-1"), QStringLiteral("d")));
    }
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    ProgramConfig again(path);
    EXPECT_EQ(again.value(QStringLiteral("sound/output")), QStringLiteral("alsa/x y"));
    EXPECT_TRUE(again.flag(QStringLiteral("sound/evenLoudness")));
    EXPECT_EQ(again.keys(QStringLiteral("drives/")), QStringList{QStringLiteral("drives/uuid-1")});
    EXPECT_TRUE(again.remove(QStringLiteral("drives/uuid-1")));
    EXPECT_TRUE(ProgramConfig(path).keys(QStringLiteral("drives/")).isEmpty());
}

QStringList logged;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}

class LogRecorder {
public:
    LogRecorder() {
        logged.clear();
        previous_ = qInstallMessageHandler(recordMessage);
    }
    ~LogRecorder() { qInstallMessageHandler(previous_); }

private:
    QtMessageHandler previous_ = nullptr;
};

// A damaged or foreign file costs nothing: what can be read counts, a line that cannot be read
// is kept as it is and written back with the next change, and is reported once.
TEST(ProgramConfigTest, LinesThatCannotBeReadAreKeptAndReportedOnce) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix.conf");
    const QByteArray latin1 = "label=Caf\xe9";
    const QByteArray file = "sound/output=pulse\n" + latin1 + "\n# a comment\n=x\n\n"
                            "drives/d=uuid%3A1\r\ngarbage \xff\xfe\n";
    writeAll(path, file);
    LogRecorder log;
    ProgramConfig config(path);
    EXPECT_EQ(config.value(QStringLiteral("sound/output")), QStringLiteral("pulse"));
    EXPECT_EQ(config.value(QStringLiteral("drives/d")), QStringLiteral("uuid%3A1"));
    const QList<QByteArray> kept = {latin1, "# a comment", "=x", "garbage \xff\xfe"};
    EXPECT_EQ(config.keptLines(), kept);
    ASSERT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral("4 line(s)")) &&
                logged[0].contains(QStringLiteral("line 2")))
        << logged[0].toStdString();

    EXPECT_TRUE(config.setValue(QStringLiteral("sound/evenLoudness"), QStringLiteral("true")));
    EXPECT_EQ(readAll(path), "drives/d=uuid%3A1\nsound/evenLoudness=true\nsound/output=pulse\n" +
                                 latin1 + "\n# a comment\n=x\ngarbage \xff\xfe\n");
    ProgramConfig again(path);
    EXPECT_EQ(again.keptLines(), kept);
    EXPECT_EQ(again.value(QStringLiteral("sound/output")), QStringLiteral("pulse"));
}

// What cannot be read at all is set aside under a new name at the first change, never
// replaced in place; until then it stays where it is.
TEST(ProgramConfigTest, AFileThatCannotBeReadAtAllIsSetAside) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix.conf");
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: made below
    };
    const QByteArray binary = QByteArray("sound/output=pulse\n\0\x01\x02\x03", 23).repeated(100);
    const Case cases[] = {
        {"binary", binary},
        {"huge", "sound/output=pulse\n" + QByteArray(ProgramConfig::kMaxBytes, 'x')},
        {"folder", {}},
        {"fifo", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path + QStringLiteral(".unreadable"));
        QDir(path + QStringLiteral(".unreadable")).removeRecursively();
        if (QByteArray(c.what) == "folder") {
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
        } else if (QByteArray(c.what) == "fifo") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            writeAll(path, c.bytes);
        }
        ProgramConfig config(path);  // a FIFO would block here if it were opened
        EXPECT_TRUE(config.value(QStringLiteral("sound/output")).isEmpty());
        EXPECT_TRUE(config.setValue(QStringLiteral("sound/output"), QStringLiteral("alsa")));
        EXPECT_EQ(config.setAsidePath(), path + QStringLiteral(".unreadable"));
        EXPECT_EQ(readAll(path), "sound/output=alsa\n");
        const QFileInfo aside(config.setAsidePath());
        if (c.bytes.isEmpty()) {
            EXPECT_TRUE(aside.exists() && !aside.isFile());  // the folder or the FIFO itself
        } else {
            EXPECT_EQ(readAll(aside.filePath()), c.bytes);
        }
        QFile::remove(path);
    }
    // A second unreadable file does not take the place of the first one set aside.
    writeAll(path, binary);
    ProgramConfig second(path);
    EXPECT_TRUE(second.setValue(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(second.setAsidePath(), path + QStringLiteral(".unreadable-2"));
    EXPECT_EQ(readAll(path + QStringLiteral(".unreadable-2")), binary);
}

// Each cause of a failed write is told once, to the operator's notices when there are any,
// and the notice goes when a write succeeds again. The value stays in memory throughout.
TEST(ProgramConfigTest, AFailedWriteIsReportedOncePerCause) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/platterix");
    const QString path = folder + QStringLiteral("/platterix.conf");
    writeAll(folder, "a file where the folder should be");  // (writeAll makes the parent)
    LogRecorder log;
    OperatorNotices notices;
    ProgramConfig config(path, &notices);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(config.setValue(QStringLiteral("n"), QString::number(i)));
    }
    EXPECT_EQ(config.value(QStringLiteral("n")), QStringLiteral("2"));
    EXPECT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
    ASSERT_TRUE(notices.isRaised(NoticeTopic::ConfigWrite));
    EXPECT_TRUE(notices.text(NoticeTopic::ConfigWrite).contains(path));
    EXPECT_TRUE(notices.text(NoticeTopic::ConfigWrite).contains(QStringLiteral("cannot be made")));

    // Another cause: a file too large for the file-size limit, as on a full disk.
    QFile::remove(folder);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(testing::WithFileSizeLimit(
            4, [&] { return config.setValue(QStringLiteral("n"), QStringLiteral("long value")); }));
    }
    EXPECT_EQ(logged.size(), 2) << logged.join(u'\n').toStdString();
    EXPECT_FALSE(notices.text(NoticeTopic::ConfigWrite).contains(QStringLiteral("cannot be made")));

    EXPECT_TRUE(config.setValue(QStringLiteral("n"), QStringLiteral("3")));
    EXPECT_FALSE(notices.isRaised(NoticeTopic::ConfigWrite));
    EXPECT_EQ(logged.size(), 3);
    EXPECT_EQ(ProgramConfig(path).value(QStringLiteral("n")), QStringLiteral("3"));

    // Without notices, standard error hears of it once.
    ProgramConfig alone(dir.path() + QStringLiteral("/platterix.conf/x"));
    writeAll(dir.path() + QStringLiteral("/platterix.conf"), "file");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(alone.setValue(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(logged.size(), 4) << logged.join(u'\n').toStdString();
}

}  // namespace
}  // namespace platterix
