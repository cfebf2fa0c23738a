#pragma once

#include "platform/window_manager.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace platterix::testing {

// Does what the real window manager calls do, and records them in order: "topmost <title>",
// "suppress <title>", "allow", "bring back <title>", "display awake" and
// "display may sleep". Where the real platform offers no
// grab (offscreen), the grab is taken to hold as on X11, unless `grabs` says otherwise.
class RecordingWindowManager : public QtWindowManager {
public:
    void makeTopmost(QWidget& window) override {
        calls.append(QStringLiteral("topmost ") + window.windowTitle());
        QtWindowManager::makeTopmost(window);
    }
    GrabResult suppressTaskSwitching(QWidget& window) override {
        calls.append(QStringLiteral("suppress ") + window.windowTitle());
        const GrabResult real = QtWindowManager::suppressTaskSwitching(window);
        return real == GrabResult::Unsupported ? grabs : real;
    }
    void allowTaskSwitching() override {
        calls.append(QStringLiteral("allow"));
        QtWindowManager::allowTaskSwitching();
    }
    void bringBack(QWidget& window) override {
        calls.append(QStringLiteral("bring back ") + window.windowTitle());
        QtWindowManager::bringBack(window);
    }
    void keepDisplayAwake(bool awake) override {
        calls.append(awake ? QStringLiteral("display awake") : QStringLiteral("display may sleep"));
        QtWindowManager::keepDisplayAwake(awake);
    }
    QStringList calls;
    GrabResult grabs = GrabResult::Held;
};

}  // namespace platterix::testing
