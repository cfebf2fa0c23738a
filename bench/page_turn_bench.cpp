// Times one page change of the jukebox screen (FillAlbumPage of nine Albums whose covers are
// 3000 x 3000 JPEG files of about 1.5 MB) against decoding the same nine files at full size,
// on the offscreen platform with an 800 x 600 screen.
//
//   page_turn_bench [--runs N]

#include "catalogue/jukebox_list.h"
#include "catalogue/playlist_loader.h"
#include "jukebox_screen/jukebox_window.h"
#include "platform/window_manager.h"
#include "startup/jukebox_context.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir temp;
    const QString screenFile = temp.path() + "/screen.json";
    QFile screen(screenFile);
    screen.open(QIODevice::WriteOnly);
    screen.write(R"({"windowFrameMargins":false,"screens":[{"name":"S","x":0,"y":0,"width":800,)"
                 R"("height":600,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    screen.close();
    qputenv("QT_QPA_PLATFORM", QFile::encodeName("offscreen:configfile=" + screenFile));
    qputenv("PLATTERIX_DRIVES", QFile::encodeName("c=" + temp.path()));
    QApplication app(argc, argv);
    int runs = 9;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--runs") runs = std::max(1, args[i + 1].toInt());
    }

    platterix::JukeboxList list;
    QStringList pictures;
    qint64 bytes = 0;
    for (int k = 0; k < 9; ++k) {
        const QString name = QString("album%1").arg(k);
        QFile playlist(temp.path() + "/" + name + ".m3u");
        playlist.open(QIODevice::WriteOnly);
        playlist.write("#EXTM3U\r\n#EXTINF:1,Band - Song\r\nsong.mp3\r\n");
        const QString picture = temp.path() + "/" + name + ".jpg";
        coverLike(k).save(picture, "JPG", 66);
        bytes += QFileInfo(picture).size();
        pictures.append(picture);
        list.add(platterix::MakeEntry(name + ".m3u", "c:\\"));
    }

    platterix::QtWindowManager windows;
    platterix::JukeboxContext context(windows);
    platterix::LoadCatalogue(list, context.catalogue, context.fs);
    platterix::JukeboxWindow window(context);
    window.state.ScreenReady = QStringLiteral("4");
    window.Form_Resize();

    std::vector<double> page, full;
    QElapsedTimer clock;
    for (int r = 0; r < runs; ++r) {
        clock.start();
        window.pages().FillAlbumPage(1);
        page.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        for (const QString& picture : pictures) {
            const QImage decoded(picture);
            if (decoded.isNull()) qFatal("cannot decode %s", qPrintable(picture));
        }
        full.push_back(clock.nsecsElapsed() / 1e6);
    }
    for (int slot = 0; slot < 9; ++slot) {
        if (!window.coverHasPicture(slot)) qFatal("slot %d shows no cover", slot);
    }
    std::printf("covers: 9 JPEG files of 3000 x 3000, %.1f MB each on average\n",
                bytes / 9.0 / 1e6);
    std::printf("full-size decode of the nine files: %.0f ms\n", median(full));
    std::printf("page change (FillAlbumPage):        %.0f ms\n", median(page));
    std::printf("ratio: %.2f (goal: at most 0.20)\n", median(page) / median(full));
    return 0;
}
