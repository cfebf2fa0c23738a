/*
 * Reads and changes a top-level window's standing with the X server and an EWMH window manager,
 * over the toolkit's own xcb connection. Facts gathers map state, _NET_WM_STATE, desktop, input
 * focus and stacking order into FrontFacts. RequestFront sends pager-sourced client messages to
 * the root window to unshade, move, activate and raise the window, maps it, and flushes. Atom
 * caches interned atoms, and Property32 reads the 32-bit properties both rely on. GrabChanges
 * watches native events for grab and ungrab focus changes without consuming them.
 */
#include "x11_front.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace platterix::x11 {

namespace {

// Source indication of a pager: window managers honour such requests without the
// focus-stealing prevention they apply to applications' own requests.
constexpr quint32 kSourcePager = 2;
// The _NET_WM_DESKTOP value of a window shown on every desktop.
constexpr quint32 kAllDesktops = 0xFFFFFFFF;
// The _NET_WM_STATE action that removes the states listed after it.
constexpr quint32 kRemove = 0;

// Null without a QGuiApplication or off X11, which makes Facts return nothing and RequestFront do
// nothing.
xcb_connection_t* Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// xcb replies are allocated with malloc and must be freed; Owned frees them when they go out of
// scope.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Cached by name for the whole process and never emptied; a failed intern is cached as
// XCB_ATOM_NONE too, so only the first lookup of a name waits for the server.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    static QHash<QByteArray, xcb_atom_t> known;
    const QByteArray key(name);
    if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, key.size(), name), nullptr), &std::free);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    known.insert(key, atom);
    return atom;
}

// A property of 32-bit items (atoms, windows, cardinals); empty when it is not set.
std::vector<quint32> Property32(xcb_connection_t* c, xcb_window_t window, const char* name) {
    // The length argument counts 4-byte units, so at most 4096 items of any type are read; no
    // reply, or a format other than 32, counts as unset.
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, Atom(c, name), XCB_ATOM_ANY, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->format != 32) return {};
    const auto* items = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, hence the division by 4.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<quint32>(items, items + count);
}

bool Contains(const std::vector<quint32>& items, quint32 item) {
    for (quint32 each : items) {
        if (each == item) return true;
    }
    return false;
}

void SendToRoot(xcb_connection_t* c, xcb_window_t window, const char* type,
                std::initializer_list<quint32> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(c, type);
    int i = 0;
    // Items fill data32 in order; the slots after them stay zero.
    for (quint32 item : data) event.data.data32[i++] = item;
    // The substructure masks are what a window manager listens on for client messages to the root.
    xcb_send_event(c, 0, Root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

}  // namespace

std::optional<FrontFacts> Facts(quintptr id) {
    xcb_connection_t* c = Connection();
    // An id of 0 means the window has no native window yet.
    if (!c || id == 0) return std::nullopt;
    const auto window = static_cast<xcb_window_t>(id);
    const xcb_window_t root = Root(c);
    FrontFacts facts;

    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr),
        &std::free);
    // A missing reply counts as not viewable.
    facts.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;

    const std::vector<quint32> states = Property32(c, window, "_NET_WM_STATE");
    facts.shadedOrHidden = Contains(states, Atom(c, "_NET_WM_STATE_SHADED")) ||
                           Contains(states, Atom(c, "_NET_WM_STATE_HIDDEN"));

    // Without desktops (no window manager, or one without them) every window is on the one
    // in view.
    const std::vector<quint32> current = Property32(c, root, "_NET_CURRENT_DESKTOP");
    const std::vector<quint32> desktop = Property32(c, window, "_NET_WM_DESKTOP");
    // A missing property on either side counts as on the current desktop, and so does
    // kAllDesktops; current 1 with desktop 0 gives false.
    facts.onCurrentDesktop = current.empty() || desktop.empty() || desktop[0] == kAllDesktops ||
                             desktop[0] == current[0];

    const Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    // Only the window itself counts; focus on one of its child windows reads as not focused.
    facts.focused = focus && focus->focus == window;

    const std::vector<quint32> stacking = Property32(c, root, "_NET_CLIENT_LIST_STACKING");
    // The stacking list runs bottom to top, so its last entry is the topmost client; an empty list
    // counts as on top.
    facts.onTop = stacking.empty() || stacking.back() == window;
    return facts;
}

void RequestFront(quintptr id) {
    xcb_connection_t* c = Connection();
    if (!c || id == 0) return;
    const auto window = static_cast<xcb_window_t>(id);
    SendToRoot(c, window, "_NET_WM_STATE",
               {kRemove, Atom(c, "_NET_WM_STATE_SHADED"), Atom(c, "_NET_WM_STATE_HIDDEN"),
                kSourcePager, 0});
    const std::vector<quint32> current = Property32(c, Root(c), "_NET_CURRENT_DESKTOP");
    const std::vector<quint32> desktop = Property32(c, window, "_NET_WM_DESKTOP");
    // The same rule as in Facts: the window is moved only when both desktops are known, they
    // differ, and it is not on all of them.
    if (!current.empty() && !desktop.empty() && desktop[0] != kAllDesktops &&
        desktop[0] != current[0]) {
        SendToRoot(c, window, "_NET_WM_DESKTOP", {current[0], kSourcePager});
    }
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr),
        &std::free);
    if (attributes && attributes->map_state == XCB_MAP_STATE_UNVIEWABLE) {
        // Mapped, but a window around it (the window manager's frame) was unmapped by
        // someone: withdrawn and mapped again, it gets a new frame that shows.
        xcb_unmap_window(c, window);
        // A synthetic UnmapNotify sent to the root is how the window manager is told that the
        // window is withdrawn.
        xcb_unmap_notify_event_t withdrawn{};
        withdrawn.response_type = XCB_UNMAP_NOTIFY;
        withdrawn.event = Root(c);
        withdrawn.window = window;
        xcb_send_event(c, 0, Root(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&withdrawn));
    }
    // A minimised window is restored by mapping it again.
    xcb_map_window(c, window);
    // No user event is at hand, so the current time stands as the timestamp; the last slot, the
    // requester's active window, is left 0.
    SendToRoot(c, window, "_NET_ACTIVE_WINDOW", {kSourcePager, XCB_CURRENT_TIME, 0});
    const quint32 above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // The requests above are only buffered until this flush; Facts needs none, as waiting for each
    // reply sends them.
    xcb_flush(c);
}

GrabChanges::GrabChanges(std::function<void()> changed) : changed_(std::move(changed)) {
    // Without an application instance nothing is installed, and the destructor removes nothing
    // either.
    if (QCoreApplication::instance()) QCoreApplication::instance()->installNativeEventFilter(this);
}

GrabChanges::~GrabChanges() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool GrabChanges::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent through SendEvent; masking it lets those focus events count
    // too.
    const int type = event->response_type & ~0x80;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT) return false;
    const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    // Ordinary focus moves are ignored; only the grab and ungrab modes call changed_.
    if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB) changed_();
    return false;  // the toolkit handles the event as ever
}

}  // namespace platterix::x11
