#pragma once

#include "jukebox_list.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platterix {

inline constexpr int kSavedListSlots = 2051;  // 0..2050
inline constexpr int kMaxSavedEntries = 2011;

// The jukebox list as file records, as the settings file and Collection files store it:
// slot 0 is "[Songs]" and a carriage return, slot k the k-th entry and a carriage return.
// Slots above the last snapshot's entries keep what an earlier snapshot put there and are
// never written.
struct SavedList {
    std::vector<QString> records = std::vector<QString>(kSavedListSlots);
    int entryCount = 0;  // entries placed by the last snapshot (at most 2011)
};

// Refreshes the snapshot from the jukebox list (its first 2011 entries).
void SnapshotJukeboxList(const JukeboxList& list, SavedList& saved);

// Slot 0 and the entry slots of the last snapshot, each as a record.
QByteArray SavedListRecords(const SavedList& saved);

}  // namespace platterix
