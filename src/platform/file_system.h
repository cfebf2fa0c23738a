#pragma once

#include "drive_map.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <array>
#include <memory>
#include <optional>

namespace platterix {

// The jukebox's view of the file system. Paths keep the drive-letter form of the stored
// files ("c:\music\Rock.m3u"); only this class turns them into native paths.
//
// Each path component is matched exactly first and, when absent, without regard to letter
// case (the first match in name order), so lookups behave as on a case-insensitive file
// system and report names as they are stored. "." and ".." are applied to the text and
// never leave the drive. Trailing blanks of a path are ignored.
class FileSystem {
public:
    // What a lookup found. Failed means the path could not be probed: no such drive, a drive
    // that is not ready, a name the file system refuses, or no permission to look.
    enum class Probe { Found, Missing, Failed };

    struct Lookup {
        Probe probe = Probe::Failed;
        QString native;      // the native path, when the path maps onto a drive
        QString storedName;  // the last component as stored, when found
        mode_t mode = 0;     // file type and permissions, when found
        bool isFolder() const;
        bool isNormalFile() const;  // a regular file whose name does not begin with "."
    };

    // `workingFolder` (native) gives the current drive and that drive's current folder.
    explicit FileSystem(DriveMap map, const QString& workingFolder = QString());
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    const DriveMap& driveMap() const { return map_; }

    Lookup lookup(const QString& path) const;

    // Found only for a normal file: hidden files, folders, sockets and devices count as
    // missing. This is the directory lookup of the playlists, pictures and settings.
    Lookup findNormalFile(const QString& path) const;
    bool isNormalFile(const QString& path) const;
    bool isFolder(const QString& path) const;

    std::optional<QString> toNative(const QString& path) const;
    // The drive form of a native path, by the drive with the longest matching root.
    std::optional<QString> fromNative(const QString& nativePath) const;

    // Names of the normal files in a folder that match a pattern such as "*.m3u", letter
    // case ignored, sorted without regard to letter case.
    QStringList listNormalFiles(const QString& folder, const QString& pattern) const;
    // Names of the subfolders that are not hidden, sorted without regard to letter case.
    QStringList listFolders(const QString& folder) const;

    // The drive form of an existing folder, with its names as stored and without a final
    // "\" (except for a drive's root, "c:\"); nothing when the path names no folder.
    std::optional<QString> folderForm(const QString& path) const;

    // Takes a new drive map (drives connected or removed since); each drive that stays keeps
    // its current folder.
    void setDriveMap(DriveMap map);

    QChar currentDrive() const { return currentDrive_; }
    // The drive's current folder in drive form, ending with "\" ("c:\" for the root).
    QString currentFolder(QChar drive) const;
    // Makes an existing folder the current folder of its drive (the current drive stays).
    bool setCurrentFolder(const QString& folder);
    bool isDriveReady(QChar drive) const { return map_.isReady(drive); }
    // The drive a path is on (its own, else the current drive); nothing for a path that
    // cannot be mapped.
    std::optional<QChar> driveOf(const QString& path) const;
    // A path on a drive of the map that is not ready (a volume not mounted, a root that
    // cannot be read): nothing can be said about its files.
    bool isOnDriveNotReady(const QString& path) const;

    // Opens a normal file for reading, or returns null. Never blocks on special files.
    std::unique_ptr<QFile> openForReading(const QString& path) const;

    // Writes a whole file atomically (see ReplaceFileAtomically); an existing file of the
    // same name in another letter case is replaced under its stored name.
    bool replaceFile(const QString& path, const QByteArray& bytes,
                     std::optional<mode_t> mode = std::nullopt) const;

    // While the returned object lives, folder listings made for case-insensitive lookups
    // are kept, so a reload pass lists each folder once. Nothing survives the scope.
    class ListingCacheScope {
    public:
        explicit ListingCacheScope(const FileSystem& fs);
        ~ListingCacheScope();
        ListingCacheScope(const ListingCacheScope&) = delete;
        ListingCacheScope& operator=(const ListingCacheScope&) = delete;

    private:
        const FileSystem& fs_;
        bool owner_;
    };

private:
    struct Listing;
    struct ListingCache;
    struct Parsed {
        QChar drive;
        QStringList components;
    };

    std::optional<Parsed> parse(const QString& path) const;
    // The stored components of a found path below its drive's root.
    QStringList storedComponents(const Parsed& parsed, const Lookup& found) const;
    Lookup resolve(const Parsed& parsed) const;
    // The name as stored: the exact name, else the first match without regard to case.
    static std::optional<QString> matchInFolder(const Listing& names, const QString& name);
    // Resolves the components through the kept listings (no stat for names whose type the
    // listing tells), starting below the deepest folder already known.
    Lookup resolveInListings(const QString& root, const QStringList& components) const;
    // One component below a folder found (or not) before; `inRoot` when that folder is the
    // drive's root.
    Lookup resolveStep(const Lookup& parent, const QString& wanted, bool inRoot) const;
    std::shared_ptr<const Listing> listing(const QString& nativeFolder) const;

    DriveMap map_;
    QChar currentDrive_;
    std::array<QStringList, 26> currentFolders_;  // components per drive letter
    mutable std::unique_ptr<ListingCache> cache_;
};

}  // namespace platterix
