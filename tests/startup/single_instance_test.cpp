#include "collection_window/player_window.h"
#include "startup/instance_request.h"
#include "startup/single_instance.h"
#include "support/app_under_test.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <memory>
#include <vector>

namespace {

// Sets environment variables for a while.
class ScopedEnvironment {
public:
    void set(const char* name, const QByteArray& value) {
        saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet) {
                qputenv(it->name, it->value);
            } else {
                qunsetenv(it->name);
            }
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

// What this process writes to standard error while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
    }
    ~StandardErrorCapture() { restore(); }
    QString text() {
        restore();
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

int openDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Asks the jukebox at `path` to come forward, as a later start does; its answer.
QByteArray askToComeForward(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000)) return "no connection";
    socket.write(platterix::kComeForwardRequest.data(), platterix::kComeForwardRequest.size());
    QByteArray answer;
    (void)QTest::qWaitFor([&] {
        answer += socket.readAll();
        return answer.endsWith('\n') || socket.state() == QLocalSocket::UnconnectedState;
    }, 10000);
    return answer;
}

}  // namespace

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

    // Where the runtime folder is not this user's alone (unset, so that the toolkit's own
    // fallback is refused when another user planted it), the lock and socket go to a folder
    // of the user's own cache, made 0700: a lock planted in the shared temporary folder under
    // the old predictable name does not keep the jukebox from starting.
    void aLockPlantedInTheSharedFolderIsNeverSeen() {
        QTemporaryDir shared;
        QTemporaryDir home;
        QVERIFY(shared.isValid() && home.isValid());
        QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777));
        // Another user's runtime folder in the shared folder, where the toolkit looks.
        const QString planted = shared.path() + "/runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        QVERIFY(QDir().mkpath(planted));
        QCOMPARE(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
        const QString key = QStringLiteral("planted");
        const QString name = "platterix-" +
            QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16) +
            ".socket";
        // A lock held by a live process (this one), where the old guard put it.
        QFile lock(shared.path() + "/" + name + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                   QCoreApplication::applicationName().toUtf8() + "\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        {
            ScopedEnvironment environment;
            environment.set("XDG_RUNTIME_DIR", QByteArray());
            environment.set("TMPDIR", QFile::encodeName(shared.path()));
            environment.set("XDG_CACHE_HOME", QFile::encodeName(home.path() + "/cache"));
            SingleInstance guard(key);
            QVERIFY2(guard.socketPath().startsWith(home.path() + "/cache/platterix/run/"),
                     qPrintable(guard.socketPath()));
            QCOMPARE(QFileInfo(home.path() + "/cache/platterix/run").permissions() & 0x0077, 0);
            QVERIFY(guard.claim());  // the jukebox starts
            QVERIFY(guard.isListening());
        }
        // A runtime folder that others may write is refused too.
        {
            ScopedEnvironment environment;
            environment.set("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
            environment.set("XDG_CACHE_HOME", QFile::encodeName(home.path() + "/cache"));
            SingleInstance guard(key);
            QVERIFY2(guard.socketPath().startsWith(home.path() + "/cache/platterix/run/"),
                     qPrintable(guard.socketPath()));
        }
    }

    // Whatever connects to the running jukebox's socket costs it a bounded amount: a long line
    // is not kept, an idle connection is dropped, only so many are served at once, and when
    // the connections run out of descriptors the socket listens again. Requests still work.
    void theSocketStaysBoundedAndListening() {
        SingleInstance running(QStringLiteral("bounds"));
        QVERIFY(running.claim());
        const QString path = running.socketPath();
        QSignalSpy asked(&running, &SingleInstance::comeForwardRequested);
        StandardErrorCapture said;

        QLocalSocket flood;
        flood.connectToServer(path);
        QVERIFY(flood.waitForConnected(5000));
        flood.write(QByteArray(4 << 20, 'x'));  // no line end
        QTRY_VERIFY_WITH_TIMEOUT(flood.state() == QLocalSocket::UnconnectedState, 2000);

        QLocalSocket idle;
        idle.connectToServer(path);
        QVERIFY(idle.waitForConnected(5000));
        QElapsedTimer waited;
        waited.start();
        QTRY_VERIFY_WITH_TIMEOUT(idle.state() == QLocalSocket::UnconnectedState,
                                 SingleInstance::kIdleMs + 10000);
        QVERIFY(waited.elapsed() >= SingleInstance::kIdleMs - 500);

        {
            // Few descriptors left, and many connections at once.
            rlimit saved{};
            ::getrlimit(RLIMIT_NOFILE, &saved);
            rlimit few = saved;
            few.rlim_cur = static_cast<rlim_t>(openDescriptors() + 30);
            ::setrlimit(RLIMIT_NOFILE, &few);
            std::vector<std::unique_ptr<QLocalSocket>> many;
            for (int i = 0; i < 60; ++i) {
                many.push_back(std::make_unique<QLocalSocket>());
                many.back()->connectToServer(path);
                QCoreApplication::processEvents();
                QVERIFY(running.openConnections() <= SingleInstance::kMaxConnections);
            }
            QTest::qWait(300);
            QVERIFY(running.openConnections() <= SingleInstance::kMaxConnections);
            many.clear();
            ::setrlimit(RLIMIT_NOFILE, &saved);
        }
        QTRY_VERIFY_WITH_TIMEOUT(running.isListening() && QFileInfo::exists(path), 10000);
        QCOMPARE(askToComeForward(path), QByteArray("ok\n"));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(askToComeForward(path), QByteArray("ok\n"));  // and again: nothing stuck
        const QString text = said.text();
        QVERIFY2(text.count("at once") <= 1 && text.count("stopped listening") <= 1, qPrintable(text));
    }

    void requestsAreReadInPiecesAndBounded() {
        using Verdict = InstanceRequest::Verdict;
        struct Case {
            QList<QByteArray> pieces;
            Verdict verdict;
        };
        const Case cases[] = {
            {{"come-forward\n"}, Verdict::ComeForward},
            {{"come-", "for", "ward\n", "more"}, Verdict::ComeForward},
            {{"come-forward"}, Verdict::Incomplete},
            {{"come-forward \n"}, Verdict::Unknown},
            {{"pi", "ng\n"}, Verdict::Ping},
            {{"\n"}, Verdict::Unknown},
            {{QByteArray(kMaxRequestBytes - 1, 'x') + "\n"}, Verdict::Unknown},
            {{QByteArray(kMaxRequestBytes, 'x') + "\n"}, Verdict::TooLong},
            {{QByteArray(100 << 20, 'x')}, Verdict::TooLong},
            {{QByteArray(kMaxRequestBytes, 'x'), "come-forward\n"}, Verdict::TooLong},
        };
        for (const Case& c : cases) {
            InstanceRequest request;
            Verdict verdict = Verdict::Incomplete;
            for (const QByteArray& piece : c.pieces) verdict = request.received(piece);
            QCOMPARE(verdict, c.verdict);
            QVERIFY(request.room() >= 0);
        }
    }

private:
    QTemporaryDir runtime_;
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
