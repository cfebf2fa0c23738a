#pragma once

#include "platform/screen_metrics.h"
#include "screen_state.h"

#include <QTimer>
#include <QWidget>

namespace platterix {

struct JukeboxContext;

// The jukebox screen (`Ocho600g`): a borderless window over the whole display, out of the
// task bar (the task-bar proxy stands in for it). It keeps its place in twips; a place far to
// the right parks it out of sight.
class JukeboxWindow : public QWidget {
    Q_OBJECT
public:
    explicit JukeboxWindow(JukeboxContext& context, QWidget* parent = nullptr);

    ScreenState state;

    // The screen's four timers: marquee, album-view timeout, idle timeout, frame blink.
    QTimer Timer1;
    QTimer Timer2;
    QTimer Timer4;
    QTimer Timer5;
    void stopTimers();
    static void restart(QTimer& timer);

    // Place and size in twips, as the rules read and write them. Move runs the layout pass
    // when the size changes, before it returns.
    const TwipsRect& twipsRect() const { return rect_; }
    void Move(double left, double top, double width, double height);
    bool isOnScreen() const { return rect_.left < 10; }
    void Form_Resize();

    // Values the last layout pass recorded.
    double SavedScreenWidth = 0;
    double SavedScreenHeight = 0;
    float SavedMediaLeft = 0;
    float SavedMediaWidth = 0;

    // Brings the screen back from wherever it was: topmost, laid out at the top-left corner.
    void comeForward();

    // Puts back the start state that a reload owns: nothing queued or playing, page 1, the
    // marquee's product text, timers as after a load.
    void resetForReload();

private:
    void Form_Load();
    void applyPlace();

    JukeboxContext& context_;
    TwipsRect rect_;
};

}  // namespace platterix
