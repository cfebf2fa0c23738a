#pragma once

#include "catalogue/jukebox_list.h"
#include "catalogue/sorted_check_list.h"

#include <QString>

#include <array>

namespace platterix {

class DriveMap;
class FileSystem;

// The seven buttons of the collection-manager window whose enabled state the browser rules.
enum class BrowserButton {
    Command2,  // "Select All" under the playlist list
    Command6,  // "Deselect All" under the playlist list
    Command3,  // ADD
    Command4,  // REMOVE
    Command8,  // "Select All" under the jukebox list
    Command7,  // "Deselect All" under the jukebox list
    Command5,  // RELOAD
};
inline constexpr int kBrowserButtonCount = 7;

enum class CollectionOpen { Loaded, Cancelled, NotACollection, Unreadable };

// The operator's browser: drive list, folder list, the playlist list of the browsed folder,
// the jukebox list, and the enabled state of the buttons. Each handler runs to completion,
// raising the nested events that the window's lists would raise (setting a folder path
// raises Dir1_Change, setting a tick mark raises the list's recount), and each enable rule is
// applied only at the moments it names, so between them a button keeps its state.
class PlaylistBrowser {
public:
    PlaylistBrowser(FileSystem& fs, JukeboxList& jukeboxList);

    // The browser's part of the window's load step, after the settings have been read.
    void load();

    // The folder list's path ("c:\music", or a drive's root "c:\"). Setting a different
    // folder raises Dir1_Change; false when the path names no folder (nothing changes).
    const QString& folderPath() const { return folderPath_; }
    bool setFolderPath(const QString& path);
    // The drive list's drive. Setting a different drive raises Drive1_Change.
    QChar drive() const { return drive_; }
    void setDrive(QChar drive);
    // The drive list's refresh: drives connected or removed since are taken in.
    void refreshDrives(DriveMap map);

    void Dir1_Change();
    void Drive1_Change();
    void Command3_Click();  // ADD
    // Adds playlists (drive-form paths) to the jukebox list as ADD adds the ticked ones; with
    // none, nothing changes.
    void addPlaylists(const QStringList& playlistPaths);
    void Command4_Click();  // REMOVE
    void Command2_Click() { tickAll(playlists_, true); }
    void Command6_Click() { tickAll(playlists_, false); }
    void Command8_Click() { tickAll(jukeboxList_, true); }
    void Command7_Click() { tickAll(jukeboxList_, false); }
    void List1_GotFocus();
    void List2_GotFocus();

    // Tick marks set by the user or by code; a change raises the list's recount.
    void setPlaylistTicked(int index, bool ticked);
    void setJukeboxTicked(int index, bool ticked);

    // Opening a Collection: replaces the jukebox list with the file's entries when its name
    // ends in "ctn", "Ctn" or "CTN" and it can be read whole. The caller shows the message for
    // NotACollection and then, unless the file was Unreadable, calls finishCollectionOpen.
    CollectionOpen loadCollection(const QString& path);
    void finishCollectionOpen();

    const SortedCheckList& playlists() const { return playlists_; }  // List1
    const JukeboxList& jukeboxList() const { return jukeboxList_; }  // List2
    bool isEnabled(BrowserButton button) const { return enabled_[index(button)]; }
    void setEnabled(BrowserButton button, bool enabled) { enabled_[index(button)] = enabled; }
    // RELOAD, Select All and Deselect All of the jukebox list follow whether it is empty.
    void enableJukeboxButtons();

    QString BrowseFolder;  // the scanned folder, always ending with "\"
    QChar FallbackDrive;   // the drive list's drive when the window was loaded
    int TickedEntryCount = 0;

private:
    static int index(BrowserButton button) { return static_cast<int>(button); }
    void List1_ItemCheck();
    void List2_ItemCheck();
    void tickAll(SortedCheckList& list, bool ticked);
    void scan();
    void enablePlaylistButtons();

    FileSystem& fs_;
    JukeboxList& jukeboxList_;
    SortedCheckList playlists_;
    QString folderPath_;
    QChar drive_;
    std::array<bool, kBrowserButtonCount> enabled_;
};

}  // namespace platterix
