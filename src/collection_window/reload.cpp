// RELOAD as the Player window sees it. The whole pass (the jukebox list becoming the
// Catalogue, the screen's first page, the task-bar window) belongs to the program's owner
// of the flows between windows; it runs inside the button's click.
#include "player_window.h"
#include "settings/drive_letter_memory.h"
#include "context/jukebox_context.h"

#include <QProgressBar>

namespace platterix {

namespace {

// The progress bar is the only feedback during a long reload; it repaints at most this
// often (ms), as each repaint costs a few milliseconds of the reload.
constexpr qint64 kProgressRepaintMs = 100;

}  // namespace

void PlayerWindow::Command5_Click() {
    emit reloadRequested();
}

void PlayerWindow::beginReload() {
    browser_.setEnabled(BrowserButton::Command5, false);
    // A volume plugged in since (say one that mounts a while after log-in) loads now.
    browser_.refreshDrives(RememberedDriveMap(context_.config));
    showBrowser();
    sinceProgressRepaint_.start();
}

void PlayerWindow::showReloadProgress(int album) {
    ProgressBar1->setValue(album);
    if (sinceProgressRepaint_.elapsed() >= kProgressRepaintMs) {
        ProgressBar1->repaint();
        sinceProgressRepaint_.restart();
    }
}

void PlayerWindow::endReload() {
    browser_.enableJukeboxButtons();
    browser_.setEnabled(BrowserButton::Command5, true);
    showBrowser();
}

}  // namespace platterix
