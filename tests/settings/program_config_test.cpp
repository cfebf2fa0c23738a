#include "settings/program_config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

// A damaged or foreign file costs the choices it cannot give, nothing more.
TEST(ProgramConfigTest, ABadFileIsReadLeniently) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix.conf");
    struct Case {
        QByteArray bytes;
        QString expectedOutput;
    };
    const Case cases[] = {
        {"garbage\n=x\nsound/output=pulse\n", QStringLiteral("pulse")},  // good lines still count
        {"sound/output=\xff\xfe\n", QString()},                          // not UTF-8: all ignored
        {QByteArray(2 << 20, 'x'), QString()},                           // too large: ignored
    };
    for (const Case& c : cases) {
        writeAll(path, c.bytes);
        EXPECT_EQ(ProgramConfig(path).value(QStringLiteral("sound/output")), c.expectedOutput);
    }
    // A folder where the file should be: nothing read, and a write fails without a crash.
    QFile::remove(path);
    QDir().mkpath(path);
    ProgramConfig folder(path);
    EXPECT_FALSE(folder.setValue(QStringLiteral("sound/output"), QStringLiteral("x")));
    EXPECT_EQ(folder.value(QStringLiteral("sound/output")), QStringLiteral("x"));
    EXPECT_TRUE(readAll(path).isEmpty());
}

}  // namespace
}  // namespace platterix
