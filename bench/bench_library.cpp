#include "bench_library.h"

#include "catalogue/jukebox_list.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>

namespace platterix::bench {

namespace {

constexpr int kPlaylists = 2000;
constexpr int kSongs = 100;

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

}  // namespace

QStringList GenerateLibrary(const QString& root) {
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
        const QString entry = MakeEntry(name, "c:\\" + QString(folder).replace('/', '\\') + "\\");
        entries.append(entry);
        settings += entry.toUtf8() + "\r\r\n";
    }
    settings += "[Password]\r\r\r\r\n[Mode]\rOn\r\r\n";
    writeText(root + "/c/Platterix.ini", settings);
    return entries;
}

QStringList LibraryEntries(const QString& root) {
    if (!QFile::exists(root + "/c/Platterix.ini")) return {};
    const FileSystem fs(DriveMap::parse("c=" + root + "/c"), root + "/c");
    SettingsState state;
    ReadSettings(fs, state);
    return state.jukeboxList.entries();
}

}  // namespace platterix::bench
