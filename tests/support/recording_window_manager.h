#pragma once

#include "platform/window_manager.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace platterix::testing {

// Does what the real window manager calls do, and records them: "topmost <title>".
class RecordingWindowManager : public QtWindowManager {
public:
    void makeTopmost(QWidget& window) override {
        calls.append(QStringLiteral("topmost ") + window.windowTitle());
        QtWindowManager::makeTopmost(window);
    }
    QStringList calls;
};

}  // namespace platterix::testing
