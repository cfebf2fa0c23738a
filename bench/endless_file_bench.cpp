// Times every door that reads a file on files that never end for a reader, against the same
// door on an ordinary playlist of 100 songs: a sparse file of 64 GiB (one short line, then
// zero bytes without a line end) and a link to /proc/self/pagemap (a regular file of size 0
// that the kernel fills for as long as one reads). The doors: loading a playlist as an Album,
// the browser's header test, the settings reader, the Collection reader, and the program's
// start-up (the splash's and the Player window's load steps: settings read, c:\ scanned) with
// the settings file and two playlists of c:\ being such files.
//
//   endless_file_bench [--runs N]

#include "catalogue/collection_file.h"
#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "catalogue/playlist_header.h"
#include "platform/line_reader.h"
#include "platform/window_manager.h"
#include "settings/settings_file.h"
#include "startup/platterix_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

using platterix::FileSystem;

constexpr qint64 kSparseBytes = 64LL * 1024 * 1024 * 1024;

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

struct Figures {
    double median = 0, low = 0, high = 0;
};

Figures timeRuns(int runs, const std::function<void()>& work) {
    std::vector<double> ms;
    QElapsedTimer clock;
    for (int r = 0; r < runs; ++r) {
        clock.start();
        work();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void print(const char* what, const char* file, const Figures& f) {
    std::printf("%-22s %-9s %8.1f ms  (%.1f to %.1f)\n", what, file, f.median, f.low, f.high);
}

// Makes c:\Platterix.ini a link to `target`, or an ordinary settings file when it is empty.
void placeSettings(const QString& c, const QString& target) {
    QFile::remove(c + "/Platterix.ini");
    if (target.isEmpty()) {
        writeText(c + "/Platterix.ini",
                  platterix::MakeEntry("normal.m3u", "c:\\").toUtf8().prepend("[Songs]\r\r\n") +
                      "\r\r\n[Password]\r\r\r\r\n[Mode]\rOn\r\r\n");
    } else if (!QFile::link(target, c + "/Platterix.ini")) {
        qFatal("cannot link the settings file");
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir temp;
    const QString c = temp.path() + "/c";
    QDir().mkpath(c);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PLATTERIX_DRIVES", QFile::encodeName("c=" + c));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp.path() + "/config"));
    QDir::setCurrent(c);
    QApplication app(argc, argv);
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--runs") runs = std::max(1, args[i + 1].toInt());
    }

    QByteArray normal = "#EXTM3U\r\n";
    for (int s = 1; s <= 100; ++s) {
        normal += QString("#EXTINF:180,Band - Song %1\r\nsong%1.mp3\r\n").arg(s).toUtf8();
    }
    writeText(c + "/normal.m3u", normal);
    writeText(c + "/sparse.m3u", "a.mp3\r\n");
    if (::truncate(QFile::encodeName(c + "/sparse.m3u").constData(), kSparseBytes) != 0) {
        qFatal("cannot make the sparse file");
    }
    if (!QFile::link("/proc/self/pagemap", c + "/pagemap.m3u")) qFatal("cannot link pagemap");

    std::printf("byte limit per file: %lld bytes; median of %d runs (range)\n",
                static_cast<long long>(platterix::LineReader::kMaxFileBytes), runs);
    const FileSystem fs(platterix::DriveMap::fromEnvironment(), c);
    auto catalogue = std::make_unique<platterix::Catalogue>();
    const char* files[] = {"normal", "sparse", "pagemap"};
    for (const char* file : files) {
        const QString path = QString("c:\\%1.m3u").arg(file);
        print("load as an Album", file,
              timeRuns(runs, [&] { platterix::LoadAlbum(*catalogue, 1, path, fs); }));
        print("header test", file,
              timeRuns(runs, [&] { platterix::FirstLines(path, 2, fs); }));
        print("Collection reader", file,
              timeRuns(runs, [&] { platterix::ReadCollection(path, fs); }));
        placeSettings(c, file == files[0] ? QString() : c + "/" + file + ".m3u");
        print("settings reader", file, timeRuns(runs, [&] {
                  platterix::SettingsState state;
                  platterix::ReadSettings(fs, state);
              }));
    }

    // The start-up: the two endless playlists stay in c:\ for both; the settings file is an
    // ordinary one, then a link to each endless file.
    platterix::QtWindowManager windows;
    for (const char* file : files) {
        placeSettings(c, file == files[0] ? QString() : c + "/" + file + ".m3u");
        print("start-up load steps", file,
              timeRuns(runs, [&] { platterix::PlatterixApp program(windows); }));
    }
    return 0;
}
