// The jukebox left running: a large jukebox list loaded, then many short songs played in real
// time through the real player on the real jukebox screen, while a visitor now and then turns
// to a page and ticks songs, the screen turns back to the playing Album by itself when the
// visitor is idle, and the operator presses RELOAD every so many songs. Reports the resident
// memory every 100 songs and the open descriptors at the start and the end, and checks the
// queue after every song start. Exits 1 when a check failed. Run by scripts/soak.
//
//   soak_runner [--playlists N] [--songs N] [--reload-every N] [--seed N]
#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/song_list_view.h"
#include "platform/media_player.h"
#include "support/app_under_test.h"
#include "support/jukebox_elements.h"
#include "support/named_child.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <optional>

using namespace platterix;
using namespace platterix::testing;

namespace {

struct Options {
    int playlists = 2000;
    int songs = 1000;
    int reloadEvery = 100;
    quint32 seed = 1;
};

constexpr int kSongFiles = 12;
constexpr int kSongsPerPlaylist = 5;
constexpr int kWarmUpSongs = 200;
// Growth of the resident memory after the warm-up that counts as a leak.
constexpr long kRssGrowthLimitKb = 16 * 1024;
// With the idle timeout at 1 s the visitor counts as gone 1 to 2 s after the last action.
constexpr int kIdleTimeoutMs = 1000;
// A song of 0.3 s that has not started the next one after this long means the jukebox stopped.
constexpr qint64 kQuietLimitMs = 30'000;

std::optional<Options> parse(const QStringList& arguments) {
    Options o;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        bool ok = false;
        const int value = arguments[i + 1].toInt(&ok);
        if (!ok || value < 1) return std::nullopt;
        if (arguments[i] == u"--playlists") {
            o.playlists = std::min(value, 2011);
        } else if (arguments[i] == u"--songs") {
            o.songs = value;
        } else if (arguments[i] == u"--reload-every") {
            o.reloadEvery = value;
        } else if (arguments[i] == u"--seed") {
            o.seed = static_cast<quint32>(value);
        } else {
            return std::nullopt;
        }
    }
    if (arguments.size() % 2 == 0) return std::nullopt;
    return o;
}

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int openDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                                .size());
}

// Songs of 0.3 s made with sox, and the playlists over them: extended M3U, plain lists and
// PLS in turn, with relative and absolute song paths. Returns false when sox failed.
bool makeLibrary(testing::TempDrives& drives, const Options& o) {
    drives.makeFolder("c:\\songs");
    for (int k = 0; k < kSongFiles; ++k) {
        const QString path = drives.native(QString("c:\\songs\\s%1.wav").arg(k, 2, 10, QChar('0')));
        if (QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", path, "synth", "0.3", "sine",
                                      QString::number(330 + 20 * k)}) != 0) {
            return false;
        }
    }
    QByteArray settings = "[Songs]\r\r\n";
    for (int n = 1; n <= o.playlists; ++n) {
        const QString name = QString("p%1").arg(n, 4, 10, QChar('0'));
        auto song = [&](int j) {
            return QString("s%1.wav").arg((n + j) % kSongFiles, 2, 10, QChar('0'));
        };
        QStringList lines;
        QString file;
        switch (n % 3) {
            case 0:
                file = name + ".m3u";
                lines << "#EXTM3U";
                for (int j = 0; j < kSongsPerPlaylist; ++j) {
                    lines << QString("#EXTINF:1,Band %1 - Song %2").arg(n).arg(j + 1)
                          << "..\\songs\\" + song(j);
                }
                break;
            case 1:
                file = name + ".m3u";
                for (int j = 0; j < kSongsPerPlaylist; ++j) lines << "c:\\songs\\" + song(j);
                break;
            default:
                file = name + ".pls";
                lines << "[playlist]";
                for (int j = 0; j < kSongsPerPlaylist; ++j) {
                    lines << QString("File%1=c:\\songs\\%2").arg(j + 1).arg(song(j))
                          << QString("Title%1=Band %2 - Song %1").arg(j + 1).arg(n)
                          << QString("Length%1=1").arg(j + 1);
                }
                lines << QString("NumberOfEntries=%1").arg(kSongsPerPlaylist) << "Version=2";
        }
        drives.writeFile("c:\\lists\\" + file, lines.join("\r\n").toUtf8() + "\r\n");
        settings += MakeEntry(file, "c:\\lists\\").toUtf8() + "\r\r\n";
    }
    settings += "[Password]\r\r\r\r\n[Mode]\rOn\r\r\n";
    drives.writeFile("c:\\Platterix.ini", settings);
    return true;
}

