/*
 * Builds two made-up playlist libraries under root/c, runs an inspector program on such a library
 * as a child process to measure it, and reads a library's entries back. Both generators write 2000
 * playlist folders, collect one entry per playlist through entryOf, and then write all of them to
 * c:\Platterix.ini through writeSettings. RunInspector forks, maps drive c to root/c in the
 * child's environment, silences its stdout, execs the program and takes its peak memory and CPU
 * time from wait4. LibraryEntries reads the written settings file through ReadSettings.
 */
#include "bench_library.h"

#include "catalogue/jukebox_list.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platterix::bench {

namespace {

constexpr int kPlaylists = 2000;
constexpr int kSongs = 100;

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    // qFatal ends the whole benchmark, so a library with a missing file is never measured.
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

// The entry of a playlist in <root>/c/<folder>, and c:\Platterix.ini listing such entries.
QString entryOf(const QString& name, const QString& folder) {
    // For example, folder "lib/album0007" becomes "c:\lib\album0007\" before MakeEntry sees it.
    return MakeEntry(name, "c:\\" + QString(folder).replace('/', '\\') + "\\");
}

void writeSettings(const QString& root, const QStringList& entries) {
    // Each entry gets its own line after the [Songs] header, in the order the playlists were made.
    QByteArray settings = "[Songs]\r\r\n";
    for (const QString& entry : entries) settings += entry.toUtf8() + "\r\r\n";
    settings += "[Password]\r\r\r\r\n[Mode]\rOn\r\r\n";
    writeText(root + "/c/Platterix.ini", settings);
}

}  // namespace

