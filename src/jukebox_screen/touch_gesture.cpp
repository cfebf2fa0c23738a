/*
 * Turns one finger's touch into a gesture. begin records where and when, move marks the touch as
 * moved once it leaves the slop circle, takeLongPress reports an in-place hold once, and end
 * classifies the lift.
 */
#include "jukebox_screen/touch_gesture.h"

#include <cmath>

namespace platterix {

void TouchTracker::begin(QPointF at, qint64 ms) {
    down_ = true;
    moved_ = false;
    longPressTaken_ = false;
    start_ = at;
    startMs_ = ms;
}

void TouchTracker::move(QPointF at) {
    if (!down_) return;
    const QPointF d = at - start_;
    // moved_ is never reset before the next begin, so a finger that strays and comes back still
    // counts as moved.
    if (std::hypot(d.x(), d.y()) > thresholds_.slopPixels) moved_ = true;
}

bool TouchTracker::takeLongPress(qint64 ms) {
    if (!down_ || moved_ || longPressTaken_) return false;
    if (ms - startMs_ < thresholds_.longPressMs) return false;
    longPressTaken_ = true;
    return true;
}

TouchGesture TouchTracker::end(QPointF at, qint64 ms) {
    if (!down_) return TouchGesture::None;
    move(at);
    down_ = false;
    // Example: 80 px across and 30 px down is a swipe, but 80 across and 45 down is not, because
    // 80 is not more than 90.
    const QPointF d = at - start_;
    // Mostly sideways and far enough: a swipe, whatever the time it took.
    if (std::abs(d.x()) >= thresholds_.swipePixels && std::abs(d.x()) > 2 * std::abs(d.y()))
        return d.x() < 0 ? TouchGesture::SwipeForward : TouchGesture::SwipeBackward;
    // A long press already reported through takeLongPress lifts as None, so it never also counts
    // as a tap.
    if (moved_ || longPressTaken_) return TouchGesture::None;
    return ms - startMs_ >= thresholds_.longPressMs ? TouchGesture::LongPress : TouchGesture::Tap;
}

}  // namespace platterix
