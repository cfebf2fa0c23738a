/*
 * Builds jukebox list entries and turns them back into playlist paths.
 */
#include "jukebox_list.h"

namespace platterix {

QString EntrySeparator() {
    return QString(kEntryPadding, u' ') + u'*';
}

QString MakeEntry(const QString& fileName, const QString& folder) {
    return fileName + EntrySeparator() + folder;
}

QString PathOf(const QString& entry) {
    const qsizetype star = entry.indexOf(u'*');
    if (star < 0) return entry + entry.left(1);
    // Example: "a.m3u", 73 spaces and "*C:\x\" give "C:\x\a.m3u" followed by the 73 spaces.
    return entry.mid(star + 1) + entry.left(star);
}

}  // namespace platterix
