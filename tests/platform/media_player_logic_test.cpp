/*
 * Tests the player's logic that needs no sound. StreamTracker tracks which back-end entry is
 * current. opened(id, path) names it and fileStarted(id) marks it started. fileLoaded then reports
 * that start once, and fileEnded(id, reason) reports its end once. openFailed hands out a ticket
 * that takeFailure redeems. prepared, adoptPrepared and handOver cover the next song waiting
 * behind the current one. The file also checks play-time text, the mini player's rectangle layout,
 * the libmpv option list built from an audio setting, and sound device captions.
 */
#include "platform/sound_device_caption.h"
#include "platform/mini_player_layout.h"
#include "platform/mpv_options.h"
#include "platform/stream_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <vector>

namespace platterix {
namespace {

using Reason = StreamTracker::EndReason;

// Opening entry 2 before entry 1 had loaded makes 2 the only entry that counts. Entry 1's start
// and end are both swallowed. After 2's single reported end, no current file remains.
TEST(StreamTracker, OnlyTheLatestOpenCountsAndEndsOnce) {
    StreamTracker tracker;
    tracker.opened(1, "/m/a.mp3");
    tracker.fileStarted(1);
    tracker.opened(2, "/m/b.mp3");  // replaces a before it loaded
    EXPECT_FALSE(tracker.fileLoaded()) << "a's load is no start of b";
    EXPECT_FALSE(tracker.fileEnded(1, Reason::Stopped));
    tracker.fileStarted(2);
    EXPECT_TRUE(tracker.fileLoaded());
    EXPECT_FALSE(tracker.fileLoaded()) << "one start per file";
    EXPECT_EQ(tracker.currentPath(), "/m/b.mp3");
    EXPECT_TRUE(tracker.fileEnded(2, Reason::Finished));
    EXPECT_FALSE(tracker.fileEnded(2, Reason::Finished)) << "one end per file";
    EXPECT_FALSE(tracker.hasCurrent());
}

// A fresh tracker per reason. Every way the current file can end is reported except Quit.
TEST(StreamTracker, EndsOfTheCurrentFile) {
    const struct {
        Reason reason;
        bool told;
    } cases[] = {{Reason::Finished, true},
                 {Reason::Failed, true},
                 {Reason::OutputFailed, true},
                 {Reason::Redirected, true},
                 {Reason::Stopped, true},
                 {Reason::Quit, false}};
    for (const auto& c : cases) {
        StreamTracker tracker;
        tracker.opened(7, "/m/a.mp3");
        tracker.fileStarted(7);
        EXPECT_EQ(tracker.fileEnded(7, c.reason), c.told) << static_cast<int>(c.reason);
    }
}

TEST(StreamTracker, StoppedOrReplacedFileEndsSilently) {
    StreamTracker tracker;
    tracker.opened(1, "/m/a.mp3");
    tracker.fileStarted(1);
    EXPECT_TRUE(tracker.fileLoaded());
    // A stop silences the current file's end even if that end was already on its way. Opening a
    // new entry does the same for the old one.
    tracker.stopped();
    EXPECT_FALSE(tracker.fileEnded(1, Reason::Finished)) << "finished before the stop was seen";

    tracker.opened(2, "/m/b.mp3");
    tracker.fileStarted(2);
    tracker.opened(3, "/m/c.mp3");
    EXPECT_FALSE(tracker.fileEnded(2, Reason::Finished));
    tracker.fileStarted(3);
    EXPECT_TRUE(tracker.fileLoaded());
}

// takeFailure is true only for the newest ticket, and only once. A later openFailed, stopped or
// opened voids the ticket. Ticket 0 is never redeemed here.
TEST(StreamTracker, FailedOpenIsReportedOnceUnlessSomethingCameAfter) {
    StreamTracker tracker;
    const auto first = tracker.openFailed();
    EXPECT_TRUE(tracker.takeFailure(first));
    EXPECT_FALSE(tracker.takeFailure(first));

    const auto stale = tracker.openFailed();
    const auto latest = tracker.openFailed();
    EXPECT_FALSE(tracker.takeFailure(stale));
    EXPECT_TRUE(tracker.takeFailure(latest));

    const auto stopped = tracker.openFailed();
    tracker.stopped();
    EXPECT_FALSE(tracker.takeFailure(stopped));

    const auto replaced = tracker.openFailed();
    tracker.opened(9, "/m/a.mp3");
    EXPECT_FALSE(tracker.takeFailure(replaced));
    EXPECT_FALSE(tracker.takeFailure(0));
}

TEST(StreamTracker, FailedOpenSilencesTheFileBeforeIt) {
    StreamTracker tracker;
    tracker.opened(1, "/m/a.mp3");
    tracker.fileStarted(1);
    // A failed open also drops the file that was playing: neither its start nor its end is
    // reported, only the failure.
    const auto ticket = tracker.openFailed();
    EXPECT_FALSE(tracker.fileLoaded());
    EXPECT_FALSE(tracker.fileEnded(1, Reason::Finished));
    EXPECT_TRUE(tracker.takeFailure(ticket));
}

// The prepared file follows the current one in the back-end's playlist: the end of the
// current file comes first, the jukebox opens the prepared path from that end, and the
// prepared file's own start and end then count as the new current file's.
TEST(StreamTracker, PreparedFileIsAdoptedWithoutANewHandOver) {
    StreamTracker tracker;
    tracker.opened(1, "/m/a.flac");
    tracker.fileStarted(1);
    EXPECT_TRUE(tracker.fileLoaded());
    tracker.prepared(2, "/m/b.flac");
    // Adoption is refused while the current file still plays. After its end, adoption succeeds
    // only for the prepared path. Adoption clears the prepared slot, and entry 2's start and end
    // then count as current.
    EXPECT_FALSE(tracker.adoptPrepared("/m/b.flac")) << "a still plays";
    EXPECT_TRUE(tracker.fileEnded(1, Reason::Finished));
    EXPECT_FALSE(tracker.adoptPrepared("/m/c.flac")) << "another file is handed over anew";
    EXPECT_TRUE(tracker.adoptPrepared("/m/b.flac"));
    EXPECT_FALSE(tracker.hasPrepared());
    EXPECT_EQ(tracker.currentPath(), "/m/b.flac");
    tracker.fileStarted(2);
    EXPECT_TRUE(tracker.fileLoaded()) << "b's start is told";
    EXPECT_TRUE(tracker.fileEnded(2, Reason::Failed)) << "and so is its end";
}

// The back-end was already on the prepared file, and its start had been read, when the
// jukebox asked for it: that start is told once, after the adoption.
TEST(StreamTracker, PreparedFileThatStartedBeforeItWasAskedForIsToldOnce) {
    StreamTracker tracker;
    tracker.opened(1, "/m/a.flac");
    tracker.fileStarted(1);
    tracker.fileLoaded();
    tracker.prepared(2, "/m/b.flac");
    tracker.fileEnded(1, Reason::Finished);
    tracker.fileStarted(2);
    // The prepared entry started before adoption, so fileLoaded stays quiet. Adoption records that
    // the start happened (adoptedLoaded), and announceLoaded(2) then reports it exactly once.
    EXPECT_FALSE(tracker.fileLoaded()) << "not asked for yet";
    ASSERT_TRUE(tracker.adoptPrepared("/m/b.flac"));
    EXPECT_TRUE(tracker.adoptedLoaded());
    EXPECT_TRUE(tracker.announceLoaded(2));
    EXPECT_FALSE(tracker.announceLoaded(2)) << "once";
    EXPECT_TRUE(tracker.fileEnded(2, Reason::Finished));
}

TEST(StreamTracker, PreparedFileThatIsGoneIsNeverAdopted) {
    const struct {
        const char* what;
        void (*after)(StreamTracker&);
    } cases[] = {
        {"it ended on its own first", [](StreamTracker& t) { t.fileEnded(2, Reason::Failed); }},
        {"a stop", [](StreamTracker& t) { t.stopped(); }},
        {"a failed open", [](StreamTracker& t) { t.openFailed(); }},
        {"forgotten", [](StreamTracker& t) { t.forgetPrepared(); }},
    };
    // Each case leaves entry 1 ended and b prepared before the event. Whatever the event, nothing
    // is left to adopt afterwards.
    for (const auto& c : cases) {
        StreamTracker tracker;
        tracker.opened(1, "/m/a.flac");
        tracker.fileStarted(1);
        tracker.prepared(2, "/m/b.flac");
        tracker.fileEnded(1, Reason::Finished);
        c.after(tracker);
        EXPECT_FALSE(tracker.adoptPrepared("/m/b.flac")) << c.what;
        EXPECT_FALSE(tracker.hasPrepared()) << c.what;
    }
}

// A crossfade: the song waiting loaded in the other core takes over while the last one still
// sounds there. Nothing of the old core counts any more, not even a failure still to report.
TEST(StreamTracker, HandOverToTheOtherCoreLeavesTheOldOneBehind) {
    StreamTracker tracker;
    tracker.opened(1, "/m/a.flac");
    tracker.fileStarted(1);
    tracker.fileLoaded();
    // The ticket is taken after a's start was reported. handOver must void it, even though the new
    // core reuses entry number 1.
    const std::uint64_t ticket = tracker.openFailed();
    tracker.handOver(1, "/m/b.flac");  // the other core numbers its entries on its own
    EXPECT_FALSE(tracker.takeFailure(ticket));
    EXPECT_FALSE(tracker.hasCurrent());
    EXPECT_FALSE(tracker.currentStarted());
    ASSERT_TRUE(tracker.adoptPrepared("/m/b.flac"));
    EXPECT_TRUE(tracker.adoptedLoaded()) << "it loaded while it waited";
    EXPECT_TRUE(tracker.announceLoaded(1));
    EXPECT_TRUE(tracker.currentStarted());
    // announceLoaded already reported b's start, so fileLoaded does not report it again.
    EXPECT_FALSE(tracker.fileLoaded()) << "its start is told once";
    EXPECT_TRUE(tracker.fileEnded(1, Reason::Finished));
}

// Seconds are rounded down: 0.999 gives 0:00, 59.9 gives 0:59 and 3599.5 gives 59:59. Hours appear
// from 3600. Negative, NaN and infinite inputs all give 0:00.
TEST(PlayTimeText, MinutesAndHours) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"},
                 {0.999, "0:00"},
                 {59.9, "0:59"},
                 {61, "1:01"},
                 {600, "10:00"},
                 {3599.5, "59:59"},
                 {3600, "1:00:00"},
                 {36061, "10:01:01"},
                 {-3, "0:00"},
                 {std::nan(""), "0:00"},
                 {std::numeric_limits<double>::infinity(), "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(playTimeText(c.seconds), c.text) << c.seconds;
}

// The total is shown only when it is positive. 0 and NaN leave only the elapsed time. 30.02 of 30
// shows as 0:30/0:30, both rounded down.
TEST(PlayTimeText, ElapsedAndTotal) {
    EXPECT_EQ(elapsedAndTotalText(12.4, 225), "0:12/3:45");
    EXPECT_EQ(elapsedAndTotalText(30.02, 30), "0:30/0:30");
    EXPECT_EQ(elapsedAndTotalText(5, 0), "0:05");
    EXPECT_EQ(elapsedAndTotalText(5, std::nan("")), "0:05");
}

// The element's rectangle across the display bands, from the smallest screen up, and larger.
TEST(MiniPlayerGeometry, PartsStayInsideApartAndUsable) {
    // For each size, the five parts must lie inside the rectangle, be non-empty and overlap no
    // other part. The button must also be square and at least 8 pixels wide.
    const QSize sizes[] = {{56, 36}, {72, 45}, {77, 53}, {86, 41}, {120, 80}, {400, 300}};
    for (const QSize size : sizes) {
        const MiniPlayerGeometry g = miniPlayerGeometry(size);
        const QRect whole(QPoint(0, 0), size);
        const std::vector<QRect> parts{g.display, g.position, g.playPause, g.time, g.volume};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(::testing::Message()
                         << size.width() << "x" << size.height() << " part " << i);
            EXPECT_TRUE(whole.contains(parts[i]));
            EXPECT_FALSE(parts[i].isEmpty());
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(parts[i].intersects(parts[j])) << "part " << j;
            }
        }
        EXPECT_EQ(g.playPause.width(), g.playPause.height());
        EXPECT_GE(g.playPause.width(), 8) << "a target a mouse can hit";
        EXPECT_GE(g.position.height(), 5);
        // 4 * fontPixelSize / 2 means the time field is at least twice the font size wide.
        EXPECT_GE(g.time.width(), 4 * g.fontPixelSize / 2) << "room for a few digits";
    }
}

