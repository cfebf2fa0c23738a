#pragma once

#include "jukebox_screen/layout.h"
#include "jukebox_screen/play_queue.h"
#include "jukebox_screen/screen_effects.h"

#include <QString>

#include <array>
#include <cstddef>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace platterix::testing {

// The jukebox window as the logic sees it: every call recorded, the timers kept on a
// simulated clock (milliseconds) so a test can tell when each would tick next.
class RecordingScreenEffects : public ScreenEffects {
public:
    // One timer's simulated state: `dueAt` is the absolute ms of its next tick. `restarts` and
    // `stops` count calls, so a test can check how often the logic touched it.
    struct TimerRecord {
        int interval;
        bool running = false;
        long long dueAt = 0;
        int restarts = 0;
        int stops = 0;
    };

    long long now = 0;
    // Indexed by the ScreenTimer value cast to an index, so the order fixes which interval (ms)
    // belongs to which timer. Every other member keeps its default.
    std::array<TimerRecord, 4> timers{{{300}, {30000}, {45000}, {500}}};

    int queueViews = 0;
    int queueRefreshes = 0;  // queue views asked for by a request from elsewhere
    std::array<QString, kQueuePositions> labels;
    std::vector<QString> opened;
    int mediaWidthRestores = 0;
    int resumes = 0;
    QString nowPlayingCaption;
    bool nowPlayingVisible = false;
    QString taskbarCaption;
    std::array<bool, kGridSegmentCount> segments{};
    int page = 1;
    std::vector<int> pageTurns;
    int focusMoves = 0;
    bool simulator = true;
    int calls = 0;  // every call of the interface

    // Maps a ScreenTimer to its slot in `timers`; `std::array::operator[]` does no bounds check.
    TimerRecord& timer(ScreenTimer which) { return timers[static_cast<std::size_t>(which)]; }

    // Restarting counts from the current simulated time: with `now` at 40000, the 30000 ms timer
    // becomes due at 70000, whether or not it was running.
    void restartTimer(ScreenTimer which) override {
        ++calls;
        TimerRecord& t = timer(which);
        t.running = true;
        t.dueAt = now + t.interval;
        ++t.restarts;
    }
    // Only clears `running`; `dueAt` keeps its old value, which the tick loop ignores for a
    // stopped timer.
    void stopTimer(ScreenTimer which) override {
        ++calls;
        timer(which).running = false;
        ++timer(which).stops;
    }
    void ShowQueueView() override {
        ++calls;
        ++queueViews;
    }
    void refreshQueueView() override {
        ++calls;
        ++queueRefreshes;
    }
    void setQueueLabel(int index, const QString& caption) override {
        ++calls;
        // `at` throws std::out_of_range for an index outside the queue positions, so a bad index
        // fails the test instead of writing past the array.
        labels.at(static_cast<std::size_t>(index)) = caption;
    }
    void openInPlayer(const QString& path) override {
        ++calls;
        opened.push_back(path);
    }
    std::vector<QString> prepared;  // every path made ready behind the head, in order
    struct Start {
        QString path;
        QString title;
        int album;
        bool chosen;
    };
    std::vector<Start> starts;
    int ends = 0;
    void prepareNextInPlayer(const QString& path) override {
        ++calls;
        prepared.push_back(path);
    }
    void songStarted(const QString& path, const QString& title, int album, bool chosen) override {
        ++calls;
        starts.push_back({path, title, album, chosen});
    }
    void songEnded() override {
        ++calls;
        ++ends;
    }
    void restoreMediaWidth() override {
        ++calls;
        ++mediaWidthRestores;
    }
    void resumePlayer() override {
        ++calls;
        ++resumes;
    }
    void setNowPlayingCaption(const QString& caption) override {
        ++calls;
        nowPlayingCaption = caption;
    }
    void setNowPlayingVisible(bool visible) override {
        ++calls;
        nowPlayingVisible = visible;
    }
    void setTaskbarCaption(const QString& caption) override {
        ++calls;
        taskbarCaption = caption;
    }
    void setSegmentVisible(int segment, bool visible) override {
        ++calls;
        // `at` throws on a segment index outside the grid.
        segments.at(static_cast<std::size_t>(segment)) = visible;
    }
    int pageScrollValue() const override { return page; }
    // Only real changes count as page turns: setting the page already shown updates nothing in
    // `pageTurns`.
    void setPageScrollValue(int value) override {
        ++calls;
        if (value != page) pageTurns.push_back(value);
        page = value;
    }
    void focusSink() override {
        ++calls;
        ++focusMoves;
    }
    bool simulatorMode() const override { return simulator; }
    // The defaulted equality lets a test compare the whole `refusals` vector against an expected
    // list.
    struct Refusal {
        int price;
        bool wholeAlbum;
        bool operator==(const Refusal&) const = default;
    };
    std::vector<Refusal> refusals;  // every "INSERT COIN" the screen was told to say
    void sayInsertCoin(int price, bool wholeAlbum) override {
        ++calls;
        refusals.push_back({price, wholeAlbum});
    }

    // Indices of the segments now shown, in ascending order. An empty result means every segment
    // is hidden.
    std::vector<int> visibleSegments() const {
        std::vector<int> shown;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (segments[i]) shown.push_back(static_cast<int>(i));
        }
        return shown;
    }
};

}  // namespace platterix::testing
