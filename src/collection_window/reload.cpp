// RELOAD: the jukebox list becomes the Catalogue, in one pass inside the button's click. The
// pass never returns to the event loop; the only nested handlers are those its own steps
// raise (the page scroll bar's changes and the proxy's activation).
#include "catalogue/playlist_loader.h"
#include "jukebox_screen/jukebox_window.h"
#include "player_window.h"
#include "startup/jukebox_context.h"
#include "startup/platterix_app.h"
#include "startup/taskbar_proxy.h"
#include "write_report.h"

#include <QProgressBar>

namespace platterix {

namespace {

// The progress bar repaints every so many Albums: the only feedback during a long reload.
constexpr int kProgressRepaintEvery = 16;

}  // namespace

void PlayerWindow::Command5_Click() {
    browser_.setEnabled(BrowserButton::Command5, false);
    showBrowser();
    JukeboxWindow& screen = app_.screen();
    screen.stopPlayer();
    screen.resetForReload();
    app_.proxy().hideFromTaskbar();
    focusSink();

    Catalogue& catalogue = context_.catalogue;
    LoadCatalogue(context_.settings.jukeboxList, catalogue, context_.fs, [this](int album) {
        ProgressBar1->setValue(album);
        if (album % kProgressRepaintEvery == 0) ProgressBar1->repaint();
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