TEST(MiniPlayerGeometry, ScalesWithTheRectangle) {
    const MiniPlayerGeometry base = miniPlayerGeometry({72, 45});
    int lastFont = base.fontPixelSize;
    for (int k = 2; k <= 4; ++k) {
        const MiniPlayerGeometry g = miniPlayerGeometry({72 * k, 45 * k});
        EXPECT_GT(g.fontPixelSize, lastFont) << k;
        // At k times the base size, the button is wider than (k - 1) times the base button. The
        // display is at least k times the base display's height.
        EXPECT_GT(g.playPause.width(), base.playPause.width() * (k - 1)) << k;
        EXPECT_GT(g.display.height(), base.display.height() * k - 1) << k;
        lastFont = g.fontPixelSize;
    }
}

TEST(MiniPlayerGeometry, LowRectangleGivesUpTheDisplayFirst) {
    // At 14 pixels high the display is given up, while the position bar and the button still fit.
    // The button's bottom is at most row 13, inside the rectangle. A 0x0 rectangle leaves even the
    // button empty.
    const MiniPlayerGeometry g = miniPlayerGeometry({72, 14});
    EXPECT_TRUE(g.display.isEmpty());
    EXPECT_FALSE(g.position.isEmpty());
    EXPECT_FALSE(g.playPause.isEmpty());
    EXPECT_LE(g.playPause.bottom(), 13);
    const MiniPlayerGeometry none = miniPlayerGeometry({0, 0});
    EXPECT_TRUE(none.playPause.isEmpty() && none.display.isEmpty());
}

