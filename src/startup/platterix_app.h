#pragma once

#include "context/jukebox_context.h"
#include "splash_window.h"

#include <QPointer>

#include <memory>

namespace platterix {

class JukeboxWindow;
class PlaybackServices;
class PhoneService;
class PlayerWindow;
class TaskbarProxy;

// The program: its shared state and its windows, created in the start-up order. Each window
// exists once for the whole run and is created on first use.
//
// It is also the one owner of the flows that cross windows: the windows only say what the
// person asked for (signals) and offer named operations; the splash hand-over, RELOAD, the
// mode switch's new layout and the task-bar window's return run here (window_flows.cpp).
class PlatterixApp {
public:
    // Loads the splash, whose load step loads the Player window (reading the settings) and
    // the hidden task-bar proxy. Nothing is shown yet.
    explicit PlatterixApp(WindowManager& windowManager);
    ~PlatterixApp();
    PlatterixApp(const PlatterixApp&) = delete;
    PlatterixApp& operator=(const PlatterixApp&) = delete;

    // Shows the splash; after its 2000 ms the main windows follow.
    void start();

    JukeboxContext& context() { return context_; }
    SplashWindow* splash() { return splash_; }
    PlayerWindow& player() { return *player_; }
    JukeboxWindow& screen();                                 // loads it on first use
    JukeboxWindow* loadedScreen() { return screen_.get(); }  // null until then
    TaskbarProxy& proxy() { return *proxy_; }
    // The play history, random play's memory and the desktop's media controls (made with
    // the jukebox screen; null until then).
    PlaybackServices* playbackServices() { return services_.get(); }
    // Requests from phones (made with the jukebox screen; null until then).
    PhoneService* phoneService() { return phones_.get(); }
    // Whether the jukebox screen keeps visitors on it right now (the kiosk lock, or its
    // password prompt).
    bool screenLocked() const;

    // Another start of the program asked for this jukebox: the jukebox screen comes to the
    // front when it is shown, else the Player window (restored if minimised).
    void bringForward();

    // Closing the Player window: the other windows go in their order, then the event loop
    // ends with exit code 0.
    void unloadAll();

private:
    void splashTimerStep();
    void splashCloseStep();

    // The flows between windows (window_flows.cpp).
    void connectPlayerWindow();
    void reload();
    void layOutScreenForMode();
    void bringScreenBack();

    JukeboxContext context_;
    QPointer<SplashWindow> splash_;
    std::unique_ptr<PlayerWindow> player_;
    std::unique_ptr<JukeboxWindow> screen_;
    std::unique_ptr<TaskbarProxy> proxy_;
    std::unique_ptr<PlaybackServices> services_;
    std::unique_ptr<PhoneService> phones_;  // goes first: it uses the screen
};

}  // namespace platterix
