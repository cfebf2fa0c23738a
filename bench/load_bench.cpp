// Times the reload's loading loop on a generated library of 2000 playlists x 100 songs
// (plain lists, extended M3U and grouped PLS mixed; relative song paths, half of them
// existing) against a baseline that only reads the same lines and stat()s the same
// candidate paths, and measures the peak memory of `platterix-inspect settings` there.
//
//   load_bench [--library DIR] [--runs N]
//
// Without --library the library is generated in a temporary folder and removed afterwards.

#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPlaylists = 2000;
constexpr int kSongs = 100;

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

// Library under <root>/c/lib; returns the jukebox list entries.
QStringList generateLibrary(const QString& root) {
    QStringList entries;
    QByteArray settings = "[Songs]\r\r\n";
    for (int p = 0; p < kPlaylists; ++p) {
        const QString folder = QString("lib/album%1").arg(p, 4, 10, QChar('0'));
        const QString nativeFolder = root + "/c/" + folder;
        QDir().mkpath(nativeFolder + "/tracks");
        QByteArray text;
        const int layout = p % 3;
        QString name = layout == 2 ? "list.pls" : "list.m3u";
        if (layout == 1) text += "#EXTM3U\r\n";
        if (layout == 2) text += "[playlist]\r\n";
        for (int s = 1; s <= kSongs; ++s) {
            const QString song = QString("song%1.mp3").arg(s, 3, 10, QChar('0'));
            const QString relative = (s % 4 < 2 ? "tracks\\" : "") + song;
            if (s % 2 == 0) {  // half of the songs exist
                writeText(nativeFolder + "/" + QString(relative).replace('\\', '/'), {});
            }
            const QByteArray title = QString("Band %1 - Song %2").arg(p).arg(s).toUtf8();
            switch (layout) {
                case 0:
                    text += relative.toUtf8() + "\r\n";
                    break;
                case 1:
                    text += "#EXTINF:180," + title + "\r\n" + relative.toUtf8() + "\r\n";
                    break;
                default:
                    text += QString("File%1=").arg(s).toUtf8() + relative.toUtf8() + "\r\n" +
                            QString("Title%1=").arg(s).toUtf8() + title + "\r\n" +
                            QString("Length%1=180\r\n").arg(s).toUtf8();
            }
        }
        if (layout == 2)
            text += QString("NumberOfEntries=%1\r\nVersion=2\r\n").arg(kSongs).toUtf8();
        writeText(nativeFolder + "/" + name, text);
        const QString entry =
            platterix::MakeEntry(name, "c:\\" + QString(folder).replace('/', '\\') + "\\");
        entries.append(entry);
        settings += entry.toUtf8() + "\r\r\n";
    }
    settings += "[Password]\r\r\r\r\n[Mode]\rOn\r\r\n";
    writeText(root + "/c/Platterix.ini", settings);
    return entries;
}

// The baseline: read the first 200 lines of every playlist and stat() every song path
// relative to the playlist's folder; nothing else.
long baseline(const QString& root, const QStringList& entries, long* found) {
    long checked = 0;
    *found = 0;
    for (const QString& entry : entries) {
        const QString path = platterix::PathOf(entry).trimmed();
        const std::string folder =
            QFile::encodeName(root + "/c/" +
                              path.mid(3, path.lastIndexOf('\\') - 2).replace('\\', '/'))
                .toStdString();
        const std::string file =
            folder + QFile::encodeName(path.mid(path.lastIndexOf('\\') + 1)).toStdString();
        std::ifstream in(file);
        std::string line;
        for (int n = 0; n < platterix::kMaxLinesRead && std::getline(in, line); ++n) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#' || line[0] == '[' || line.rfind("Title", 0) == 0 ||
                line.rfind("Length", 0) == 0 || line.rfind("Number", 0) == 0 ||
                line.rfind("Version", 0) == 0) {
                continue;
            }
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos) line = line.substr(eq + 1);
            std::replace(line.begin(), line.end(), '\\', '/');
            struct stat st {};
            ++checked;
            if (::stat((folder + line).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++*found;
        }
    }
    return checked;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Peak resident memory (MiB) of `platterix-inspect settings` on the library.
double inspectPeakMiB(const QString& root) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray drives = "PLATTERIX_DRIVES=c=" + QFile::encodeName(root + "/c");
        ::putenv(const_cast<char*>(drives.constData()));
        std::freopen("/dev/null", "w", stdout);
        ::execl(PLATTERIX_INSPECT_PATH, PLATTERIX_INSPECT_PATH, "settings",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) qFatal("platterix-inspect failed");
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString root;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--library") root = args[i + 1];
        if (args[i] == "--runs") runs = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir temp;
    if (root.isEmpty()) root = temp.path();

    QElapsedTimer clock;
    clock.start();
    QStringList entries;
    if (QFile::exists(root + "/c/Platterix.ini")) {
        platterix::FileSystem fs(platterix::DriveMap::parse("c=" + root + "/c"), root + "/c");
        platterix::SettingsState state;
        platterix::ReadSettings(fs, state);
        entries = state.jukeboxList.entries();
    } else {
        entries = generateLibrary(root);
    }
    std::printf("library: %lld playlists in %s (ready in %.1f s)\n",
                static_cast<long long>(entries.size()), qPrintable(root), clock.elapsed() / 1000.0);

    platterix::FileSystem fs(platterix::DriveMap::parse("c=" + root + "/c"), root + "/c");
    platterix::JukeboxList list;
    list.addAll(entries);
    auto catalogue = std::make_unique<platterix::Catalogue>();

    long found = 0;
    long checked = baseline(root, entries, &found);  // warms the caches for both
    platterix::LoadCatalogue(list, *catalogue, fs);

    std::vector<double> ours, plain;
    for (int r = 0; r < runs; ++r) {
        clock.restart();
        checked = baseline(root, entries, &found);
        plain.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        platterix::LoadCatalogue(list, *catalogue, fs);
        ours.push_back(clock.nsecsElapsed() / 1e6);
    }
    long songs = 0;
    for (int a = 1; a <= catalogue->AlbumCount; ++a) songs += catalogue->songCount(a);

    const double loadMs = median(ours), baseMs = median(plain);
    std::printf("baseline (read lines, stat %ld paths, %ld found): %.0f ms\n", checked, found,
                baseMs);
    std::printf("loading loop (%d albums, %ld songs):                %.0f ms\n",
                catalogue->AlbumCount, songs, loadMs);
    std::printf("ratio: %.2fx (goal: at most 1.5x)\n", loadMs / baseMs);
    std::printf("platterix-inspect settings peak memory: %.0f MiB (goal: under 150 MiB)\n",
                inspectPeakMiB(root));
    return 0;
}
