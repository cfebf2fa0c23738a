// RELOAD: the jukebox list becomes the Catalogue, in one pass inside the button's click.
#include "catalogue/playlist_loader.h"
#include "jukebox_screen/jukebox_window.h"
#include "player_window.h"
#include "startup/jukebox_context.h"
#include "startup/platterix_app.h"
#include "startup/taskbar_proxy.h"

#include <QProgressBar>

namespace platterix {

namespace {

// The progress bar repaints every so many Albums: the pass does not return to the event
// loop, so this is the only feedback the operator gets.
constexpr int kProgressRepaintEvery = 16;

}  // namespace

void PlayerWindow::Command5_Click() {
    browser_.setEnabled(BrowserButton::Command5, false);
    showBrowser();
    JukeboxWindow& screen = app_.screen();
    screen.resetForReload();
    app_.proxy().hideFromTaskbar();
    focusSink();

    Catalogue& catalogue = context_.catalogue;
    LoadCatalogue(context_.settings.jukeboxList, catalogue, context_.fs, [this](int album) {
        ProgressBar1->setValue(album);
        if (album % kProgressRepaintEvery == 0) ProgressBar1->repaint();
    });
    ProgressBar1->setValue(1);
    context_.markers.ProxyReadiness = StartupMarkers::kProxyReady;
    if (!catalogue.AlbumPaths[1].isEmpty()) {
        app_.proxy().showInTaskbar();
        app_.proxy().Form_Activate();
    }
    browser_.enableJukeboxButtons();
    WriteSettings(context_.fs, context_.settings);
    browser_.setEnabled(BrowserButton::Command5, true);
    showBrowser();
}

}  // namespace platterix
