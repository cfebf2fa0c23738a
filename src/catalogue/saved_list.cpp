/*
 * Copies the jukebox list's first 2011 entries behind a "[Songs]" header slot, then writes the
 * header and those entries as records.
 */
#include "saved_list.h"

#include "platform/record_writer.h"

#include <algorithm>

namespace platterix {

void SnapshotJukeboxList(const JukeboxList& list, SavedList& saved) {
    saved.records[0] = QStringLiteral("[Songs]\r");
    saved.entryCount = std::min(list.count(), kMaxSavedEntries);
    for (int k = 1; k <= saved.entryCount; ++k) saved.records[k] = list.at(k - 1) + u'\r';
}

QByteArray SavedListRecords(const SavedList& saved) {
    RecordWriter writer;
    // The bound is inclusive because slot 0 is the header: 3 entries write slots 0 to 3.
    for (int k = 0; k <= saved.entryCount; ++k) writer.write(saved.records[k]);
    return writer.bytes();
}

}  // namespace platterix
