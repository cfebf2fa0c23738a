#include "collection_window/player_window.h"
#include "startup/single_instance.h"
#include "support/app_under_test.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace platterix;

// The real program, started as a second jukebox beside this process's guard (same drives,
// configuration and runtime folder), and as a first one that crashes.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void secondStartBringsTheFirstForwardAndEnds() {
        testing::AppUnderTest t;
        t.reset();
        PlatterixApp& app = t.start();
        SingleInstance first;
        QVERIFY(first.claim());
        connect(&first, &SingleInstance::comeForwardRequested, this, [&app] { app.bringForward(); });
        app.player().showMinimized();
        QVERIFY(app.player().isMinimized());
        QSignalSpy asked(&first, &SingleInstance::comeForwardRequested);

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.start(PLATTERIX_BINARY, {});
        QVERIFY(second.waitForStarted(10000));
        // The second start waits for this process's answer, so the event loop must run.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(asked.count(), 1);
        QVERIFY(!app.player().isMinimized());  // the running jukebox came forward
        t.clear();
    }

    void lockOfACrashedJukeboxIsTakenOver() {
        testing::TempDrives drives;  // a configuration folder of its own: another key
        QProcess crashing;
        crashing.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        crashing.start(PLATTERIX_BINARY, {});
        QVERIFY(crashing.waitForStarted(10000));
        SingleInstance probe;
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(probe.socketPath()), 20000);
        ::kill(static_cast<pid_t>(crashing.processId()), SIGKILL);
        QVERIFY(crashing.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(probe.socketPath() + ".lock"));  // left behind

        QVERIFY(probe.claim());  // the next start is the jukebox
    }

private:
    QTemporaryDir runtime_;
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
