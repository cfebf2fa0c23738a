/*
 * Classifies a jukebox list entry by probing for a normal file at its playlist path; text without
 * "*" is never probed, and a failed probe gives CannotProbe.
 */
#include "entry_check.h"

#include "jukebox_list.h"
#include "platform/file_system.h"

namespace platterix {

EntryCheck CheckEntry(const QString& entry, const FileSystem& fs) {
    if (!entry.contains(u'*')) return EntryCheck::NotAnEntry;
    switch (fs.findNormalFile(PathOf(entry)).probe) {
        case FileSystem::Probe::Found:
            return EntryCheck::Present;
        case FileSystem::Probe::Missing:
            return EntryCheck::Missing;
        case FileSystem::Probe::Failed:
            break;
    }
    return EntryCheck::CannotProbe;
}

}  // namespace platterix