class Soak {
public:
    Soak(PlatterixApp& app, const Options& o)
        : app_(app),
          screen_(app.screen()),
          catalogue_(app.context().catalogue),
          o_(o),
          random_(o.seed) {
        QObject::connect(MediaPlayer1(screen_), &MediaPlayer::newStream, [this] { songStarted(); });
    }

    int run() {
        // The visitor is taken for gone after a second instead of 45 to 90: the page turns
        // the frame timer makes for an idle visitor then happen within the run.
        Named<QTimer>(screen_, "Timer4")->setInterval(kIdleTimeoutMs);
        reload();
        const int fdStart = openDescriptors();
        std::printf("soak: %d Albums loaded; %d open descriptors at the start\n",
                    int(catalogue_.AlbumCount), fdStart);
        if (catalogue_.AlbumCount != std::min(o_.playlists, kMaxAlbums)) {
            fail("the reload did not load every playlist");
        }

        QElapsedTimer clock;
        clock.start();
        lastStart_.start();
        visit(1);  // the first song is chosen; the rest follow
        while (started_ < o_.songs && failures_ < 20) {
            const int page = screen_.screenState().CurrentPage;
            QTest::qWait(20);
            if (screen_.screenState().CurrentPage != page && !screen_.screenState().UserActive)
                ++pageTurns_;
            if (reloadDue_) {
                reloadDue_ = false;
                reload();
                visit(1 + int(random_.bounded(3)));
            } else if (visitDue_) {
                visitDue_ = false;
                visit(1 + int(random_.bounded(3)));
            }
            if (lastStart_.elapsed() > kQuietLimitMs) {
                fail("no song started for 30 s");
                lastStart_.restart();
                visit(1);
            }
        }
        const qint64 seconds = clock.elapsed() / 1000;

        // Stopped as a reload stops it, so that the player holds no file at the end either.
        reload();
        QTest::qWait(500);
        const int fdEnd = openDescriptors();
        std::printf(
            "soak: %d songs started in %lld s (%d chosen, %d random), %d visits, "
            "%d reloads, %d page turns by the frame timer\n",
            started_, static_cast<long long>(seconds), chosenStarts_, started_ - chosenStarts_,
            visits_, reloads_, pageTurns_);
        std::printf("soak: %d open descriptors at the end (%+d)\n", fdEnd, fdEnd - fdStart);
        if (fdEnd > fdStart) fail("descriptors leak");
        if (warmRss_ > 0) {
            const long growth = lastRss_ - warmRss_;
            std::printf(
                "soak: resident memory after the warm-up %ld kB, at the end %ld kB (%+ld kB)\n",
                warmRss_, lastRss_, growth);
            if (growth > kRssGrowthLimitKb) fail("memory grows after the warm-up");
        }
        std::printf("soak: %s (%d failed checks)\n", failures_ == 0 ? "passed" : "FAILED",
                    failures_);
        return failures_ == 0 ? 0 : 1;
    }

private:
    void fail(const char* what) {
        ++failures_;
        std::printf("soak: FAILED after %d songs: %s\n", started_, what);
    }

    void reload() {
        QTest::mouseClick(Named<QPushButton>(app_.player(), "Command5"), Qt::LeftButton);
        ++reloads_;
        if (screen_.playQueue().QueueLast() != -1 || screen_.screenState().PlaybackStarted) {
            fail("a reload left the queue or the playback running");
        }
    }

