/*
 * Checks the sound choices kept in the program configuration: output device, even loudness,
 * Snapcast server, port and stream, and local speakers. The defaults are automatic output (an
 * empty string), even loudness off, an empty SnapcastTarget and local speakers on. Values that are
 * out of range or edited by hand into an odd form read back as these defaults.
 */
#include "settings/sound_config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace platterix {
namespace {

TEST(SoundConfig, ChoicesSurviveARestartAndDefaultToAutomaticAndOff) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix/platterix.conf");
    // With no file at all, every choice has its default.
    const SoundChoices fresh = ReadSoundChoices(ProgramConfig(path));
    EXPECT_TRUE(fresh.output.isEmpty());
    EXPECT_FALSE(fresh.evenLoudness);
    {
        // The config is destroyed at the end of the block, so the next read comes from the file.
        ProgramConfig config(path);
        RememberSoundOutput(config, QStringLiteral("alsa/hw:1,0"));
        RememberEvenLoudness(config, true);
    }
    SoundChoices again = ReadSoundChoices(ProgramConfig(path));
    EXPECT_EQ(again.output, QStringLiteral("alsa/hw:1,0"));
    EXPECT_TRUE(again.evenLoudness);
    {
        ProgramConfig config(path);
        RememberSoundOutput(config, QStringLiteral("auto"));
        RememberEvenLoudness(config, false);
    }
    again = ReadSoundChoices(ProgramConfig(path));
    EXPECT_TRUE(again.output.isEmpty()) << "Automatic is no device";
    EXPECT_FALSE(again.evenLoudness);
    // Remembering "auto" removes the key rather than storing the word.
    EXPECT_FALSE(ProgramConfig(path).keys(QStringLiteral("sound/output")).contains("sound/output"));
}

TEST(SoundConfig, OddValuesGiveTheDefaults) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "auto" written by hand also reads as no device, and "perhaps" is not a flag value, so it
    // reads as off.
    file.write("sound/output=auto\nsound/evenLoudness=perhaps\n");
    file.close();
    const SoundChoices choices = ReadSoundChoices(ProgramConfig(path));
    EXPECT_TRUE(choices.output.isEmpty());
    EXPECT_FALSE(choices.evenLoudness);
}

TEST(SoundConfig, AllRoomsSettingsAreKeptOnlyWhenPlain) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix.conf");
    const SoundChoices fresh = ReadSoundChoices(ProgramConfig(path));
    EXPECT_EQ(fresh.snapcast, SnapcastTarget());
    EXPECT_TRUE(fresh.localSpeakers);
    {
        ProgramConfig config(path);
        // A plain host name, a port in range and a stream name are accepted, while a server
        // starting with '-' or port 0 is refused with false and the earlier target stays.
        EXPECT_TRUE(RememberSnapcastTarget(config, {"pi-4.lan", 1780, "Jukebox"}));
        EXPECT_FALSE(RememberSnapcastTarget(config, {"-x", 1705, "other"}));
        EXPECT_FALSE(RememberSnapcastTarget(config, {"pi", 0, "other"}));
        RememberLocalSpeakers(config, false);
    }
    const SoundChoices kept = ReadSoundChoices(ProgramConfig(path));
    EXPECT_EQ(kept.snapcast, (SnapcastTarget{"pi-4.lan", 1780, "Jukebox"}));
    EXPECT_FALSE(kept.localSpeakers);

    // Edited by hand into something that is not plain: the defaults.
    {
        ProgramConfig config(path);
        // setValue stores these directly, past the checks in RememberSnapcastTarget: a space in
        // the server name, a port above 65535 and a 200-character stream.
        config.setValue(QStringLiteral("sound/snapcastServer"), QStringLiteral("a b"));
        config.setValue(QStringLiteral("sound/snapcastPort"), QStringLiteral("70000"));
        config.setValue(QStringLiteral("sound/snapcastStream"), QString(200, u's'));
    }
    // With these values the whole target reads as the default, not only the odd parts.
    EXPECT_EQ(ReadSoundChoices(ProgramConfig(path)).snapcast, SnapcastTarget());
}

}  // namespace
}  // namespace platterix
