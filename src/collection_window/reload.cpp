// RELOAD: the jukebox list becomes the Catalogue, in one pass inside the button's click. The
// pass never returns to the event loop; the only nested handlers are those its own steps
// raise (the page scroll bar's changes and the proxy's activation).
#include "catalogue/playlist_loader.h"
#include "jukebox_screen/jukebox_window.h"
#include "player_window.h"
#include "settings/drive_letter_memory.h"
#include "startup/jukebox_context.h"
#include "startup/platterix_app.h"
#include "startup/taskbar_proxy.h"
#include "write_report.h"

#include <QProgressBar>
#include <QElapsedTimer>

namespace platterix {

namespace {

// The progress bar is the only feedback during a long reload; it repaints at most this
// often (ms), as each repaint costs a few milliseconds of the reload.
constexpr qint64 kProgressRepaintMs = 100;

}  // namespace

void PlayerWindow::Command5_Click() {
    browser_.setEnabled(BrowserButton::Command5, false);
    // A volume plugged in since (say one that mounts a while after log-in) loads now.
    browser_.refreshDrives(RememberedDriveMap(context_.config));
    showBrowser();
    JukeboxWindow& screen = app_.screen();
    screen.stopPlayer();
    screen.resetForReload();
    app_.proxy().hideFromTaskbar();
    focusSink();

    Catalogue& catalogue = context_.catalogue;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    LoadCatalogue(context_.settings.jukeboxList, catalogue, context_.fs, [&](int album) {
        ProgressBar1->setValue(album);
        if (sinceRepaint.elapsed() >= kProgressRepaintMs) {
            ProgressBar1->repaint();
            sinceRepaint.restart();
        }
    });
    screen.setPageRange(PageCount(catalogue.AlbumCount));
    const bool anyAlbum = !catalogue.AlbumPaths[1].isEmpty();
    if (anyAlbum) screen.pages().FillAlbumPage(1);
    ProgressBar1->setValue(1);
    context_.markers.ProxyReadiness = StartupMarkers::kProxyReady;
    if (anyAlbum) {
        app_.proxy().showInTaskbar();
        app_.proxy().Form_Activate();
    }
    browser_.enableJukeboxButtons();
    screen.pages().hideTitlesWithoutPicture();
    screen.focusSink();
    ReportSettingsWrite(context_.notices, context_.fs, WriteSettings(context_.fs, context_.settings));
    browser_.setEnabled(BrowserButton::Command5, true);
    showBrowser();
}

}  // namespace platterix
