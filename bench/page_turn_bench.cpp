// Times page turns of the jukebox screen whose covers are 3000 x 3000 JPEG pictures of about
// 1.5 MB, against decoding the same nine pictures at full size, on the offscreen platform,
// once with the pictures as files beside the playlists and once embedded in the Albums' songs
// (the second of two songs of each Album carries it, so both are looked into):
//  - a turn to a neighbouring page, whose pictures were decoded ahead while the page before
//    was shown (goal: at most 1/10 of the full decode and under 16 ms);
//  - a jump with the thumb to a far page, with nothing decoded ahead: the screen's thread is
//    held only to fill the slots with default covers (goal: under 16 ms), and the covers come
//    in from the worker threads (goal: all in within 1/5 of the full decode).
// Each turn includes filling the nine slots (finding the picture files too) and painting the
// whole screen.
//
//   page_turn_bench [--runs N] [--screen WxH]

#include "catalogue/embedded_picture.h"
#include "catalogue/jukebox_list.h"
#include "catalogue/playlist_loader.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"
#include "platform/window_manager.h"
#include "context/jukebox_context.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace {

// A photograph-like picture: gradients, waves and grain, so that it compresses as a real cover.
QImage coverLike(int seed) {
    QImage image(3000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double wave = std::sin(x / (37.0 + seed)) * std::cos(y / 53.0) * 60;
            const int grain = int(random.bounded(40));
            line[x] = qRgb(std::clamp(int(x * 255 / 3000 + wave) + grain, 0, 255),
                           std::clamp(int(y * 255 / 3000 - wave) + grain, 0, 255),
                           std::clamp(128 + int(wave) + grain, 0, 255));
        }
    }
    return image;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* what, const std::vector<double>& values) {
    std::printf("%-44s median %7.2f ms, range %.2f to %.2f\n", what, median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

void reportRatio(const char* what, const std::vector<double>& values, double goal) {
    std::printf("%-44s median %6.3f, range %.3f to %.3f (goal: at most %.2f)\n", what,
                median(values), *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()), goal);
}

// Puts a JPEG picture into an MP3 song's tags as its front cover.
void embedPicture(const QString& song, const QByteArray& jpeg) {
    TagLib::MPEG::File file(QFile::encodeName(song).constData());
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType("image/jpeg");
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setPicture(TagLib::ByteVector(jpeg.constData(), static_cast<unsigned>(jpeg.size())));
    file.ID3v2Tag(true)->addFrame(frame);
    if (!file.save()) qFatal("cannot tag %s", qPrintable(song));
}

// One way of keeping the covers: the jukebox list of its Albums and, by Album number - 1,
// where each picture is read from for the full-size decode.
struct CoverKeeping {
    const char* name;
    platterix::JukeboxList list;
    std::vector<QString> holders;
    bool embedded = false;
};

QImage decodeWhole(const CoverKeeping& keeping, int album) {
    const QString& holder = keeping.holders[std::size_t(album)];
    if (!keeping.embedded) return QImage(holder);
    return QImage::fromData(platterix::ReadEmbeddedPicture(holder));
}

void measure(const CoverKeeping& keeping, int pages, int runs, const QSize& size) {
    platterix::QtWindowManager windows;
    platterix::JukeboxContext context(windows);
    platterix::LoadCatalogue(keeping.list, context.catalogue, context.fs);
    platterix::JukeboxWindow window(context);
    window.releaseScreen();
    window.Form_Resize();
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    // The slots of the page shown hold their own covers, titles hidden.
    const auto allIn = [&] {
        for (int slot = 0; slot < 9; ++slot) {
            const auto* title = window.findChild<QWidget*>(QStringLiteral("Label6(%1)").arg(slot));
            if (!window.coverHasPicture(slot) || !title || title->isVisible()) return false;
        }
        return true;
    };
    // The time the screen's thread is held by a page turn: filling the slots and painting.
    const auto turnTo = [&](int page) {
        clock.start();
        window.pages().FillAlbumPage(page);
        window.repaint();
        return clock.nsecsElapsed() / 1e6;
    };
    const auto waitForAhead = [&] {
        window.coverLoader().waitUntilIdle();
        QCoreApplication::processEvents();
    };

    std::vector<double> full, neighbour, held, far, neighbourRatio, farRatio;
    for (int r = 0; r < runs; ++r) {
        // Start on page 1 with nothing decoded ahead, as after a reload, and jump to the last:
        // the screen shows default covers at once and its own ones as they come in.
        window.forgetCovers();
        window.pages().FillAlbumPage(1);
        waitForAhead();
        window.forgetCovers();
        QElapsedTimer jumped;
        jumped.start();
        const double jumpHeld = turnTo(pages);
        while (!allIn()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(200);
        }
        window.repaint();
        const double jump = jumped.nsecsElapsed() / 1e6;
        waitForAhead();  // the page before it, looked up and decoded ahead
        const double turn = turnTo(pages - 1);
        if (!allIn()) qFatal("page %d: a cover decoded ahead is not shown at once", pages - 1);

        clock.start();
        for (int album = 9 * (pages - 2); album < 9 * (pages - 1); ++album) {
            if (decodeWhole(keeping, album).isNull())
                qFatal("cannot decode %s", qPrintable(keeping.holders[std::size_t(album)]));
        }
        const double whole = clock.nsecsElapsed() / 1e6;
        full.push_back(whole);
        neighbour.push_back(turn);
        held.push_back(jumpHeld);
        far.push_back(jump);
        neighbourRatio.push_back(turn / whole);
        farRatio.push_back(jump / whole);
    }
    std::printf("\n%s: screen %dx%d, %d runs\n", keeping.name, size.width(), size.height(), runs);
    std::printf("cover cache: %d pictures, %.1f MB\n", window.coverLoader().cache().count(),
                window.coverLoader().cache().bytes() / 1e6);
    report("full-size decode of the nine pictures:", full);
    report("turn to a neighbouring page (decoded ahead):", neighbour);
    report("jump to a far page, screen's thread held:", held);
    report("jump to a far page, all covers in:", far);
    reportRatio("neighbour turn / full decode:", neighbourRatio, 0.10);
    reportRatio("far jump, covers in / full decode:", farRatio, 0.20);
    std::printf("neighbour turn under 16 ms: %s\n", median(neighbour) < 16 ? "yes" : "no");
    std::printf("far jump holds the screen under 16 ms: %s\n", median(held) < 16 ? "yes" : "no");
}

}  // namespace

