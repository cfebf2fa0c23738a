/*
 * Keeps the display on by one of two means. It asks the desktop's ScreenSaver service for an
 * inhibition over D-Bus when the service answers. Otherwise a timer resets the X screen saver
 * every 30 seconds. keepAwake and letSleep check awake_, so a repeated call does nothing. The
 * destructor calls letSleep, so an inhibition or the timer ends with the object.
 */
#include "display_awake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace platterix {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// The X screen saver blanks after its timeout (ten minutes by default); resetting it well
// within that keeps the display on.
constexpr int kResetMs = 30000;

bool HasScreenSaverService() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(kService).value();
}

}  // namespace

DisplayAwake::DisplayAwake() {
    reset_.setInterval(kResetMs);
    connect(&reset_, &QTimer::timeout, this, &DisplayAwake::resetXScreenSaver);
}

DisplayAwake::~DisplayAwake() {
    letSleep();
}

void DisplayAwake::keepAwake() {
    if (awake_) return;
    awake_ = true;
    // Checked first, so a session without the service goes straight to the X fallback.
    if (HasScreenSaverService()) {
        QDBusInterface saver(kService, kPath, kService);
        const QDBusReply<quint32> reply = saver.call(
            QStringLiteral("Inhibit"), QStringLiteral("Platterix"),
            QStringLiteral("The jukebox screen is showing"));
        if (reply.isValid()) {
            cookie_ = reply.value();
            inhibited_ = true;
            return;
        }
    }
    // Reset once right away, since the timer's first timeout comes only after 30 seconds.
    resetXScreenSaver();
    reset_.start();
}

void DisplayAwake::letSleep() {
    if (!awake_) return;
    awake_ = false;
    reset_.stop();
    if (inhibited_) {
        inhibited_ = false;
        QDBusInterface saver(kService, kPath, kService);
        // The cookie returned by Inhibit names this inhibition. The call does not wait for a
        // reply.
        saver.call(QDBus::NoBlock, QStringLiteral("UnInhibit"), cookie_);
    }
}

void DisplayAwake::resetXScreenSaver() {
    if (!qGuiApp) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;  // no X server: nothing blanks on our account
    xcb_force_screen_saver(x11->connection(), XCB_SCREEN_SAVER_RESET);
    xcb_flush(x11->connection());
}

}  // namespace platterix
