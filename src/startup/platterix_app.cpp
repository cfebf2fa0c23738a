/*
 * Owns the program's context and windows and runs the start-up hand-over. The constructor makes
 * the splash, the Player window and the task-bar proxy; the jukebox screen, with its playback and
 * phone services, is made only when screen() is first called, which the splash's timer step does.
 * The splash deletes itself on close and is held through a QPointer, so each use checks it first.
 */
#include "platterix_app.h"

#include "collection_window/player_window.h"
#include "jukebox_screen/jukebox_window.h"
#include "platform/plain_text.h"
#include "platform/media_player.h"
#include "phone_service.h"
#include "playback_services.h"
#include "sound_output_notice.h"
#include "splash_window.h"
#include "taskbar_proxy.h"

#include <QCoreApplication>

namespace platterix {

PlatterixApp::PlatterixApp(WindowManager& windowManager) : context_(windowManager) {
    // A mistyped drive map must not pass unnoticed (standard error and the Player window).
    context_.notices.raise(NoticeTopic::DriveMap,
                           DriveMap::malformedItemsNotice(DriveMap::malformedEnvironmentItems()));
    // The splash gets two callbacks into this object: its timer step, which builds and shows the
    // main windows, and its close step.
    splash_ = new SplashWindow([this] { splashTimerStep(); }, [this] { splashCloseStep(); });
    // The splash frees itself when closed, after which the QPointer splash_ reads null.
    splash_->setAttribute(Qt::WA_DeleteOnClose);
    player_ = std::make_unique<PlayerWindow>(context_);
    connectPlayerWindow();
    proxy_ = std::make_unique<TaskbarProxy>(context_, [this] { bringScreenBack(); });
}

PlatterixApp::~PlatterixApp() {
    services_.reset();
    delete splash_.data();
    proxy_.reset();
    screen_.reset();
    player_.reset();
}

void PlatterixApp::start() {
    if (splash_) splash_->show();
}

JukeboxWindow& PlatterixApp::screen() {
    // The screen and both services are made together, once; the services take the screen and the
    // Player window, so they follow the screen.
    if (!screen_) {
        screen_ = std::make_unique<JukeboxWindow>(context_);
        ShowSoundOutputNotices(screen_->mediaPlayer(), context_.notices);
        // Direct connections: each takes effect before the screen's step goes on.
        JukeboxWindow* jukebox = screen_.get();
        QObject::connect(
            jukebox, &JukeboxWindow::managerFontsChanged, jukebox,
            [this](const ManagerFontSizes& sizes) {
                player_->applyManagerFonts(sizes.listsAndButtons, sizes.labels);
            },
            Qt::DirectConnection);
        QObject::connect(
            jukebox, &JukeboxWindow::taskbarCaptionChanged, jukebox,
            [this](const QString& caption) { proxy_->setWindowTitle(PlainWindowTitle(caption)); },
            Qt::DirectConnection);
        QObject::connect(
            jukebox, &JukeboxWindow::playerFocusWanted, jukebox,
            [this] {
                // A minimised Player window is left as it is.
                if (!player_->isMinimized()) player_->activateWindow();
            },
            Qt::DirectConnection);
        services_ = std::make_unique<PlaybackServices>(context_, *jukebox, *player_,
                                                       [this] { return screenLocked(); });
        phones_ = std::make_unique<PhoneService>(context_, *jukebox, *player_);
    }
    return *screen_;
}

bool PlatterixApp::screenLocked() const {
    // False before the screen exists.
    return screen_ && (screen_->locked() || screen_->puttingAway());
}

void PlatterixApp::splashTimerStep() {
    context_.markers.SplashClosed = kSplashHandingOver;
    JukeboxWindow& jukebox = screen();
    jukebox.Form_Resize();  // shown: parked off-screen while the screen is held
    jukebox.stopTimers();
    jukebox.releaseScreen();
    player_->showWindow();  // parked while the splash hands over
    // Closing deletes the splash, leaving splash_ null for later checks.
    if (splash_) splash_->close();
}

void PlatterixApp::splashCloseStep() {
    context_.markers.SplashClosed = kSplashClosed;
    player_->Move(10001, 10, 10, 10);
}

void PlatterixApp::bringForward() {
    QWidget* front = player_.get();
    // The screen comes forward only when loaded, placed on screen and visible; otherwise the
    // Player window does.
    if (screen_ && screen_->isOnScreen() && screen_->isVisible()) front = screen_.get();
    if (front->isMinimized()) front->showNormal();
    front->raise();
    front->activateWindow();
}

void PlatterixApp::unloadAll() {
    proxy_->close();
    if (screen_) screen_->close();
    if (splash_) splash_->close();
    // The event loop ends once the close requests are made; the Player window is not closed here.
    QCoreApplication::exit(0);
}

}  // namespace platterix
