#pragma once

#include "platform/window_manager.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace platterix::testing {

// Does what the real window manager calls do, and records them in order: "topmost <title>",
// "suppress <title>" and "allow".
class RecordingWindowManager : public QtWindowManager {
public:
    void makeTopmost(QWidget& window) override {
        calls.append(QStringLiteral("topmost ") + window.windowTitle());
        QtWindowManager::makeTopmost(window);
    }
    void suppressTaskSwitching(QWidget& window) override {
        calls.append(QStringLiteral("suppress ") + window.windowTitle());
        QtWindowManager::suppressTaskSwitching(window);
    }
    void allowTaskSwitching() override {
        calls.append(QStringLiteral("allow"));
        QtWindowManager::allowTaskSwitching();
    }
    QStringList calls;
};

}  // namespace platterix::testing
