#include "settings/sound_config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace platterix {
namespace {

TEST(SoundConfig, ChoicesSurviveARestartAndDefaultToAutomaticAndOff) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix/platterix.conf");
    const SoundChoices fresh = ReadSoundChoices(ProgramConfig(path));
    EXPECT_TRUE(fresh.output.isEmpty());
    EXPECT_FALSE(fresh.evenLoudness);
    {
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
    EXPECT_FALSE(ProgramConfig(path).keys(QStringLiteral("sound/output")).contains("sound/output"));
}

TEST(SoundConfig, OddValuesGiveTheDefaults) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/platterix.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("sound/output=auto\nsound/evenLoudness=perhaps\n");
    file.close();
    const SoundChoices choices = ReadSoundChoices(ProgramConfig(path));
    EXPECT_TRUE(choices.output.isEmpty());
    EXPECT_FALSE(choices.evenLoudness);
}

}  // namespace
}  // namespace platterix
