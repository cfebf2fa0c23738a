/*
 * Checks the crossfade length in seconds kept in the program configuration. It is 0 (off) until it
 * is set, it survives a reread from the file, and only whole numbers from 1 to 12 are accepted.
 */
#include "settings/playback_config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace platterix {
namespace {

TEST(CrossfadeSetting, OffUntilChosenAndKeptAcrossARestart) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix/platterix.conf");
    // With neither the file nor its folder present, reading gives 0.
    EXPECT_EQ(ReadCrossfadeSeconds(ProgramConfig(path)), 0);
    {
        // The config is destroyed at the end of this block, so the next read comes from the file
        // alone.
        ProgramConfig config(path);
        RememberCrossfadeSeconds(config, 7);
    }
    EXPECT_EQ(ReadCrossfadeSeconds(ProgramConfig(path)), 7);
}

// A value written by hand that is no length of 1 to 12 s is off, never a fade of its own.
TEST(CrossfadeSetting, AnythingButOneToTwelveSecondsIsOff) {
    const struct {
        const char* written;
        int read;
    } cases[] = {{"0", 0},   {"1", 1},        {"12", 12},      {"13", 0},     {"-4", 0},
                 {"5.5", 0}, {"five", 0},      {"", 0},         {" 3 ", 3},
                 {"99999999999999999999", 0}};
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix.conf");
    // Each case rewrites the file with a single line, so no earlier case leaks in; " 3 " reading
    // as 3 shows that surrounding spaces are trimmed, and the overflowing number reads as off.
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("playback/crossfadeSeconds=") + c.written + "\n");
        file.close();
        EXPECT_EQ(ReadCrossfadeSeconds(ProgramConfig(path)), c.read) << c.written;
    }
    ProgramConfig config(path);
    RememberCrossfadeSeconds(config, 40);
    EXPECT_EQ(ReadCrossfadeSeconds(config), 0) << "nothing out of bounds is written either";
}

}  // namespace
}  // namespace platterix
