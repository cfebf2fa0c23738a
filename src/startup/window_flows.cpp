// The flows that cross windows: each runs here, on the windows' named operations, so that
// no window calls another.
#include "platterix_app.h"

#include "catalogue/playlist_loader.h"
#include "collection_window/player_window.h"
#include "collection_window/write_report.h"
#include "jukebox_screen/jukebox_window.h"
#include "taskbar_proxy.h"

namespace platterix {

void PlatterixApp::connectPlayerWindow() {
    PlayerWindow& player = *player_;
    // Direct connections: RELOAD runs to its end inside the button's click.
    QObject::connect(&player, &PlayerWindow::reloadRequested, &player, [this] { reload(); });
    QObject::connect(&player, &PlayerWindow::modeSwitched, &player,
                     [this] { layOutScreenForMode(); });
    QObject::connect(&player, &PlayerWindow::playlistListFocused, &player, [this] {
        if (screen_) screen_->restoreMediaLeft();
    });
    QObject::connect(&player, &PlayerWindow::closed, &player, [this] { unloadAll(); });
    player.setScreenPlayer(
        [this]() -> MediaPlayer* { return screen_ ? &screen_->mediaPlayer() : nullptr; });
    player.setCloseGuard([this] { return screenLocked(); });
}

// RELOAD: the jukebox list becomes the Catalogue, in one pass. The pass never returns to the
// event loop; the only nested handlers are those its own steps raise (the page scroll bar's
// changes and the task-bar window's activation).
void PlatterixApp::reload() {
    player_->beginReload();
    JukeboxWindow& jukebox = screen();
    jukebox.stopPlayer();
    jukebox.resetForReload();
    proxy_->hideFromTaskbar();
    player_->focusSink();

    Catalogue& catalogue = context_.catalogue;
    LoadCatalogue(context_.settings.jukeboxList, catalogue, context_.fs,
                  [this](int album) { player_->showReloadProgress(album); }, &context_.search);
    jukebox.setPageRange(PageCount(catalogue.AlbumCount));
    const bool anyAlbum = !catalogue.AlbumPaths[1].isEmpty();
    if (anyAlbum) jukebox.pages().FillAlbumPage(1);
    player_->showReloadProgress(1);
    context_.markers.ProxyReadiness = StartupMarkers::kProxyReady;
    if (anyAlbum) {
        proxy_->showInTaskbar();
        proxy_->Form_Activate();
    }
    jukebox.pages().hideTitlesWithoutPicture();
    jukebox.focusSink();
    ReportSettingsWrite(context_.notices, context_.fs, WriteSettings(context_.fs, context_.settings));
    player_->endReload();
}

// After a mode switch the screen, when it is laid out on the display, lays itself out again
// for the new mode.
void PlatterixApp::layOutScreenForMode() {
    JukeboxWindow& jukebox = screen();
    if (jukebox.twipsRect().left < 100) {
        const JukeboxWindow::SavedLayout& saved = jukebox.savedLayout();
        jukebox.Move(0, 0, saved.SavedScreenWidth, saved.SavedScreenHeight + 10);
    }
}

// The task-bar window was clicked: the screen's timers go on and the screen comes forward.
void PlatterixApp::bringScreenBack() {
    JukeboxWindow& jukebox = screen();
    jukebox.resumeTimers();
    jukebox.comeForward();
}

}  // namespace platterix
