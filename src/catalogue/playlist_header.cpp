#include "playlist_header.h"

#include "platform/file_system.h"
#include "platform/line_reader.h"

#include <QStringList>

namespace platterix {

bool IsExtendedM3uHeader(const QString& firstLine) {
    return firstLine == u"#EXTM3U";
}

bool LooksLikeM3uPlaylist(const QString& firstLine) {
    return IsExtendedM3uHeader(firstLine) || firstLine.contains(u'.');
}

bool LooksLikePlsPlaylist(const QString& firstLine, const QString& secondLine) {
    return firstLine == u"[playlist]" && secondLine.left(5) == u"File1";
}

QStringList FirstLines(const QString& path, int count, const FileSystem& fs) {
    QStringList lines;
    if (const std::unique_ptr<QFile> file = fs.openForReading(path)) {
        // Only the first lines are wanted: a file of one endless line costs no more than that.
        LineReader reader(*file, count * (LineReader::kMaxLineBytes + 2));
        QString line;
        while (lines.size() < count && reader.readLine(line)) lines.append(line);
    }
    while (lines.size() < count) lines.append(QString());
    return lines;
}

}  // namespace platterix
