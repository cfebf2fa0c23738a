/*
 * Checks how mpv's end-of-file reason is classified, how a lost sound output is tracked and
 * retried, and which mpv options are built from the sound choices. SoundOutputState is driven by
 * failed and works, both given the caller's time, and returns true only when the up-or-down state
 * changes, so a notice is told once per spell. While the output is down, nextTry, tryDue and
 * msUntilNextTry schedule a retry kRetryInterval after the latest failure.
 */
#include "platform/mpv_end_reason.h"
#include "platform/sound_options.h"
#include "platform/sound_output_state.h"

#include <mpv/client.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace platterix {
namespace {

using Reason = StreamTracker::EndReason;
using Clock = SoundOutputState::Clock;
using std::chrono::milliseconds;

// Only MPV_ERROR_AO_INIT_FAILED turns an error end into OutputFailed; any other error, a zero
// error code and an unknown reason all fail the song.
TEST(EndReasonOf, AnErrorFailsTheSongUnlessTheOutputFailed) {
    const struct {
        int reason;
        int error;
        Reason expected;
    } cases[] = {
        {MPV_END_FILE_REASON_EOF, 0, Reason::Finished},
        {MPV_END_FILE_REASON_STOP, 0, Reason::Stopped},
        {MPV_END_FILE_REASON_QUIT, 0, Reason::Quit},
        {MPV_END_FILE_REASON_REDIRECT, 0, Reason::Redirected},
        {MPV_END_FILE_REASON_ERROR, MPV_ERROR_LOADING_FAILED, Reason::Failed},
        {MPV_END_FILE_REASON_ERROR, MPV_ERROR_UNKNOWN_FORMAT, Reason::Failed},
        {MPV_END_FILE_REASON_ERROR, MPV_ERROR_NOTHING_TO_PLAY, Reason::Failed},
        {MPV_END_FILE_REASON_ERROR, MPV_ERROR_AO_INIT_FAILED, Reason::OutputFailed},
        {MPV_END_FILE_REASON_ERROR, 0, Reason::Failed},
        {99, 0, Reason::Failed},  // a reason this build does not know
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndReasonOf(c.reason, c.error), c.expected) << c.reason << " " << c.error;
    }
}

TEST(SoundOutputState, OneChangeOfStatePerSpellWhateverTheTries) {
    SoundOutputState output;
    const Clock::time_point t0{};
    EXPECT_FALSE(output.isDown());
    // Before any failure there is no next try, and msUntilNextTry returns -1.
    EXPECT_FALSE(output.nextTry());
    EXPECT_EQ(output.msUntilNextTry(t0), -1);
    EXPECT_FALSE(output.works()) << "working already: no change";

    EXPECT_TRUE(output.failed("device gone", t0));
    EXPECT_EQ(output.noticeText(), "No sound output: device gone");
    // Later tries fail for other reasons: the first reason stays, nothing is told again.
    for (int i = 1; i <= 10; ++i) {
        // Each later failure falls in the same spell and returns false, yet still counts as a try.
        EXPECT_FALSE(output.failed(QString("try %1").arg(i), t0 + i * SoundOutputState::kRetryInterval));
    }
    EXPECT_EQ(output.reason(), "device gone");
    // The first failure plus ten later ones make 11.
    EXPECT_EQ(output.failedTries(), 11);
    EXPECT_EQ(output.spells(), 1);

    // works ends the spell, clearing the notice and the tries.
    EXPECT_TRUE(output.works());
    EXPECT_FALSE(output.isDown());
    EXPECT_TRUE(output.noticeText().isEmpty());
    EXPECT_EQ(output.failedTries(), 0);
    EXPECT_FALSE(output.works());

    // An empty reason is replaced by a fixed text.
    EXPECT_TRUE(output.failed(QString(), t0)) << "a second spell is a change again";
    EXPECT_EQ(output.reason(), "audio output initialization failed");
    EXPECT_EQ(output.spells(), 2);
}

