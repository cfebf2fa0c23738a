// lock-probe: looks at a locked jukebox screen from outside, as another program on the same X
// server would: does anyone still hold the keyboard and the pointer, does the program answer,
// is the screen (or its password prompt) where a locked screen must be, is every monitor
// covered. It also breaks the lock from outside and plays a notification bubble.
//
//   lock-probe grab                       0 when the keyboard and the pointer are both held
//   lock-probe alive WINDOW [SECONDS]     0 when the program of WINDOW answers a ping
//   lock-probe held SCREEN X Y W H [SECONDS]
//       waits for the window manager and the program to have handled what came before, then
//       until the lock stands (0) or SECONDS pass (1, with the reason): the program answers,
//       SCREEN is shown exactly over X Y W H, the front window (the password prompt when one
//       is up, else SCREEN) is on the desktop in view, on top and focused, and both grabs are
//       held
//   lock-probe covered SCREEN X Y W H     0 when the topmost window over that rectangle is a
//                                         window of SCREEN's program that covers all of it
//   lock-probe steal WINDOW SECONDS       unmaps WINDOW (0: none), takes both grabs as soon
//                                         as they are free, holds them SECONDS, lets go
//   lock-probe bubble X Y W H             shows an override-redirect window there until its
//                                         standard input ends; 1 when a click or key reached it
//   lock-probe window NAME [SECONDS]      waits until a shown window of the window manager's
//                                         is named NAME (a final * matches any end), prints it
//   lock-probe no-window NAME [SECONDS]   waits until no shown window is named NAME
//   lock-probe sync                       one round trip through the window manager
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t* c = nullptr;
xcb_window_t root = 0;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

xcb_atom_t Atom(const char* name) {
    auto reply = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> Property32(xcb_window_t window, const char* name) {
    auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(name), XCB_ATOM_ANY, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

std::string Name(xcb_window_t window) {
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        auto reply = Own(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, Atom(property), XCB_ATOM_ANY, 0, 256), nullptr));
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0) {
            return {static_cast<const char*>(xcb_get_property_value(reply.get())),
                    static_cast<size_t>(xcb_get_property_value_length(reply.get()))};
        }
    }
    return "window " + std::to_string(window);
}