QStringList GenerateLibrary(const QString& root) {
    QStringList entries;
    for (int p = 0; p < kPlaylists; ++p) {
        // The number is zero-padded to four digits: p = 7 gives "lib/album0007".
        const QString folder = QString("lib/album%1").arg(p, 4, 10, QChar('0'));
        const QString nativeFolder = root + "/c/" + folder;
        QDir().mkpath(nativeFolder + "/tracks");
        QByteArray text;
        // The layout cycles with p: 0 is a plain M3U list, 1 is extended M3U, and 2 is a PLS file.
        const int layout = p % 3;
        QString name = layout == 2 ? "list.pls" : "list.m3u";
        if (layout == 1) text += "#EXTM3U\r\n";
        if (layout == 2) text += "[playlist]\r\n";
        for (int s = 1; s <= kSongs; ++s) {
            const QString song = QString("song%1.mp3").arg(s, 3, 10, QChar('0'));
            // s % 4 is 0 or 1 for half of the songs, which go in "tracks": song001 and song004 are
            // there, song002 and song003 are not.
            const QString relative = (s % 4 < 2 ? "tracks\\" : "") + song;
            // Only even songs get an empty file on disk. The backslashes become slashes for the
            // native path, so s = 2 creates tracks/song002.mp3.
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
        // The PLS footer goes after all the File, Title and Length lines.
        if (layout == 2)
            text += QString("NumberOfEntries=%1\r\nVersion=2\r\n").arg(kSongs).toUtf8();
        writeText(nativeFolder + "/" + name, text);
        entries.append(entryOf(name, folder));
    }
    writeSettings(root, entries);
    return entries;
}

namespace {

// Words of titles: common ones first (drawn most often), then made-up ones of two or three
// syllables, some with accents or letters that do not decompose.
QStringList searchVocabulary() {
    QStringList words = {"the", "love", "you", "me", "my", "of", "in", "a", "night", "heart",
                         "baby", "time", "day", "girl", "life", "world", "dance", "blue", "home",
                         "dream", "fire", "rain", "sun", "moon", "light", "man", "way", "one"};
    const QStringList syllables = {"ka", "lo", "mi", "ne", "ra", "so", "tu", "vel", "dor", "an",
                                   "ber", "cor", "fen", "gil", "har", "is", "jo", "lin", "mar",
                                   "nor", "os", "pel", "qua", "ren", "sil", "tor", "um", "var",
                                   "wen", "xi", "yor", "zel", "bé", "sjö", "ør", "ßa", "łu", "ñe"};
    // The fixed seed makes the vocabulary the same on every run.
    QRandomGenerator random(29);
    // The 28 common words are followed by made-up words of two or three syllables until there are
    // 6000. Repeats are possible.
    while (words.size() < 6000) {
        QString word;
        const int count = 2 + int(random.bounded(2));
        for (int i = 0; i < count; ++i) word += syllables[int(random.bounded(int(syllables.size())))];
        words.append(word);
    }
    return words;
}

// A few words, the frequent ones far more often (about as in real titles).
QString wordsOf(const QStringList& vocabulary, QRandomGenerator& random, int least, int most) {
    QStringList picked;
    const int count = least + int(random.bounded(most - least + 1));
    for (int i = 0; i < count; ++i) {
        const double u = random.generateDouble();
        // Cubing u pushes the index toward the front. A common word, one of the first 28, needs u
        // below about 0.167, so about 17% of the drawn words are common. u = 0.5 gives index 750.
        const int at = int(std::pow(u, 3.0) * vocabulary.size());
        QString word = vocabulary[std::min(at, int(vocabulary.size()) - 1)];
        word[0] = word[0].toUpper();
        picked.append(word);
    }
    return picked.join(' ');
}

}  // namespace

QStringList GenerateSearchLibrary(const QString& root) {
    const QStringList vocabulary = searchVocabulary();
    // All names come from this one seeded sequence, so changing the order of the draws changes
    // every artist, album and title.
    QRandomGenerator random(2029);
    QStringList artists;
    // There are only 800 artists for 2000 playlists, so artists repeat across albums.
    for (int a = 0; a < 800; ++a) artists.append(wordsOf(vocabulary, random, 1, 3));
    QStringList entries;
    for (int p = 0; p < kPlaylists; ++p) {
        const QString artist = artists[int(random.bounded(int(artists.size())))];
        // The Album's number keeps names apart that happen to be drawn twice.
        const QString album = QString("%1 - %2 %3").arg(artist, wordsOf(vocabulary, random, 1, 3)).arg(p);
        const QString folder = QString("lib/%1").arg(p, 4, 10, QChar('0'));
        QDir().mkpath(root + "/c/" + folder);
        QByteArray text = "#EXTM3U\r\n";
        for (int s = 1; s <= kSongs; ++s) {
            const QString title = wordsOf(vocabulary, random, 1, 5);
            // arg(artist, title) fills %1 and %2, and the next arg fills %3 with the two-digit
            // song number. Song 7 gives "07 Title.mp3". No song file is written.
            text += QString("#EXTINF:200,%1 - %2\r\n%3 %2.mp3\r\n")
                        .arg(artist, title)
                        .arg(s, 2, 10, QChar('0'))
                        .toUtf8();
        }
        const QString name = album + ".m3u";
        writeText(root + "/c/" + folder + "/" + name, text);
        entries.append(entryOf(name, folder));
    }
    writeSettings(root, entries);
    return entries;
}

double InspectPeakMiB(const char* program, const QString& root, const QStringList& arguments) {
    return RunInspector(program, root, arguments).peakMiB;
}

InspectRun RunInspector(const char* program, const QString& root, const QStringList& arguments) {
    // The argv pointers point into the buffers held by words, so words must stay alive until
    // execv.
    std::vector<QByteArray> words = {program};
    for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The string is built before the fork, so the child only calls putenv, which keeps this
    // pointer.
    const QByteArray drives = "PLATTERIX_DRIVES=c=" + QFile::encodeName(root + "/c");
    // Anything still buffered would otherwise be copied into the child and printed twice.
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    if (child == 0) {
        ::putenv(const_cast<char*>(drives.constData()));
        // The child exits with 126 if stdout cannot be redirected and 127 if exec fails, and
        // either code makes the parent's qFatal fire.
        if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
        ::execv(program, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double wallMs = clock.nsecsElapsed() / 1e6;
    // A nonzero exit code, or a child ended by a signal, stops the benchmark.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) qFatal("%s failed", program);
    // User and system time are added together: 1 s 200000 µs plus 0 s 300000 µs gives 1500 ms.
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    // On Linux ru_maxrss is in kilobytes, so 204800 becomes 200 MiB.
    return {usage.ru_maxrss / 1024.0, wallMs, cpuMs};
}

QStringList LibraryEntries(const QString& root) {
    // Without a settings file the library is not read at all.
    if (!QFile::exists(root + "/c/Platterix.ini")) return {};
    const FileSystem fs(DriveMap::parse("c=" + root + "/c"), root + "/c");
    SettingsState state;
    ReadSettings(fs, state);
    return state.jukeboxList.entries();
}

}  // namespace platterix::bench