TEST(SoundOutputState, TriesAgainEveryFewSecondsAfterTheLastFailure) {
    SoundOutputState output;
    const Clock::time_point t0 = Clock::time_point{} + milliseconds(1000);
    output.failed("x", t0);
    EXPECT_GE(SoundOutputState::kRetryInterval, milliseconds(2000)) << "cheap: not a busy loop";
    EXPECT_LE(SoundOutputState::kRetryInterval, milliseconds(10000)) << "but soon";
    EXPECT_FALSE(output.tryDue(t0));
    // Right after the failure the whole interval remains; 4000 ms later, the interval less 4000.
    EXPECT_EQ(output.msUntilNextTry(t0), SoundOutputState::kRetryInterval.count());
    EXPECT_EQ(output.msUntilNextTry(t0 + milliseconds(4000)), SoundOutputState::kRetryInterval.count() - 4000);
    EXPECT_TRUE(output.tryDue(t0 + SoundOutputState::kRetryInterval));
    // Past the due time the wait is 0, never negative.
    EXPECT_EQ(output.msUntilNextTry(t0 + milliseconds(60000)), 0) << "a late timer tries at once";

    // The next failure counts from its own time.
    const Clock::time_point t1 = t0 + milliseconds(7000);
    output.failed("x", t1);
    // 100 ms after t1 is before the new due time, even though the due time set at t0 has passed.
    EXPECT_FALSE(output.tryDue(t1 + milliseconds(100)));
    EXPECT_EQ(*output.nextTry(), t1 + SoundOutputState::kRetryInterval);
    output.works();
    // Once working, no try is due however late it is.
    EXPECT_FALSE(output.tryDue(t1 + milliseconds(60000)));
}

TEST(SoundOptions, MixerNameDeviceAndOverride) {
    const auto value = [](const std::vector<MpvOption>& options, const std::string& name) {
        const auto it = std::find_if(options.begin(), options.end(),
                                     [&](const MpvOption& o) { return o.name == name; });
        return it == options.end() ? std::string("<none>") : it->value;
    };
    const SoundChoices chosen{"alsa/hw:1,0", true, {}, true};
    const auto normal = SoundOptions(chosen, QByteArray());
    EXPECT_EQ(value(normal, "audio-client-name"), "Platterix");
    EXPECT_EQ(value(normal, "audio-device"), "alsa/hw:1,0");
    EXPECT_EQ(value(normal, "replaygain"), "track");
    // Default choices give device auto and replaygain no.
    EXPECT_EQ(value(SoundOptions({}, QByteArray()), "audio-device"), "auto");
    EXPECT_EQ(value(SoundOptions({}, QByteArray()), "replaygain"), "no");

    // PLATTERIX_AUDIO picks the output itself: a device named with its driver would win.
    for (const char* audio : {"null", "null-untimed", "pulse", "pcm:/tmp/out.raw"}) {
        const auto overridden = SoundOptions(chosen, audio);
        EXPECT_EQ(value(overridden, "audio-device"), "<none>") << audio;
        EXPECT_EQ(value(overridden, "audio-client-name"), "Platterix") << audio;
        // These overrides also make DeviceToUse give auto.
        EXPECT_EQ(DeviceToUse(chosen, audio), "auto");
    }
    EXPECT_EQ(DeviceToUse(chosen, "jack"), "alsa/hw:1,0") << "other values keep the choice";
}

TEST(SoundOptions, EvenLoudnessPrefersTheFilesOwnTrackGain) {
    EXPECT_TRUE(LoudnessFilter(false, false).isEmpty());
    EXPECT_TRUE(LoudnessFilter(false, true).isEmpty());
    // Only the (true, false) case yields a dynaudnorm filter; when the second flag is set,
    // ReplayGain evens the loudness instead.
    EXPECT_TRUE(LoudnessFilter(true, true).isEmpty()) << "ReplayGain does it";
    EXPECT_TRUE(LoudnessFilter(true, false).contains("dynaudnorm"));
    EXPECT_EQ(ReplayGainMode(true), "track");
    EXPECT_EQ(ReplayGainMode(false), "no");
}

}  // namespace
}  // namespace platterix
