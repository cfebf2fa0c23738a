#include "jukebox_list.h"

#include <algorithm>

namespace platterix {

namespace {

bool sortsBefore(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

}  // namespace

QString EntrySeparator() {
    return QString(kEntryPadding, u' ') + u'*';
}

QString MakeEntry(const QString& fileName, const QString& folder) {
    return fileName + EntrySeparator() + folder;
}

QString PathOf(const QString& entry) {
    const qsizetype star = entry.indexOf(u'*');
    if (star < 0) return entry + entry.left(1);
    return entry.mid(star + 1) + entry.left(star);
}

int JukeboxList::add(const QString& entry) {
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, sortsBefore);
    const auto index = static_cast<int>(at - entries_.begin());
    entries_.insert(index, entry);
    return index;
}

void JukeboxList::addAll(const QStringList& entries) {
    entries_.append(entries);
    std::stable_sort(entries_.begin(), entries_.end(), sortsBefore);
}

void JukeboxList::removeAt(int index) {
    entries_.removeAt(index);
}

}  // namespace platterix
