#include "collection_file.h"

#include "entry_check.h"
#include "jukebox_list.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "saved_list.h"

namespace platterix {

bool IsCollectionName(const QString& fileName) {
    const QString last = fileName.right(3);
    return last == u"ctn" || last == u"Ctn" || last == u"CTN";
}

std::optional<QStringList> ReadCollection(const QString& path, const FileSystem& fs) {
    const std::unique_ptr<QFile> file = fs.openForReading(path);
    if (!file) return std::nullopt;
    LineReader reader(*file);
    QStringList entries;
    QString line;
    while (reader.readLine(line)) {
        if (!line.isEmpty() && line != u"[Songs]") entries.append(line);
    }
    if (reader.failed()) return std::nullopt;
    return entries;
}

bool WriteCollection(const QString& path, const SavedList& saved, const FileSystem& fs) {
    return fs.replaceFile(path, SavedListRecords(saved));
}

bool DropMissingCollectionEntries(JukeboxList& list, const FileSystem& fs) {
    // One walk gives the same list as restarting after every removal: entries before the
    // removed one have already been found present. Each folder is listed once for the walk.
    const FileSystem::ListingCacheScope listings(fs);
    bool stopped = false;
    list.retain([&](const QString& entry) {
        if (stopped) return true;
        switch (CheckEntry(entry, fs)) {
            case EntryCheck::Present:
                return true;
            case EntryCheck::Missing:
                return false;
            case EntryCheck::NotAnEntry:
            case EntryCheck::CannotProbe:
                break;
        }
        stopped = true;
        return true;
    });
    return !stopped;
}

}  // namespace platterix
