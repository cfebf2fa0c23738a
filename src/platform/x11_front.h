#pragma once

#include <QAbstractNativeEventFilter>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace platterix::x11 {

// What the X server and the window manager say about a top-level window of the program.
struct FrontFacts {
    bool viewable = false;          // mapped, and so are its ancestors
    bool shadedOrHidden = false;    // _NET_WM_STATE_SHADED or _HIDDEN (minimised)
    bool onCurrentDesktop = false;  // on the desktop in view, or on all of them
    bool focused = false;           // holds the X input focus
    bool onTop = false;             // last in the window manager's stacking order
};

inline bool InView(const FrontFacts& facts) {
    return facts.viewable && !facts.shadedOrHidden && facts.onCurrentDesktop;
}

inline bool InFront(const FrontFacts& facts) {
    return InView(facts) && facts.focused && facts.onTop;
}

// The facts about window `id`; nothing when the program does not run on an X server.
std::optional<FrontFacts> Facts(quintptr id);

// Asks the window manager, as a pager would, to unshade and restore window `id`, to bring it
// to the desktop in view, to raise it and to give it the focus. Does nothing off X11.
void RequestFront(quintptr id);

// Tells `changed` whenever the X server reports that a keyboard grab began or ended on a window
// of the program (focus events in the grab or ungrab mode): a grab the program holds may be
// gone. A grab ends without a word to the code that took it when one of the program's own
// popups closes (the toolkit lets go of every grab then), when the grab window is unmapped,
// or when the server lets go of it itself. Installed while it lives; nothing happens off X11.
class GrabChanges : public QAbstractNativeEventFilter {
public:
    explicit GrabChanges(std::function<void()> changed);
    ~GrabChanges() override;
    GrabChanges(const GrabChanges&) = delete;
    GrabChanges& operator=(const GrabChanges&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> changed_;
};

}  // namespace platterix::x11
