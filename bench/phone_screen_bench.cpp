// The jukebox screen while a room of phones uses the service: 200 phones polling the queue
// every 2 s and 20 guests searching (a keystroke every 250 ms), against the real server and
// desk answering on the screen's own thread, over the real screen (offscreen) and the real
// player (libmpv, null output unless PLATTERIX_AUDIO says otherwise). Measured with the phones
// and, in the same run, without them:
//  - a turn to a neighbouring page whose covers were decoded ahead, from the moment it is asked
//    for on the screen's thread (behind whatever the desk has queued there) to the screen
//    painted (goal: under 16 ms);
//  - the gap between songs: from a song's end to the next one's start, the next one prepared
//    while the one before plays, as the jukebox does (goal: under 30 ms).
//
//   phone_screen_bench [--runs N]      (default 1; each run: both phases)

#include "catalogue/jukebox_list.h"
#include "catalogue/playlist_loader.h"
#include "context/jukebox_context.h"
#include "jukebox_screen/jukebox_window.h"
#include "phone/phone_desk.h"
#include "phone/phone_server.h"
#include "phone_load.h"
#include "platform/mpv_media_player.h"
#include "platform/window_manager.h"
#include "spread.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace platterix;

namespace {

constexpr int kPages = 5;
constexpr int kSongsPlayed = 20;
constexpr double kSongSeconds = 0.3;

// The desk over the real screen: its Catalogue, its search index and its queue.
class ScreenJukebox : public PhoneJukebox {
public:
    ScreenJukebox(JukeboxContext& context, JukeboxWindow& screen) : context_(context), screen_(screen) {}
    const Catalogue& catalogue() const override { return context_.catalogue; }
    const SearchIndex& searchIndex() const override { return context_.search; }
    PhoneQueueView queueView() const override {
        PhoneQueueView view;
        const PlayQueue& queue = screen_.playQueue();
        if (queue.isEmpty()) return view;
        view.playing = queue.QueueTitles(0);
        for (int i = 1; i <= queue.QueueLast(); ++i) {
            view.waitingSongs.push_back({queue.QueueAlbums(i), queue.QueuePaths(i)});
            view.waitingTitles.append(queue.QueueTitles(i));
        }
        return view;
    }
    bool creditsOn() const override { return false; }
    PhoneRefusal queueSong(int, int) override { return PhoneRefusal::QueueFull; }

private:
    JukeboxContext& context_;
    JukeboxWindow& screen_;
};

void RunEvents(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Neighbouring page turns, each asked for through the screen's event queue.
std::vector<double> PageTurns(JukeboxWindow& screen, int turns) {
    std::vector<double> ms;
    for (int i = 0; i < turns; ++i) {
        const int page = 2 + i % 2;  // 2, 3, 2, 3...: each the neighbour of the one before
        // The neighbours' covers decoded ahead, the screen's thread answering phones meanwhile.
        while (!screen.coverLoader().isIdle()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QElapsedTimer asked;
        bool done = false;
        asked.start();
        QTimer::singleShot(0, &screen, [&] {
            screen.pages().FillAlbumPage(page);
            screen.repaint();
            ms.push_back(asked.nsecsElapsed() / 1e6);
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        RunEvents(50);
    }
    return ms;
}

// Songs back to back through the real player (made once, as the jukebox's), as the jukebox
// plays them.
std::vector<double> SongGaps(MediaPlayer& player, const QStringList& songs) {
    QElapsedTimer clock;
    clock.start();
    qint64 endedAt = -1;
    int opened = 0;
    bool over = false;
    std::vector<double> gaps;
    QObject context;  // the connections end with the call
    QObject::connect(&player, &MediaPlayer::newStream, &context, [&] {
        if (endedAt >= 0) gaps.push_back((clock.nsecsElapsed() - endedAt) / 1e6);
        endedAt = -1;
    });
    QObject::connect(&player, &MediaPlayer::endOfStream, &context, [&] {
        if (opened == songs.size()) {
            over = true;
            return;
        }
        endedAt = clock.nsecsElapsed();
        player.open(songs.at(opened++));
        if (opened < songs.size()) player.prepareNext(songs.at(opened));
    });
    player.open(songs.at(opened++));
    player.prepareNext(songs.at(opened));
    QElapsedTimer limit;
    limit.start();
    while (!over && limit.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (!over) qFatal("the songs did not play to their end");
    return gaps;
}

bool MakeTone(const QString& path, int frequency) {
    return QProcess::execute(QStringLiteral("sox"),
                             {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                              QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                              QString::number(kSongSeconds), QStringLiteral("sine"),
                              QString::number(frequency)}) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    int runs = 1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs") runs = std::max(1, atoi(argv[i + 1]));
    }
    QTemporaryDir temp;
    const QString screenFile = temp.path() + "/screen.json";
    QFile screenConfig(screenFile);
    screenConfig.open(QIODevice::WriteOnly);
    screenConfig.write(R"({"windowFrameMargins":false,"screens":[{"name":"S","x":0,"y":0,)"
                       R"("width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    screenConfig.close();
    qputenv("QT_QPA_PLATFORM", QFile::encodeName("offscreen:configfile=" + screenFile));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("PLATTERIX_DRIVES", QFile::encodeName("c=" + temp.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp.path()));
    if (!qEnvironmentVariableIsSet("PLATTERIX_AUDIO")) qputenv("PLATTERIX_AUDIO", "null");
    QApplication app(argc, argv);

    // Albums of two songs with a 1500 x 1500 cover beside each playlist.
    JukeboxList list;
    QStringList songs;
    for (int k = 0; k < kSongsPlayed; ++k) {
        const QString name = QStringLiteral("song%1.ogg").arg(k, 2, 10, QLatin1Char('0'));
        if (!MakeTone(temp.path() + u'/' + name, 220 + 20 * k)) qFatal("sox failed");
        songs << QStringLiteral("c:\\") + name;
    }
    for (int album = 0; album < 9 * kPages; ++album) {
        const QString name = QStringLiteral("album%1").arg(album, 2, 10, QLatin1Char('0'));
        QFile playlist(temp.path() + u'/' + name + ".m3u");
        playlist.open(QIODevice::WriteOnly);
        playlist.write(QStringLiteral("#EXTM3U\r\n#EXTINF:1,Band - %1 night train\r\nsong00.ogg\r\n"
                                      "#EXTINF:1,Band - %1 blue moon\r\nsong01.ogg\r\n")
                           .arg(name).toUtf8());
        QImage cover(1500, 1500, QImage::Format_RGB32);
        cover.fill(QColor::fromHsv(album * 8 % 360, 200, 200));
        cover.save(temp.path() + u'/' + name + ".jpg", "JPG", 80);
        list.add(MakeEntry(name + ".m3u", QStringLiteral("c:\\")));
    }

    QtWindowManager windows;
    JukeboxContext context(windows);
    LoadCatalogue(list, context.catalogue, context.fs, {}, &context.search);
    JukeboxWindow screen(context);
    screen.releaseScreen();
    screen.Form_Resize();
    screen.show();
    screen.pages().FillAlbumPage(1);
    QCoreApplication::processEvents();

    ScreenJukebox jukebox(context, screen);
    PhoneSettings settings;
    settings.enabled = true;
    PhoneDesk desk(jukebox, settings);
    PhoneServer server(desk, context.fs);
    if (!server.start(QStringLiteral("127.0.0.1"), 0)) qFatal("the service did not start");
    settings.port = server.port();
    desk.setSettings(settings);
    bench::PhoneRoom room(server.port(), 200, 20);
    room.signIn(desk.currentCode().toLatin1());

    // Once first, unmeasured: the player's and the decoders' first start, the covers' first reads.
    MpvMediaPlayer player(context.fs);
    if (!player.setupError().isEmpty()) qFatal("player: %s", qPrintable(player.setupError()));
    PageTurns(screen, 4);
    SongGaps(player, songs);

    std::vector<double> quietTurn, quietGap, busyTurn, busyGap;
    for (int r = 0; r < runs; ++r) {
        const std::vector<double> turns = PageTurns(screen, 20);
        const std::vector<double> gaps = SongGaps(player, songs);
        quietTurn.push_back(bench::Percentile(turns, 0.5));
        quietGap.push_back(bench::Percentile(gaps, 0.5));

        room.start();
        RunEvents(2000);  // every phone has polled once
        const std::vector<double> loadedTurns = PageTurns(screen, 20);
        const std::vector<double> loadedGaps = SongGaps(player, songs);
        room.stop();
        busyTurn.push_back(bench::Percentile(loadedTurns, 0.5));
        busyGap.push_back(bench::Percentile(loadedGaps, 0.5));
        std::printf("run %d: page turn median %.2f ms (max %.2f) without phones, %.2f ms (max %.2f) with; "
                    "gap median %.2f ms (max %.2f) without, %.2f ms (max %.2f) with\n",
                    r + 1, quietTurn.back(), *std::max_element(turns.begin(), turns.end()), busyTurn.back(),
                    *std::max_element(loadedTurns.begin(), loadedTurns.end()), quietGap.back(),
                    *std::max_element(gaps.begin(), gaps.end()), busyGap.back(),
                    *std::max_element(loadedGaps.begin(), loadedGaps.end()));
    }
    server.stop();
    std::vector<double> answers = room.polled.answerMs;
    answers.insert(answers.end(), room.searched.answerMs.begin(), room.searched.answerMs.end());
    bench::Report("phones' answers meanwhile", answers);
    std::printf("refused: %d of %zu\n", room.polled.refused + room.searched.refused, answers.size());
    const auto line = [](const char* what, const std::vector<double>& medians) {
        const bench::Spread s = bench::SpreadOf(medians);
        std::printf("%-40s median %6.2f ms, range %.2f to %.2f over %zu runs\n", what, s.median, s.low,
                    s.high, medians.size());
    };
    line("neighbouring page turn, without phones:", quietTurn);
    line("neighbouring page turn, with phones:", busyTurn);
    line("gap between songs, without phones:", quietGap);
    line("gap between songs, with phones:", busyGap);
    const bool met = bench::SpreadOf(busyTurn).median < 16 && bench::SpreadOf(busyGap).median < 30;
    std::printf("phone_screen_bench: goals %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
