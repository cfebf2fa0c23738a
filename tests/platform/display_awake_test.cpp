#include "platform/display_awake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMutex>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QtTest>

#include "support/session_bus.h"

#include <memory>

namespace platterix {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");

// A desktop's screen saver service, as far as the jukebox uses it: it hands out a cookie for
// each inhibition and takes it back, and writes down every call.
class ScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls() {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

public slots:
    Q_SCRIPTABLE uint Inhibit(const QString& application, const QString& reason) {
        QMutexLocker lock(&mutex_);
        ++lastCookie_;
        calls_.append(QStringLiteral("Inhibit %1 (%2) -> %3").arg(application, reason).arg(lastCookie_));
        return lastCookie_;
    }
    Q_SCRIPTABLE void UnInhibit(uint cookie) {
        QMutexLocker lock(&mutex_);
        calls_.append(QStringLiteral("UnInhibit %1").arg(cookie));
    }

private:
    QMutex mutex_;
    QStringList calls_;
    uint lastCookie_ = 40;
};

}  // namespace

// The display-awake path against a real session bus of the test's own (dbus-daemon), with a
// screen saver service on it that answers from a thread of its own, as another program would.
class DisplayAwakeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        testing::StartPrivateSessionBus(bus_);
        address_ = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    }

    void cleanupTestCase() {
        stopService();
        bus_.terminate();
        bus_.waitForFinished();
    }

    void inhibitsWhileAwakeAndReleasesTheSameCookie() {
        startService();
        DisplayAwake display;
        display.keepAwake();
        display.keepAwake();  // once is enough
        QCOMPARE(service_->calls(),
                 QStringList({"Inhibit Platterix (The jukebox screen is showing) -> 41"}));
        display.letSleep();
        QTRY_COMPARE(service_->calls().size(), 2);
        QCOMPARE(service_->calls().last(), "UnInhibit 41");
        display.letSleep();
        QTest::qWait(100);
        QCOMPARE(service_->calls().size(), 2);

        // Awake again, then gone with the program: the new cookie is given back.
        auto again = std::make_unique<DisplayAwake>();
        again->keepAwake();
        QCOMPARE(service_->calls().last(), "Inhibit Platterix (The jukebox screen is showing) -> 42");
        again.reset();
        QTRY_COMPARE(service_->calls().last(), "UnInhibit 42");
    }

    void withoutTheServiceNothingIsAsked() {
        stopService();
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value());
        DisplayAwake display;
        display.keepAwake();
        QVERIFY(display.awake());
        display.letSleep();
        QVERIFY(!display.awake());
    }

private:
    void startService() {
        stopService();
        thread_ = std::make_unique<QThread>();
        thread_->start();
        service_ = new ScreenSaverService;
        service_->moveToThread(thread_.get());
        QDBusConnection connection = QDBusConnection::connectToBus(address_, "screensaver");
        QVERIFY(connection.isConnected());
        QVERIFY(connection.registerObject("/org/freedesktop/ScreenSaver", service_,
                                          QDBusConnection::ExportScriptableSlots));
        QVERIFY(connection.registerService(kService));
    }

    void stopService() {
        if (!thread_) return;
        QDBusConnection::disconnectFromBus("screensaver");
        QMetaObject::invokeMethod(service_, &QObject::deleteLater);
        thread_->quit();
        thread_->wait();
        thread_.reset();
        service_ = nullptr;
    }

    QProcess bus_;
    QString address_;
    std::unique_ptr<QThread> thread_;
    ScreenSaverService* service_ = nullptr;
};

}  // namespace platterix

QTEST_MAIN(platterix::DisplayAwakeTest)
#include "display_awake_test.moc"