TEST(MiniPlayerGeometry, TouchMinimumsHoldFromTheLeastSizeUp) {
    // A dpi of 0 is included and still yields a font of at least 12 pixels. Each minimum set is
    // tested at its own least size, one pixel more, wider, taller and doubled.
    for (const double dpi : {0.0, 96.0, 100.0, 160.0, 300.0}) {
        const MiniPlayerMinimums least = TouchMinimums(dpi, 1.0);
        EXPECT_GE(least.fontPixels, 12);
        const QSize smallest = miniPlayerMinimumSize(least);
        for (const QSize size : {smallest, smallest + QSize(1, 1), smallest + QSize(40, 3),
                                 smallest + QSize(0, 60), smallest * 2}) {
            SCOPED_TRACE(::testing::Message() << dpi << " dpi, " << size.width() << "x"
                                              << size.height());
            const MiniPlayerGeometry g = miniPlayerGeometry(size, least);
            const QRect whole(QPoint(0, 0), size);
            const std::vector<QRect> parts{g.display, g.position, g.playPause, g.time, g.volume};
            for (std::size_t i = 0; i < parts.size(); ++i) {
                EXPECT_TRUE(whole.contains(parts[i])) << i;
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(parts[i].intersects(parts[j])) << i << " " << j;
            }
            EXPECT_GE(g.playPause.width(), least.buttonSide);
            EXPECT_GE(g.playPause.height(), least.buttonSide);
            EXPECT_GE(g.volume.width(), least.buttonSide);
            EXPECT_GE(g.fontPixelSize, least.fontPixels);
            EXPECT_GE(g.display.height(), least.fontPixels);  // a line of the song's name
            EXPECT_GE(g.position.height(), 5);
            // "59:59/59:59": eight digits and three narrow signs, 5.3 letter heights at most.
            EXPECT_GE(g.time.width(), int(5.3 * least.fontPixels));
        }
    }
    // 7 mm at 96 dpi.
    EXPECT_EQ(TouchMinimums(96, 1).buttonSide, 27);
    // Doubling both the dpi and the second argument keeps the same 27-pixel side.
    EXPECT_EQ(TouchMinimums(192, 2).buttonSide, 27);
}

