// Requests from phones under a room's load: 200 phones polling the queue every 2 s and 20
// guests searching at once (a keystroke every 250 ms each), each from an address of its own
// on the loopback, against the real server and desk over a catalogue at its limit (2000
// Albums of 20 songs). Measured, against the same run's idle baseline:
//  - the page's answers as a phone sees them (goals: median under 50 ms, 99th percentile
//    under 200 ms);
//  - how late the jukebox's own thread runs a 16 ms timer while the desk answers there (what
//    a page turn or the next song's start waits for; goal: the 99th percentile under 16 ms),
//    against the same timer idle, and what one answer costs that thread (the desk called
//    directly).
//
//   phone_bench [SECONDS]      (default 20)
#include "catalogue/model.h"
#include "catalogue/search_index.h"
#include "phone/phone_desk.h"
#include "phone/phone_server.h"
#include "phone_load.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace platterix;

namespace {

constexpr int kPhones = 200;
constexpr int kSearchers = 20;
constexpr int kAlbums = 2000;
constexpr int kSongs = 20;

const auto& kWords = bench::kQueryWords;

class BenchJukebox : public PhoneJukebox {
public:
    BenchJukebox() {
        SearchIndexBuilder builder;
        for (int a = 1; a <= kAlbums; ++a) {
            catalogue_->AlbumPaths[std::size_t(a)] = QStringLiteral("c:\\m\\album %1.m3u").arg(a);
            for (int s = 1; s <= kSongs; ++s) {
                catalogue_->AlbumLines(a, 2 * s) = QStringLiteral("%1 %2 %3")
                                                       .arg(QLatin1String(kWords[(a + s) % 16]),
                                                            QLatin1String(kWords[(a * 7 + s * 3) % 16]))
                                                       .arg(a * 100 + s);
                catalogue_->AlbumLines(a, 2 * s + 1) = QStringLiteral("c:\\m\\%1-%2.mp3").arg(a).arg(s);
            }
            catalogue_->AlbumLineCounts[std::size_t(a)] = 2 * kSongs + 1;
            catalogue_->AlbumCount = std::int16_t(a);
            builder.addAlbum(*catalogue_, a, {});
        }
        index_ = builder.finish();
        for (int i = 0; i < 20; ++i) {
            view_.waitingSongs.push_back({i + 1, catalogue_->songPath(i + 1, 1)});
            view_.waitingTitles.append(catalogue_->songTitle(i + 1, 1));
        }
        view_.playing = catalogue_->songTitle(5, 5);
    }
    const Catalogue& catalogue() const override { return *catalogue_; }
    const SearchIndex& searchIndex() const override { return index_; }
    PhoneQueueView queueView() const override { return view_; }
    bool creditsOn() const override { return false; }
    PhoneRefusal queueSong(int, int) override { return PhoneRefusal::QueueFull; }

private:
    std::unique_ptr<Catalogue> catalogue_ = std::make_unique<Catalogue>();
    SearchIndex index_;
    PhoneQueueView view_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 20;
    qputenv("PLATTERIX_DRIVES", "");
    FileSystem fs{DriveMap::fromEnvironment()};
    BenchJukebox jukebox;
    PhoneSettings settings;
    settings.enabled = true;
    PhoneDesk desk(jukebox, settings);
    PhoneServer server(desk, fs);
    if (!server.start(QStringLiteral("127.0.0.1"), 0)) return 1;
    const int port = server.port();
    settings.port = port;
    desk.setSettings(settings);
    const QByteArray code = desk.currentCode().toLatin1();

    // The jukebox's thread: a 16 ms timer and how late each tick comes.
    std::vector<double> lateMs;
    QElapsedTimer clock;
    clock.start();
    qint64 due = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(16);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (due) lateMs.push_back(std::max<qint64>(0, now - due) / 1e6);
        due = now + 16'000'000;
    });

    auto runFor = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    };
    // Every phone types the code (on threads, while the desk answers here).
    bench::PhoneRoom room(port, kPhones, kSearchers);
    room.signIn(code);
    const std::vector<bench::Phone>& phones = room.phones();
    const auto get = [&](const QByteArray& path, const QByteArray& cookie) { return room.get(path, cookie); };

    // What one answer costs the jukebox's thread: the desk called directly.
    std::vector<double> deskState, deskSearch;
    for (int i = 0; i < 500; ++i) {
        PhoneCall call;
        call.address = QStringLiteral("127.0.9.9");
        call.cookie = phones[0].cookie;
        call.route = PhoneRoute::State;
        QElapsedTimer t;
        t.start();
        desk.answer(call);
        deskState.push_back(t.nsecsElapsed() / 1e6);
        call.route = PhoneRoute::Search;
        call.query = "q=" + QByteArray(kWords[i % 16]) + "+" + QByteArray(kWords[(i * 3) % 16]).left(1 + i % 5);
        t.restart();
        desk.answer(call);
        deskSearch.push_back(t.nsecsElapsed() / 1e6);
    }

    // Baseline: the same requests one at a time on an idle jukebox, and the idle timer.
    bench::Figures idle;
    tick.start();
    {
        std::atomic<bool> done{false};
        std::thread one([&] {
            for (int i = 0; i < 200; ++i) {
                QElapsedTimer t;
                t.start();
                const QByteArray path = i % 5 == 0 ? "/api/search?q=" + QByteArray(kWords[i % 16]) + "+" + QByteArray(kWords[(i * 3) % 16]).left(3)
                                                   : QByteArray("/api/state");
                const int status = bench::Exchange(phones[i].source, port, get(path, phones[i].cookie));
                idle.add(t.nsecsElapsed() / 1e6, status);
            }
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        one.join();
    }
    runFor(2000);
    const std::vector<double> idleLate = std::exchange(lateMs, {});

    // The load.
    room.start();
    runFor(seconds * 1000);
    room.stop();
    const bench::Figures& polled = room.polled;
    const bench::Figures& searched = room.searched;
    const std::vector<double> loadLate = std::exchange(lateMs, {});
    tick.stop();
    server.stop();

    std::printf("phone_bench: %d phones polling every 2 s, %d searching every 250 ms, %d s\n", kPhones,
                kSearchers, seconds);
    bench::Report("jukebox thread: one queue answer", deskState);
    bench::Report("jukebox thread: one search answer", deskSearch);
    bench::Report("idle: answers, one at a time", idle.answerMs);
    bench::Report("load: queue polls", polled.answerMs);
    bench::Report("load: searches", searched.answerMs);
    std::vector<double> all = polled.answerMs;
    all.insert(all.end(), searched.answerMs.begin(), searched.answerMs.end());
    bench::Report("load: all answers", all);
    bench::Report("idle: jukebox thread, 16 ms timer lateness", idleLate);
    bench::Report("load: jukebox thread, 16 ms timer lateness", loadLate);
    std::printf("refused under load: %d of %zu (idle %d)\n", polled.refused + searched.refused, all.size(), idle.refused);
    const bool met = bench::Percentile(all, 0.5) < 50 && bench::Percentile(all, 0.99) < 200 && bench::Percentile(loadLate, 0.99) < 16 &&
                     polled.refused + searched.refused == 0;
    std::printf("phone_bench: goals %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