    // A visitor turns to a page (or stays) and ticks `count` songs, one cover click each.
    void visit(int count) {
        ++visits_;
        const int albums = catalogue_.AlbumCount;
        if (albums < 1) return;
        for (int k = 0; k < count; ++k) {
            const int pages = PageCount(albums);
            const int page = 1 + int(random_.bounded(quint32(pages)));
            if (page != HScroll1(screen_)->value()) HScroll1(screen_)->setValue(page);
            const int onPage = std::min(kAlbumsPerPage,
                                        albums - kAlbumsPerPage * (HScroll1(screen_)->value() - 1));
            const int slot = int(random_.bounded(quint32(std::max(onPage, 1))));
            QTest::mouseClick(Image1(screen_, slot), Qt::LeftButton);
            if (!List1(screen_)->isVisible() || List1(screen_)->count() == 0) continue;
            const int row = int(random_.bounded(quint32(List1(screen_)->count())));
            const QRect line = List1(screen_)->visualItemRect(List1(screen_)->item(row));
            const int before = screen_.playQueue().QueueLast();
            QTest::mouseClick(List1(screen_)->viewport(), Qt::LeftButton, {}, line.center());
            if (screen_.playQueue().QueueLast() == before && before < kLastQueuePosition) {
                fail("a ticked song did not join the queue");
            }
            ++chosen_;
        }
    }

    void songStarted() {
        ++started_;
        lastStart_.restart();
        checkQueue();
        if (!screen_.playerWatch().headIsRandom) ++chosenStarts_;
        if (started_ % 100 == 0) {
            lastRss_ = residentKb();
            if (started_ == kWarmUpSongs) warmRss_ = lastRss_;
            std::printf("soak: %5d songs, resident memory %ld kB, %d open descriptors\n", started_,
                        lastRss_, openDescriptors());
            std::fflush(stdout);
        }
        if (started_ % o_.reloadEvery == 0) {
            reloadDue_ = true;
        } else if (random_.bounded(100) < 35) {
            visitDue_ = true;
        }
    }

    void checkQueue() {
        const int last = screen_.playQueue().QueueLast();
        if (last < -1 || last > kLastQueuePosition) fail("QueueLast out of -1..32");
        for (int i = 0; i <= std::min(last, kLastQueuePosition); ++i) {
            // A label shows its title from the first letter: the queued blanks set the
            // column, not the text.
            QString title = screen_.playQueue().QueueTitles(i);
            qsizetype first = 0;
            while (first < title.size() && title[first].isSpace()) ++first;
            title.remove(0, first);
            if (Label2(screen_, i)->toolTip() != title) {
                fail("a queue label does not mirror its title");
                break;
            }
        }
        const int album = screen_.playQueue().QueueAlbums(0);
        if (album < 1 || album > catalogue_.AlbumCount || catalogue_.AlbumPaths[album].isEmpty()) {
            fail("the playing song's Album is not in the Catalogue");
        }
    }

    PlatterixApp& app_;
    JukeboxWindow& screen_;
    const Catalogue& catalogue_;
    Options o_;
    QRandomGenerator random_;
    QElapsedTimer lastStart_;
    int started_ = 0, chosen_ = 0, chosenStarts_ = 0, visits_ = 0, reloads_ = 0;
    int pageTurns_ = 0, failures_ = 0;
    long warmRss_ = -1, lastRss_ = -1;
    bool reloadDue_ = false, visitDue_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const std::optional<Options> options = parse(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(
            stderr,
            "usage: soak_runner [--playlists N] [--songs N] [--reload-every N] [--seed N]\n");
        return 2;
    }
    testing::AppUnderTest t;
    t.reset();
    if (!makeLibrary(*t.drives, *options)) {
        std::fprintf(stderr, "soak: sox could not make the songs\n");
        return 2;
    }
    PlatterixApp& app = t.start();
    const int result = Soak(app, *options).run();
    t.clear();
    return result;
}