TEST(MpvOptions, AudioOutputAndSafety) {
    // has looks for an exact name and value pair. named counts options by name alone, so a wrong
    // value still counts.
    const auto has = [](const std::vector<MpvOption>& options, const MpvOption& wanted) {
        return std::find(options.begin(), options.end(), wanted) != options.end();
    };
    const auto named = [](const std::vector<MpvOption>& options, const std::string& name) {
        return std::count_if(options.begin(), options.end(),
                             [&](const MpvOption& o) { return o.name == name; });
    };

    // "null-untimed" gives the null output plus the untimed switch. Plain "null" gives the null
    // output with no untimed switch at all.
    const auto untimed = mpvOptions("null-untimed");
    EXPECT_TRUE(has(untimed, {"ao", "null"}));
    EXPECT_TRUE(has(untimed, {"ao-null-untimed", "yes"}));
    const auto timed = mpvOptions("null");
    EXPECT_TRUE(has(timed, {"ao", "null"}));
    EXPECT_EQ(named(timed, "ao-null-untimed"), 0);
    // The measuring output: raw samples of one format, appended to an absolute file only.
    const auto pcm = mpvOptions("pcm:/tmp/out.raw");
    EXPECT_TRUE(has(pcm, {"ao", "pcm"}));
    EXPECT_TRUE(has(pcm, {"ao-pcm-file", "/tmp/out.raw"}));
    EXPECT_TRUE(has(pcm, {"ao-pcm-append", "yes"}));
    EXPECT_TRUE(has(pcm, {"audio-samplerate", "48000"}));
    // The sound server that PULSE_SERVER names, in real time, for hearing it as a listener.
    EXPECT_TRUE(has(mpvOptions("pulse"), {"ao", "pulse"}));
    // Empty input, any other name, a different case, "pcm:" with no path, a relative path and a
    // path starting with dashes all set no audio output option.
    for (const QByteArray& audio : {QByteArray(), QByteArray("jack"), QByteArray("NULL"),
                                    QByteArray("pcm:"), QByteArray("pcm:out.raw"),
                                    QByteArray("pcm:--ao=alsa")}) {
        const auto normal = mpvOptions(audio);
        EXPECT_EQ(named(normal, "ao"), 0) << audio.constData();
        EXPECT_EQ(named(normal, "ao-null-untimed"), 0);
    }

    // Nothing of the user's set-up, no network helpers, no window of libmpv's own.
    for (const char* name : {"config", "load-scripts", "ytdl", "input-default-bindings", "osc",
                             "terminal", "audio-display", "access-references"}) {
        // Each listed option is given with the value "no".
        EXPECT_TRUE(has(untimed, {name, "no"})) << name;
    }
    // One song runs into the next.
    EXPECT_TRUE(has(untimed, {"gapless-audio", "yes"}));
    // Idle keeps the core alive between songs. vo=libmpv keeps video inside the embedding program.
    EXPECT_TRUE(has(untimed, {"idle", "yes"}));
    EXPECT_TRUE(has(untimed, {"vo", "libmpv"}));
}

}  // namespace
}  // namespace platterix

