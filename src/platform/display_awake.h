#pragma once

#include <QObject>
#include <QTimer>

namespace platterix {

// Keeps the display from blanking while the jukebox screen shows: through the desktop's
// freedesktop ScreenSaver service (an inhibition, over D-Bus) where there is one, else by
// resetting the X screen saver's idle time every half minute.
class DisplayAwake : public QObject {
    Q_OBJECT
public:
    DisplayAwake();
    ~DisplayAwake() override;

    // Harmless when already in that state.
    void keepAwake();
    void letSleep();
    bool awake() const { return awake_; }

private:
    void resetXScreenSaver();

    QTimer reset_;
    bool awake_ = false;
    quint32 cookie_ = 0;
    bool inhibited_ = false;
};

}  // namespace platterix
