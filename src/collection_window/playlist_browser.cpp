/*
 * Keeps the state behind the browsing side of the collection-manager window: the current drive and
 * folder, the folder's playlists (List1), the shared jukebox list (List2), and an enabled flag for
 * each button. Changing the folder path or the drive runs the matching handler, which rescans the
 * folder through FileSystem and works out the button states again. Tick changes go through
 * setPlaylistTicked or setJukeboxTicked, so each change recounts the list and enables ADD or
 * REMOVE. load must run before browsing, because it sets the starting folder and records
 * FallbackDrive.
 */
#include "playlist_browser.h"

#include "catalogue/collection_file.h"
#include "catalogue/playlist_header.h"
#include "platform/file_system.h"

#include <algorithm>

namespace platterix {

PlaylistBrowser::PlaylistBrowser(FileSystem& fs, JukeboxList& jukeboxList)
    : fs_(fs), jukeboxList_(jukeboxList) {
    enabled_.fill(true);  // as designed; the load step disables what it must
    drive_ = fs_.currentDrive();
    // The folder path falls back to the drive's root, so drive 'd' gives "d:\", when the file
    // system gives no folder form for its current folder.
    folderPath_ =
        fs_.folderForm(fs_.currentFolder(drive_)).value_or(QString(drive_) + QStringLiteral(":\\"));
}

void PlaylistBrowser::load() {
    // ADD and REMOVE start disabled, and only a recount that finds ticked entries turns them on.
    setEnabled(BrowserButton::Command3, false);
    setEnabled(BrowserButton::Command4, false);
    // The jukebox buttons are worked out here only when the list is empty, which turns them off;
    // otherwise they keep the all-true state from the constructor.
    if (jukeboxList_.isEmpty()) enableJukeboxButtons();
    enablePlaylistButtons();
    fs_.setCurrentFolder(QStringLiteral("c:\\"));
    setFolderPath(QStringLiteral("c:\\"));
    // Recorded from drive_, which still holds the drive the constructor read, not "c".
    FallbackDrive = drive_;
    // setFolderPath may already have raised Dir1_Change and scanned, so clearing first keeps that
    // scan's names from being added twice.
    playlists_.clear();
    scan();
}

bool PlaylistBrowser::setFolderPath(const QString& path) {
    const std::optional<QString> folder = fs_.folderForm(path);
    if (!folder) return false;
    // An equal folder form raises nothing, so setting the folder already shown does not rescan.
    if (*folder != folderPath_) {
        folderPath_ = *folder;
        Dir1_Change();
    }
    return true;
}

void PlaylistBrowser::setDrive(QChar drive) {
    // Letters are compared in lower case, so 'D' and 'd' count as the same drive.
    const QChar letter = drive.toLower();
    if (letter == drive_) return;
    drive_ = letter;
    Drive1_Change();
}

void PlaylistBrowser::refreshDrives(DriveMap map) {
    fs_.setDriveMap(std::move(map));
}

void PlaylistBrowser::Dir1_Change() {
    playlists_.clear();
    scan();
    enablePlaylistButtons();
}

// Lists the playlists of the folder list's folder that pass their header test.
void PlaylistBrowser::scan() {
    // Makes BrowseFolder + name a full path: "c:\music" becomes "c:\music\", while "c:\" stays as
    // it is.
    BrowseFolder = folderPath_.endsWith(u'\\') ? folderPath_ : folderPath_ + u'\\';
    fs_.setCurrentFolder(BrowseFolder);
    for (const QString& name : fs_.listNormalFiles(BrowseFolder, QStringLiteral("*.m3u"))) {
        // An .m3u file is kept only when its first line passes the M3U header test; .pls files are
        // tested on their first two lines.
        if (LooksLikeM3uPlaylist(FirstLines(BrowseFolder + name, 1, fs_).at(0))) playlists_.add(name);
    }
    fs_.setCurrentFolder(BrowseFolder);
    for (const QString& name : fs_.listNormalFiles(BrowseFolder, QStringLiteral("*.pls"))) {
        const QStringList lines = FirstLines(BrowseFolder + name, 2, fs_);
        if (LooksLikePlsPlaylist(lines.at(0), lines.at(1))) playlists_.add(name);
    }
}

void PlaylistBrowser::Drive1_Change() {
    if (setFolderPath(QString(drive_) + u':')) {
        enablePlaylistButtons();
        return;
    }
    // A drive that cannot be read: back to the drive the program started on, silently.
    setDrive(FallbackDrive);
    setFolderPath(QString(drive_) + u':');
}

void PlaylistBrowser::Command3_Click() {
    for (int i = 0; i < playlists_.count(); ++i) {
        // Each entry is made with the scanned folder, so a name keeps the folder it was found in.
        if (playlists_.isTicked(i)) jukeboxList_.add(MakeEntry(playlists_.at(i), BrowseFolder));
    }
    // Each untick goes through setPlaylistTicked and raises a recount, which leaves ADD disabled.
    for (int i = 0; i < playlists_.count(); ++i) setPlaylistTicked(i, false);
    setEnabled(BrowserButton::Command5, true);
    setEnabled(BrowserButton::Command8, true);
    setEnabled(BrowserButton::Command7, true);
}

void PlaylistBrowser::addPlaylists(const QStringList& playlistPaths) {
    if (playlistPaths.isEmpty()) return;
    for (const QString& path : playlistPaths) {
        // The split point is one past the last "\" or "/". For "d:\music\a.m3u" it is 9, which
        // gives the name "a.m3u" and the folder "d:\music\". With no separator both searches give
        // -1, so the name is the whole path and the folder is empty.
        const qsizetype split = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
        jukeboxList_.add(MakeEntry(path.mid(split), path.left(split)));
    }
    setEnabled(BrowserButton::Command5, true);
    setEnabled(BrowserButton::Command8, true);
    setEnabled(BrowserButton::Command7, true);
}

void PlaylistBrowser::Command4_Click() {
    // Removing the first ticked entry and scanning again until none is left comes to this.
    jukeboxList_.removeTicked();
    // REMOVE is disabled outright because no entry stays ticked; the jukebox buttons change only
    // once the list is empty.
    setEnabled(BrowserButton::Command4, false);
    if (jukeboxList_.isEmpty()) enableJukeboxButtons();
}

void PlaylistBrowser::tickAll(SortedCheckList& list, bool ticked) {
    for (int i = 0; i < list.count(); ++i) {
        // The list is told apart by its address, so each change raises the recount of the right
        // list.
        if (&list == &playlists_) {
            setPlaylistTicked(i, ticked);
        } else {
            setJukeboxTicked(i, ticked);
        }
    }
}

void PlaylistBrowser::setPlaylistTicked(int index, bool ticked) {
    // The recount runs only when setTicked returns true.
    if (playlists_.setTicked(index, ticked)) List1_ItemCheck();
}

void PlaylistBrowser::setJukeboxTicked(int index, bool ticked) {
    if (jukeboxList_.setTicked(index, ticked)) List2_ItemCheck();
}

void PlaylistBrowser::List1_ItemCheck() {
    // TickedEntryCount is shared by both lists and holds the count of whichever list recounted
    // last.
    TickedEntryCount = playlists_.tickedCount();
    setEnabled(BrowserButton::Command3, TickedEntryCount != 0);
}

void PlaylistBrowser::List2_ItemCheck() {
    TickedEntryCount = jukeboxList_.tickedCount();
    setEnabled(BrowserButton::Command4, TickedEntryCount != 0);
}

void PlaylistBrowser::List1_GotFocus() {
    enablePlaylistButtons();
}

void PlaylistBrowser::List2_GotFocus() {
    enableJukeboxButtons();
}

void PlaylistBrowser::enablePlaylistButtons() {
    setEnabled(BrowserButton::Command2, !playlists_.isEmpty());
    setEnabled(BrowserButton::Command6, !playlists_.isEmpty());
}

void PlaylistBrowser::enableJukeboxButtons() {
    const bool any = !jukeboxList_.isEmpty();
    setEnabled(BrowserButton::Command5, any);
    setEnabled(BrowserButton::Command8, any);
    setEnabled(BrowserButton::Command7, any);
}

CollectionOpen PlaylistBrowser::loadCollection(const QString& path) {
    // An empty path gives Cancelled, and the name test comes before any read, so neither case
    // touches the jukebox list.
    if (path.isEmpty()) return CollectionOpen::Cancelled;
    if (!IsCollectionName(path)) return CollectionOpen::NotACollection;
    const std::optional<QStringList> entries = ReadCollection(path, fs_);
    if (!entries) return CollectionOpen::Unreadable;
    // The old entries are dropped only after the whole file has been read, so an Unreadable file
    // leaves the list as it was.
    jukeboxList_.clear();
    jukeboxList_.addAll(*entries);
    return CollectionOpen::Loaded;
}

void PlaylistBrowser::finishCollectionOpen() {
    // The jukebox buttons are worked out again only when DropMissingCollectionEntries returns
    // true.
    if (DropMissingCollectionEntries(jukeboxList_, fs_)) enableJukeboxButtons();
}

}  // namespace platterix