namespace platterix {
namespace {

// Descriptions are trimmed, and an empty description falls back to the name. A description that
// already ends in the name in parentheses, such as "Default (alsa)" or "(hw:0,0)", is kept as it
// is. As the table shows, oss and null keep a bare description, while coreaudio and the pulse
// device get their name appended in parentheses.
TEST(SoundDeviceCaption, EachDeviceNamedOnce) {
    const struct {
        const char* name;
        const char* description;
        const char* caption;
    } cases[] = {
        {"alsa", "Default (alsa)", "Default (alsa)"},
        {"jack", "Default (jack)", "Default (jack)"},
        {"pulse", "Default (pulse)", "Default (pulse)"},
        {"alsa/hw:0,0", "HDA Intel PCH, ALC892 Analog/Default Audio Device (hw:0,0)",
         "HDA Intel PCH, ALC892 Analog/Default Audio Device (hw:0,0)"},
        {"pulse/alsa_output.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo",
         "Built-in Audio Analog Stereo (pulse/alsa_output.pci-0000_00_1f.3.analog-stereo)"},
        {"alsa/sysdefault", "", "alsa/sysdefault"},
        {"oss", "  OSS  ", "OSS"}, {"null", "Null Output", "Null Output"}, {"coreaudio", "Speakers", "Speakers (coreaudio)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoundDeviceCaption(c.name, QString::fromUtf8(c.description)), QString::fromUtf8(c.caption)) << c.name;
    }
}

}  // namespace
}  // namespace platterix
