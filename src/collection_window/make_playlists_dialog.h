#pragma once

#include "catalogue/playlist_maker.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace platterix {

class FileSystem;

// Asks for the folder to make playlists in: a folder dialog that starts in c:\ and returns
// the drive form of the folder chosen, or the empty text when cancelled. A folder on none of
// the jukebox's drives is refused with a warning.
QString AskMakePlaylistsFolder(QWidget* parent, const FileSystem& fs);

// Makes the playlists of a folder on a worker thread while showing how far it has got, with
// a Cancel button; closes itself when the run ends. The window stays alive throughout.
class MakePlaylistsDialog : public QDialog {
    Q_OBJECT
public:
    // `folder` in drive form (shown), `nativeFolder` as the maker takes it.
    MakePlaylistsDialog(const QString& folder, const QString& nativeFolder, QWidget* parent);
    ~MakePlaylistsDialog() override;

    // Runs modally until the maker is done or cancelled; the report of what it did.
    PlaylistMakerReport run();

    void reject() override;  // Cancel, Escape and the close box: stop after the current folder

    QLabel* Status = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* Cancel = nullptr;

private:
    void showProgress(const PlaylistMakerProgress& progress);

    QString folder_;
    QString nativeFolder_;
    std::atomic<bool> cancelled_{false};
    QThread* worker_ = nullptr;
    PlaylistMakerReport report_;
};

// The summary shown at the end of a run, in plain text: how many playlists were made, how
// many folders were skipped because they hold a playlist, and what could not be read or
// written, each path in drive form where it has one.
QString MakePlaylistsSummary(const PlaylistMakerReport& report, const FileSystem& fs);

// The drive-form paths of the playlists a run made (those on none of the drives left out).
QStringList MadePlaylistPaths(const PlaylistMakerReport& report, const FileSystem& fs);

struct MakePlaylistsOutcome {
    QStringList made;        // drive-form paths of the playlists made
    bool addToJukebox = false;  // the operator took the offer to add them to the jukebox list
};

// The whole command: asks for the folder, makes the playlists, shows the summary and, when
// playlists were made, offers to add them to the jukebox list.
MakePlaylistsOutcome RunMakePlaylistsCommand(QWidget* parent, const FileSystem& fs);

}  // namespace platterix