bool Viewable(xcb_window_t window) {
    auto reply = Own(xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
    bool contains(const Rect& r) const {
        return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h;
    }
    bool intersects(const Rect& r) const {
        return r.x < x + w && x < r.x + r.w && r.y < y + h && y < r.y + r.h;
    }
    std::string text() const {
        return std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
               std::to_string(y);
    }
};

std::optional<Rect> Geometry(xcb_window_t window) {
    auto geometry = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    auto at = Own(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!geometry || !at) return std::nullopt;
    return Rect{at->dst_x, at->dst_y, geometry->width, geometry->height};
}

// Waits up to `limit` for an event that `wanted` accepts; other events are dropped.
template <typename Wanted>
bool AwaitEvent(Clock::duration limit, Wanted wanted) {
    const Clock::time_point end = Clock::now() + limit;
    xcb_flush(c);
    while (true) {
        while (auto event = Own(xcb_poll_for_event(c))) {
            if (wanted(event.get())) return true;
        }
        if (xcb_connection_has_error(c)) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

void SendClientMessage(xcb_window_t to, uint32_t mask, xcb_window_t window, xcb_atom_t type,
                       std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (uint32_t item : data) event.data.data32[i++] = item;
    xcb_send_event(c, 0, to, mask, reinterpret_cast<const char*>(&event));
}

// One round trip through the window manager: it answers a frame-extents request for a window
// of ours only after it has handled every request sent before it.
void SyncWithWindowManager() {
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &mask);
    const xcb_atom_t extents = Atom("_NET_FRAME_EXTENTS");
    SendClientMessage(root,
                      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                      window, Atom("_NET_REQUEST_FRAME_EXTENTS"), {});
    // Without a window manager nobody answers: then there is nothing to wait for.
    AwaitEvent(std::chrono::seconds(1), [&](xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
        return property->window == window && property->atom == extents;
    });
    xcb_destroy_window(c, window);
    xcb_flush(c);
}

// Whether the program of `window` answers a ping within `limit` (its event loop runs).
bool Ping(xcb_window_t window, Clock::duration limit) {
    static uint32_t stamp = 1;
    const uint32_t mine = ++stamp;
    // The answer goes to the root window for those who listen to its structure (Qt) or to
    // its children's (as the window managers' conventions, EWMH, have it).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t ping = Atom("_NET_WM_PING");
    SendClientMessage(window, XCB_EVENT_MASK_NO_EVENT, window, Atom("WM_PROTOCOLS"),
                      {ping, mine, window});
    return AwaitEvent(limit, [&](xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        return message->format == 32 && message->data.data32[0] == ping &&
               message->data.data32[1] == mine;
    });
}

struct Grabs {
    bool keyboardFree = false;
    bool pointerFree = false;
    bool held() const { return !keyboardFree && !pointerFree; }
    std::string text() const {
        if (held()) return "held";
        return std::string(keyboardFree ? "the keyboard" : "") +
               (keyboardFree && pointerFree ? " and " : "") +
               (pointerFree ? "the pointer" : "") + " free";
    }
};

bool GrabKeyboard() {
    auto reply = Own(xcb_grab_keyboard_reply(
        c,
        xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

bool GrabPointer() {
    auto reply = Own(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

// Tries to grab both, as a program that wants them would; what it gets it lets go at once.
Grabs LookAtGrabs() {
    Grabs grabs;
    grabs.keyboardFree = GrabKeyboard();
    if (grabs.keyboardFree) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    grabs.pointerFree = GrabPointer();
    if (grabs.pointerFree) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    return grabs;
}

// The password prompt of the screen's program when one is up, else the screen.
xcb_window_t FrontWindow(xcb_window_t screen) {
    const std::vector<uint32_t> pid = Property32(screen, "_NET_WM_PID");
    for (uint32_t window : Property32(root, "_NET_CLIENT_LIST")) {
        if (window != screen && Name(window) == "Password" && Viewable(window) &&
            Property32(window, "_NET_WM_PID") == pid) {
            return window;
        }
    }
    return screen;
}

// Why the lock does not stand right now; empty when it does.
std::string WhyNotHeld(xcb_window_t screen, const Rect& expected) {
    if (!Viewable(screen)) return "the screen is not shown";
    const std::optional<Rect> at = Geometry(screen);
    if (!at || !(*at == expected)) {
        return "the screen is at " + (at ? at->text() : std::string("no place")) + ", not " +
               expected.text();
    }
    const xcb_window_t front = FrontWindow(screen);
    const std::vector<uint32_t> current = Property32(root, "_NET_CURRENT_DESKTOP");
    const std::vector<uint32_t> desktop = Property32(front, "_NET_WM_DESKTOP");
    if (!current.empty() && !desktop.empty() && desktop[0] != 0xFFFFFFFF &&
        desktop[0] != current[0]) {
        return "another desktop is in view";
    }
    const std::vector<uint32_t> stacking = Property32(root, "_NET_CLIENT_LIST_STACKING");
    if (!stacking.empty() && stacking.back() != front) {
        return "'" + Name(stacking.back()) + "' is on top";
    }
    auto focus = Own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus != front) {
        return "'" + (focus ? Name(focus->focus) : std::string("nothing")) + "' has the focus";
    }
    const Grabs grabs = LookAtGrabs();
    if (!grabs.held()) return grabs.text();
    return {};
}

int Held(xcb_window_t screen, const Rect& expected, double seconds) {
    const auto limit = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(seconds));
    const Clock::time_point end = Clock::now() + limit;
    SyncWithWindowManager();
    // Twice: the second ping is answered only after what the first one came behind was
    // handled by the program's windows.
    for (int i = 0; i < 2; ++i) {
        if (!Ping(screen, limit)) {
            std::printf("the program does not answer\n");
            return 1;
        }
    }
    std::string why;
    while (true) {
        why = WhyNotHeld(screen, expected);
        if (why.empty()) return 0;
        if (Clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("%s\n", why.c_str());
    return 1;
}

std::vector<uint32_t> PidOf(xcb_window_t window) {
    std::vector<uint32_t> pid = Property32(window, "_NET_WM_PID");
    if (!pid.empty()) return pid;
    // A window manager's frame: its client says whose it is.
    auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        pid = Property32(children[i], "_NET_WM_PID");
        if (!pid.empty()) return pid;
    }
    return {};
}

int Covered(xcb_window_t screen, const Rect& area) {
    const std::vector<uint32_t> pid = Property32(screen, "_NET_WM_PID");
    auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree || pid.empty()) return 2;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Children come bottom first.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        const xcb_window_t window = children[i];
        if (!Viewable(window)) continue;
        const std::optional<Rect> at = Geometry(window);
        if (!at || !at->intersects(area)) continue;
        if (PidOf(window) != pid) {
            std::printf("'%s' of another program is on top there\n", Name(window).c_str());
            return 1;
        }
        if (!at->contains(area)) {
            std::printf("the topmost window there covers %s only\n", at->text().c_str());
            return 1;
        }
        return 0;
    }
    std::printf("nothing covers %s\n", area.text().c_str());
    return 1;
}

int Steal(xcb_window_t window, double seconds) {
    if (window) xcb_unmap_window(c, window);
    xcb_flush(c);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
    bool keyboard = false;
    bool pointer = false;
    while (!(keyboard && pointer) && Clock::now() < end) {
        keyboard = keyboard || GrabKeyboard();
        pointer = pointer || GrabPointer();
    }
    if (!(keyboard && pointer)) {
        std::printf("could not take the grabs\n");
        return 1;
    }
    std::printf("stolen\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    return 0;
}

int Bubble(const Rect& at) {
    const xcb_window_t window = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t values[] = {screen->white_pixel, 1,
                               XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS |
                                   XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, static_cast<int16_t>(at.x),
                      static_cast<int16_t>(at.y), static_cast<uint16_t>(at.w),
                      static_cast<uint16_t>(at.h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    xcb_flush(c);
    AwaitEvent(std::chrono::seconds(5), [](xcb_generic_event_t* event) {
        return (event->response_type & 0x7f) == XCB_EXPOSE;
    });
    std::printf("%u\n", window);
    std::fflush(stdout);
    int reached = 0;
    pollfd fds[2] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
    while (true) {
        while (auto event = Own(xcb_poll_for_event(c))) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_BUTTON_PRESS || type == XCB_KEY_PRESS) ++reached;
        }
        poll(fds, 2, 1000);
        if (fds[0].revents) {
            char buffer[64];
            if (read(0, buffer, sizeof buffer) <= 0) break;
        }
    }
    std::printf("%d clicks or keys reached the bubble\n", reached);
    return reached == 0 ? 0 : 1;
}

bool NameMatches(const std::string& name, const std::string& pattern) {
    if (!pattern.empty() && pattern.back() == '*') {
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return name == pattern;
}

// The first shown window of the window manager's named `pattern`; 0 when there is none.
xcb_window_t ShownWindow(const std::string& pattern) {
    for (uint32_t window : Property32(root, "_NET_CLIENT_LIST")) {
        if (Viewable(window) && NameMatches(Name(window), pattern)) return window;
    }
    return 0;
}

int AwaitWindow(const std::string& pattern, bool shown, double seconds) {
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds));
    while (true) {
        const xcb_window_t window = ShownWindow(pattern);
        if (shown && window) {
            std::printf("%u\n", window);
            return 0;
        }
        if (!shown && !window) return 0;
        if (Clock::now() >= end) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: lock-probe grab | alive WINDOW [SECONDS] | held SCREEN X Y W H "
                 "[SECONDS] | covered SCREEN X Y W H | steal WINDOW SECONDS | bubble X Y W H "
                 "| window NAME [SECONDS] | no-window NAME [SECONDS] | sync\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "lock-probe: no X server\n");
        return 2;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::string command = argv[1];
    const auto number = [&](int i) { return std::strtol(argv[i], nullptr, 0); };
    const auto rectAt = [&](int i) {
        return Rect{int(number(i)), int(number(i + 1)), int(number(i + 2)), int(number(i + 3))};
    };
    int status = 0;
    if (command == "grab" && argc == 2) {
        const Grabs grabs = LookAtGrabs();
        std::printf("%s\n", grabs.text().c_str());
        status = grabs.held() ? 0 : 1;
    } else if (command == "alive" && (argc == 3 || argc == 4)) {
        const double seconds = argc == 4 ? std::strtod(argv[3], nullptr) : 5;
        status = Ping(xcb_window_t(number(2)), std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds)))
                     ? 0
                     : 1;
        if (status) std::printf("the program does not answer\n");
    } else if (command == "held" && (argc == 7 || argc == 8)) {
        status = Held(xcb_window_t(number(2)), rectAt(3),
                      argc == 8 ? std::strtod(argv[7], nullptr) : 3);
    } else if (command == "covered" && argc == 7) {
        status = Covered(xcb_window_t(number(2)), rectAt(3));
    } else if (command == "steal" && argc == 4) {
        status = Steal(xcb_window_t(number(2)), std::strtod(argv[3], nullptr));
    } else if (command == "bubble" && argc == 6) {
        status = Bubble(rectAt(2));
    } else if ((command == "window" || command == "no-window") && (argc == 3 || argc == 4)) {
        status = AwaitWindow(argv[2], command == "window",
                             argc == 4 ? std::strtod(argv[3], nullptr) : 5);
    } else if (command == "sync" && argc == 2) {
        SyncWithWindowManager();
    } else {
        status = Usage();
    }
    xcb_disconnect(c);
    return status;
}
