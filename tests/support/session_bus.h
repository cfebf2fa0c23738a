#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QProcess>
#include <QtTest>

namespace platterix::testing {

// Starts a session bus of the test's own (dbus-daemon) and makes it the session bus of this
// process, before its first use, so that nothing reaches the desktop's. Fails the test when
// the bus does not come up. Stop it with terminate() when the test case ends.
inline void StartPrivateSessionBus(QProcess& bus) {
    bus.setProgram(QStringLiteral("dbus-daemon"));
    bus.setArguments({"--session", "--nofork", "--print-address=1"});
    bus.start();
    QVERIFY2(bus.waitForStarted(), "dbus-daemon did not start");
    QTRY_VERIFY(bus.canReadLine());
    const QByteArray address = bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

}  // namespace platterix::testing
