#pragma once

#include <QWidget>

#include <functional>

namespace platterix {

struct JukeboxContext;

// The task-bar proxy (`ACCESO`): a window the desktop's task bar lists for the borderless
// jukebox screen, kept minimised and out of sight. Its activation brings the screen forward
// (through bringScreenBack, once RELOAD has made the proxy ready).
class TaskbarProxy : public QWidget {
    Q_OBJECT
public:
    TaskbarProxy(JukeboxContext& context, std::function<void()> bringScreenBack);

    // Puts the proxy's button in the task bar (minimised) or takes it away.
    void showInTaskbar();
    void hideFromTaskbar();

    void Form_Activate();

protected:
    bool event(QEvent* event) override;

private:
    JukeboxContext& context_;
    std::function<void()> bringScreenBack_;
    bool activating_ = false;
};

}  // namespace platterix
