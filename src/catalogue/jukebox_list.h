#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace platterix {

// The text between an entry's file name and its folder: 73 spaces and a "*".
inline constexpr int kEntryPadding = 73;
QString EntrySeparator();

// Makes a jukebox list entry: the playlist's file name, 73 spaces, "*", and its folder,
// which ends with "\". The name comes first so that the sorted list orders by file name.
QString MakeEntry(const QString& fileName, const QString& folder);

// The playlist path of an entry: the folder after the first "*", then the name part before
// it (with its 73 padding spaces, which lookups ignore). An entry without "*" gives the
// whole entry followed by its own first character, a path that names no file.
QString PathOf(const QString& entry);

// The jukebox list: the chosen playlists, kept sorted without regard to letter case. An entry
// equal to one already listed goes after it, so the order is that of a stable sort.
class JukeboxList {
public:
    int add(const QString& entry);  // returns the index the entry took
    void addAll(const QStringList& entries);
    void removeAt(int index);
    // Keeps the entries for which keep(entry) is true; keep sees the entries in list order.
    template <typename Keep>
    void retain(Keep keep) {
        QStringList kept;
        for (const QString& entry : std::as_const(entries_)) {
            if (keep(entry)) kept.append(entry);
        }
        entries_ = std::move(kept);
    }
    void clear() { entries_.clear(); }

    int count() const { return static_cast<int>(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    const QString& at(int index) const { return entries_.at(index); }
    const QStringList& entries() const { return entries_; }

    bool operator==(const JukeboxList&) const = default;

private:
    QStringList entries_;
};

}  // namespace platterix
