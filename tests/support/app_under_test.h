#pragma once

#include "modal.h"
#include "recording_window_manager.h"
#include "startup/platterix_app.h"
#include "startup/splash_window.h"
#include "temp_drives.h"

#include <QCoreApplication>

#include <memory>

namespace platterix::testing {

// The whole program on temporary drives, for window tests: made fresh for each test.
class AppUnderTest {
public:
    void reset() {
        CancelModalAnswers();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drives = std::make_unique<TempDrives>();
        windows = std::make_unique<RecordingWindowManager>();
    }
    void clear() {
        CancelModalAnswers();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drives.reset();
    }

    // Loads the program (settings read, nothing shown).
    PlatterixApp& load() {
        app.reset();
        app = std::make_unique<PlatterixApp>(*windows);
        return *app;
    }
    // Loads it and runs the start-up to its end: the Player window shown, the jukebox screen
    // loaded and parked.
    PlatterixApp& start() {
        load();
        app->start();
        app->splash()->Timer1_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return *app;
    }

    std::unique_ptr<TempDrives> drives;
    std::unique_ptr<RecordingWindowManager> windows;
    std::unique_ptr<PlatterixApp> app;
};

}  // namespace platterix::testing
