#pragma once

#include <QPointF>

#include <algorithm>

namespace platterix {

// What one finger did on the album wall, from its first touch to its lift.
enum class TouchGesture {
    None,           // nothing to act on (a drag that was no swipe, or a long press already acted)
    Tap,            // a short touch that stayed in place: a click
    LongPress,      // held in place long enough: a right click
    SwipeForward,   // moved leftwards across the wall: the next page
    SwipeBackward,  // moved rightwards: the previous page
};

struct TouchThresholds {
    double slopPixels = 12;    // a finger moving less than this stays in place
    double swipePixels = 60;   // a sideways move at least this long turns a page
    qint64 longPressMs = 600;  // held in place this long is a long press
};

// Follows one touch point. Plain logic: the window feeds it positions and times.
class TouchTracker {
public:
    explicit TouchTracker(TouchThresholds thresholds = {}) : thresholds_(thresholds) {}

    void begin(QPointF at, qint64 ms);
    void move(QPointF at);
    // While the finger is down: true once, at the first call after it has been held in place
    // long enough; the lift then reports None.
    bool takeLongPress(qint64 ms);
    TouchGesture end(QPointF at, qint64 ms);

    bool isDown() const { return down_; }
    QPointF start() const { return start_; }
    // How long the long press still has to wait, from `ms`; 0 once it is due.
    qint64 untilLongPress(qint64 ms) const {
        return std::max<qint64>(0, startMs_ + thresholds_.longPressMs - ms);
    }

private:
    TouchThresholds thresholds_;
    bool down_ = false;
    bool moved_ = false;
    bool longPressTaken_ = false;
    QPointF start_;
    qint64 startMs_ = 0;
};

}  // namespace platterix