int main(int argc, char* argv[]) {
    int runs = 5;
    QSize size(1920, 1080);
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray name = argv[i];
        if (name == "--runs") runs = std::max(1, QByteArray(argv[i + 1]).toInt());
        if (name == "--screen") {
            const QList<QByteArray> wh = QByteArray(argv[i + 1]).split('x');
            if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }
    QTemporaryDir temp;
    const QString screenFile = temp.path() + "/screen.json";
    QFile screen(screenFile);
    screen.open(QIODevice::WriteOnly);
    screen.write(QString(R"({"windowFrameMargins":false,"screens":[{"name":"S","x":0,"y":0,)"
                         R"("width":%1,"height":%2,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                     .arg(size.width())
                     .arg(size.height())
                     .toUtf8());
    screen.close();
    qputenv("QT_QPA_PLATFORM", QFile::encodeName("offscreen:configfile=" + screenFile));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("PLATTERIX_DRIVES", QFile::encodeName("c=" + temp.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp.path()));
    QApplication app(argc, argv);

    // Nine different covers; five pages of Albums use them in turn, each through its own file
    // or its own song.
    constexpr int kPages = 5;
    std::vector<QString> covers;
    qint64 bytes = 0;
    for (int k = 0; k < 9; ++k) {
        const QString cover = QString("%1/cover%2.jpg").arg(temp.path()).arg(k);
        coverLike(k).save(cover, "JPG", 66);
        bytes += QFileInfo(cover).size();
        covers.push_back(cover);
    }
    const QString tone = temp.path() + "/tone.mp3";
    if (QProcess::execute("sox", {"-n", "-r", "22050", "-c", "1", tone, "synth", "1", "sine", "440"}) != 0)
        qFatal("sox failed");

    CoverKeeping files{"covers as picture files beside the playlists", {}, {}, false};
    CoverKeeping songs{"covers embedded in the songs", {}, {}, true};
    for (int album = 0; album < 9 * kPages; ++album) {
        const QString name = QString("album%1").arg(album, 2, 10, QChar('0'));
        QFile playlist(temp.path() + "/" + name + ".m3u");
        playlist.open(QIODevice::WriteOnly);
        playlist.write("#EXTM3U\r\n#EXTINF:1,Band - Song\r\nsong.mp3\r\n");
        const QString picture = temp.path() + "/" + name + ".jpg";
        QFile::copy(covers[std::size_t(album % 9)], picture);
        files.holders.push_back(picture);
        files.list.add(platterix::MakeEntry(name + ".m3u", "c:\\"));

        // An Album folder: the first song without a picture, the second with one.
        const QString folder = temp.path() + "/songs/" + name;
        QDir().mkpath(folder);
        QFile::copy(tone, folder + "/1.mp3");
        QFile::copy(tone, folder + "/2.mp3");
        QFile cover(covers[std::size_t(album % 9)]);
        cover.open(QIODevice::ReadOnly);
        embedPicture(folder + "/2.mp3", cover.readAll());
        QFile list(folder + "/" + name + ".m3u");
        list.open(QIODevice::WriteOnly);
        list.write("#EXTM3U\r\n#EXTINF:1,Band - One\r\n1.mp3\r\n#EXTINF:1,Band - Two\r\n2.mp3\r\n");
        songs.holders.push_back(folder + "/2.mp3");
        songs.list.add(platterix::MakeEntry(name + ".m3u", "c:\\songs\\" + name + "\\"));
    }
    std::printf("covers: 9 JPEG pictures of 3000 x 3000, %.1f MB each on average\n", bytes / 9.0 / 1e6);
    measure(files, kPages, runs, size);
    measure(songs, kPages, runs, size);
    return 0;
}
