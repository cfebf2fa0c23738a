// Times making playlists for a generated library of 1000 album folders x 12 songs (short MP3
// and Ogg files, each with its own tags written through TagLib) against a baseline that lists
// the same folders and reads the same songs' tags and durations alone. The playlists made by
// a run are removed before the next one, so every run makes all of them.
//
//   make_playlists_bench [--library DIR] [--runs N] [--albums N]
//
// Without --library the library is generated in a temporary folder and removed afterwards;
// with it, a library left there by an earlier run is used again.

#include "spread.h"

#include "catalogue/album_folder_scan.h"
#include "catalogue/playlist_maker.h"
#include "catalogue/song_tags.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSongs = 12;

QString songName(int song, const char* format) {
    return QString("%1 Song number %1.%2").arg(song, 2, 10, QChar('0')).arg(format);
}

// <root>/Artist NN/Album NNNN/NN Song number NN.mp3 (odd albums Ogg), tagged.
void generateLibrary(const QString& root, int albums) {
    if (QFile::exists(root + "/done")) return;
    const QString tones = root + "/tones";
    QDir().mkpath(tones);
    for (const char* format : {"mp3", "ogg"}) {
        const QString tone = tones + "/tone." + format;
        if (QProcess::execute("sox", {"-n", "-r", "22050", "-c", "1", tone, "synth", "3", "sine", "440"}) != 0) {
            qFatal("sox failed");
        }
    }
    for (int a = 0; a < albums; ++a) {
        const char* format = a % 2 ? "ogg" : "mp3";
        const QString folder = QString("%1/Artist %2/Album %3").arg(root).arg(a / 10, 2, 10, QChar('0')).arg(a, 4, 10, QChar('0'));
        QDir().mkpath(folder);
        for (int s = 1; s <= kSongs; ++s) {
            const QString path = folder + '/' + songName(s, format);
            QFile::copy(tones + "/tone." + format, path);
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
            TagLib::FileRef file(QFile::encodeName(path).constData());
            if (file.isNull()) qFatal("TagLib cannot open %s", qPrintable(path));
            file.tag()->setTitle(TagLib::String(QString("Title %1 of %2").arg(s).arg(a).toStdString(), TagLib::String::UTF8));
            file.tag()->setArtist(TagLib::String(QString("Artist %1").arg(a / 10).toStdString(), TagLib::String::UTF8));
            file.tag()->setAlbum(TagLib::String(QString("Album %1").arg(a).toStdString(), TagLib::String::UTF8));
            file.tag()->setTrack(static_cast<unsigned>(kSongs + 1 - s));  // against the names' order
            file.save();
        }
    }
    QDir(tones).removeRecursively();
    QFile done(root + "/done");
    done.open(QIODevice::WriteOnly);
}

void removePlaylists(const QString& root) {
    QDirIterator it(root, {"*.m3u"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) QFile::remove(it.next());
}

// The baseline: the same folders listed and the same songs' tags read, nothing decided or written.
qint64 readTagsAlone(const QString& root, int& songs) {
    QElapsedTimer timer;
    timer.start();
    songs = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    long checksum = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (!platterix::IsSongFileName(path)) continue;
        const platterix::SongTags tags = platterix::ReadSongTags(path);
        checksum += tags.track + tags.seconds + tags.title.size();
        ++songs;
    }
    if (checksum == 0) std::printf("(no tags read)\n");
    return timer.nsecsElapsed();
}

qint64 makePlaylists(const QString& root, int& made) {
    removePlaylists(root);
    QElapsedTimer timer;
    timer.start();
    const platterix::PlaylistMakerReport report = platterix::MakeAlbumPlaylists(root);
    const qint64 elapsed = timer.nsecsElapsed();
    made = static_cast<int>(report.made.size());
    return elapsed;
}

platterix::bench::Spread figuresOf(const std::vector<qint64>& ns) {
    const platterix::bench::Spread s = platterix::bench::SpreadOf(ns);
    return {s.median / 1e6, s.low / 1e6, s.high / 1e6};
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString library;
    int runs = 5;
    int albums = 1000;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--library") library = args[i + 1];
        if (args[i] == "--runs") runs = std::max(3, args[i + 1].toInt());
        if (args[i] == "--albums") albums = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir temporary;
    const QString root = library.isEmpty() ? temporary.path() + "/music" : library;
    QElapsedTimer generation;
    generation.start();
    generateLibrary(root, albums);
    std::printf("library: %d album folders x %d songs in %s (ready after %.1f s)\n", albums, kSongs,
                qPrintable(root), generation.elapsed() / 1000.0);

    int songs = 0;
    int made = 0;
    readTagsAlone(root, songs);  // warms the page cache for both
    std::vector<qint64> baseline;
    std::vector<qint64> maker;
    for (int r = 0; r < runs; ++r) {
        baseline.push_back(readTagsAlone(root, songs));
        maker.push_back(makePlaylists(root, made));
    }
    removePlaylists(root);
    const platterix::bench::Spread b = figuresOf(baseline);
    const platterix::bench::Spread m = figuresOf(maker);
    std::printf("reading the tags alone (%d songs): median %.0f ms (range %.0f-%.0f) over %d runs\n",
                songs, b.median, b.low, b.high, runs);
    std::printf("making the playlists (%d made):     median %.0f ms (range %.0f-%.0f) over %d runs\n",
                made, m.median, m.low, m.high, runs);
    std::printf("ratio of the medians: %.2fx (goal: within 1.5x)\n", m.median / b.median);
    return made == albums ? 0 : 1;
}
