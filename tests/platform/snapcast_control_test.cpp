// The Snapcast control connection against a private snapserver, and against a hostile one.
#include "platform/snapcast_control.h"
#include "platform/snapcast_feed.h"
#include "platform/snapcast_local_speakers.h"
#include "support/snap_server.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using platterix::LocalSpeakers;
using platterix::SnapcastControl;
using platterix::testing::PrivateSnapServer;

class SnapcastControlTest : public QObject {
    Q_OBJECT

private slots:
    void roomsAreListedAndVolumesReachTheServer();
    void aLostServerIsFoundAgain();
    void aHostileServerIsBounded();
    void aServerWithoutAStatusIsToldAndTriedAgain_data();
    void aServerWithoutAStatusIsToldAndTriedAgain();
    void onlyAPipeIsFed();
    void localSpeakersAreSetWhenChosenAndWhenTheyConnect();
};

namespace {

bool HasConnectedClient(const SnapcastControl& control, const QString& id) {
    const platterix::SnapcastClient* client = control.status().client(id);
    return client && client->connected;
}

}  // namespace

void SnapcastControlTest::roomsAreListedAndVolumesReachTheServer() {
    QTemporaryDir dir;
    PrivateSnapServer server(dir.path());
    const QString problem = server.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(server.startClient("terrace", dir.filePath("terrace.raw")).isEmpty());

    SnapcastControl jukebox;
    jukebox.setVolumeLimit(70);
    jukebox.connectTo({}, server.controlPort());
    // The other controller: a Snapcast app on someone's phone.
    SnapcastControl phone;
    phone.connectTo("127.0.0.1", server.controlPort());
    QTRY_VERIFY_WITH_TIMEOUT(jukebox.isReady() && phone.isReady(), 10000);
    // A client that joins is listed (told by a notification, or by the next status).
    QTRY_VERIFY_WITH_TIMEOUT(HasConnectedClient(jukebox, "terrace"), 10000);
    QVERIFY(jukebox.status().stream(PrivateSnapServer::kStream));
    QCOMPARE(jukebox.status().stream(PrivateSnapServer::kStream)->path, server.fifo());

    // New clients start at 100: the jukebox brings the room down to the venue's limit.
    QTRY_COMPARE_WITH_TIMEOUT(phone.status().client("terrace")->volume, 70, 10000);

    // Asked above the limit: held at it; muted as asked.
    QVERIFY(jukebox.setClientVolume("terrace", 95, true));
    QTRY_VERIFY_WITH_TIMEOUT(phone.status().client("terrace")->muted, 10000);
    QCOMPARE(phone.status().client("terrace")->volume, 70);
    QCOMPARE(jukebox.status().client("terrace")->volume, 70);

    // A change made elsewhere shows up.
    QVERIFY(phone.setClientVolume("terrace", 35, false));
    QTRY_COMPARE_WITH_TIMEOUT(jukebox.status().client("terrace")->volume, 35, 10000);
    QVERIFY(!jukebox.status().client("terrace")->muted);

    // A lower limit brings the room down.
    jukebox.setVolumeLimit(20);
    QTRY_COMPARE_WITH_TIMEOUT(phone.status().client("terrace")->volume, 20, 10000);
    QVERIFY(!jukebox.setClientVolume("nobody", 10, false));
}

void SnapcastControlTest::aLostServerIsFoundAgain() {
    QTemporaryDir dir;
    PrivateSnapServer server(dir.path());
    QString problem = server.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    SnapcastControl control;
    QSignalSpy ready(&control, &SnapcastControl::readyChanged);
    control.connectTo({}, server.controlPort());
    QTRY_VERIFY_WITH_TIMEOUT(control.isReady(), 10000);

    server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!control.isReady(), 10000);
    QVERIFY(control.problem().contains("Snapcast"));
    // Tried again, with a wait that grows while the server stays away.
    QTRY_VERIFY_WITH_TIMEOUT(control.retryDelayMs() > 2 * SnapcastControl::kFirstRetryMs, 10000);

    problem = server.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QTRY_VERIFY_WITH_TIMEOUT(control.isReady(), 15000);
    QVERIFY(control.problem().isEmpty());
    QCOMPARE(control.retryDelayMs(), SnapcastControl::kFirstRetryMs);
    QCOMPARE(ready.count(), 3);
}

void SnapcastControlTest::aHostileServerIsBounded() {
    // A server that answers its status with garbage, then with one endless line.
    QTcpServer hostile;
    QVERIFY(hostile.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QByteArray lastRequest;
    connect(&hostile, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* peer = hostile.nextPendingConnection();
        ++connections;
        connect(peer, &QTcpSocket::readyRead, peer, [&, peer] {
            lastRequest = peer->readAll();
            peer->write("not json\r\n[1]\r\n{\"id\":\"1\"}\r\n");
            peer->write(R"({"id":99,"result":{"server":{"groups":[]}}})" "\r\n");
            // Far more than one message may hold, with no end of line.
            const QByteArray chunk(64 * 1024, 'x');
            for (int i = 0; i < 20; ++i) peer->write(chunk);
        });
    });
    SnapcastControl control;
    QSignalSpy problems(&control, &SnapcastControl::problemChanged);
    control.connectTo("127.0.0.1", hostile.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(control.problem().contains("longer than"), 10000);
    QVERIFY(lastRequest.contains("Server.GetStatus"));
    QVERIFY(!control.isReady());
    QVERIFY(control.status().clients.empty());
    // And it is tried again later, not given up.
    QTRY_VERIFY_WITH_TIMEOUT(connections >= 2, 10000);
    control.disconnectFromServer();
}

void SnapcastControlTest::aServerWithoutAStatusIsToldAndTriedAgain_data() {
    QTest::addColumn<bool>("chatty");
    QTest::newRow("silent") << false;
    QTest::newRow("garbage, forever") << true;
}

void SnapcastControlTest::aServerWithoutAStatusIsToldAndTriedAgain() {
    QFETCH(bool, chatty);
    QTcpServer mute;
    QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QTimer babble;  // the server's own chatter, not a wait of the test
    connect(&mute, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* peer = mute.nextPendingConnection();
        ++connections;
        if (!chatty) return;
        connect(&babble, &QTimer::timeout, peer, [peer] {
            peer->write("{\"jsonrpc\":\"2.0\",\"method\":\"Client.OnMystery\"}\r\nnonsense\r\n");
        });
    });
    babble.start(20);
    SnapcastControl control;
    QSignalSpy ready(&control, &SnapcastControl::readyChanged);
    control.connectTo("127.0.0.1", mute.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(control.problem().contains("does not answer"), 20000);
    QVERIFY(control.problem().contains(QString::number(mute.serverPort())));
    QVERIFY(!control.isReady());
    QVERIFY(ready.isEmpty());
    // Tried again, and told again after the same wait.
    QTRY_VERIFY_WITH_TIMEOUT(connections >= 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(control.retryDelayMs() > 2 * SnapcastControl::kFirstRetryMs, 20000);
    control.disconnectFromServer();
}

void SnapcastControlTest::onlyAPipeIsFed() {
    // A server whose stream names a file of the operator's, or a link: nothing is written.
    QTemporaryDir dir;
    QFile precious(dir.filePath("precious"));
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    QVERIFY(QFile::link(precious.fileName(), dir.filePath("link")));
    for (const QString& path : {precious.fileName(), dir.filePath("link"), dir.filePath("none"),
                                QStringLiteral("relative/fifo")}) {
        QTcpServer lying;
        QVERIFY(lying.listen(QHostAddress::LocalHost, 0));
        connect(&lying, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* peer = lying.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, peer, [peer, path] {
                peer->readAll();
                peer->write(QStringLiteral(R"({"id":1,"result":{"server":{"streams":[)"
                                           R"({"id":"default","uri":{"scheme":"pipe",)"
                                           R"("path":"%1"}}]}}})")
                                .arg(path)
                                .toUtf8() +
                            "\r\n");
            });
        });
        platterix::SnapcastFeed feed({QString(), lying.serverPort(), "default"});
        QTRY_VERIFY_WITH_TIMEOUT(feed.control().isReady(), 10000);
        QSignalSpy failed(&feed, &platterix::SnapcastFeed::openFailed);
        feed.startOpening();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QVERIFY(!feed.isOpen());
        QVERIFY2(failed.at(0).at(0).toString().contains("stream \"default\""),
                 qPrintable(failed.at(0).at(0).toString()));
    }
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("keep me"));
}

namespace {

bool IsMuted(const SnapcastControl& control, const QString& id) {
    const platterix::SnapcastClient* client = control.status().client(id);
    return client && client->muted;
}

}  // namespace

void SnapcastControlTest::localSpeakersAreSetWhenChosenAndWhenTheyConnect() {
    QTemporaryDir dir;
    PrivateSnapServer server(dir.path());
    const QString problem = server.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // A client on loopback, of a server on this machine: this machine's own.
    QVERIFY(server.startClient("here", dir.filePath("here.raw")).isEmpty());
    SnapcastControl jukebox;
    jukebox.connectTo({}, server.controlPort());
    SnapcastControl phone;
    phone.connectTo({}, server.controlPort());
    QTRY_VERIFY_WITH_TIMEOUT(HasConnectedClient(phone, "here"), 10000);
    QVERIFY(!IsMuted(phone, "here"));

    LocalSpeakers speakers(jukebox, {}, false);
    QTRY_VERIFY_WITH_TIMEOUT(IsMuted(phone, "here"), 10000);
    QCOMPARE(speakers.clients(), std::vector<QString>{"here"});
    QVERIFY(speakers.problem().isEmpty());

    // Unmuted by hand in a Snapcast app: left so. (A mute asked for would reach the server
    // before the status asked for after it.)
    QVERIFY(phone.setClientVolume("here", 50, false));
    QTRY_VERIFY_WITH_TIMEOUT(!IsMuted(jukebox, "here"), 10000);
    QSignalSpy status(&jukebox, &SnapcastControl::statusChanged);
    jukebox.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty(), 10000);
    QVERIFY(!IsMuted(jukebox, "here"));

    // It connects again: set as chosen again.
    server.stopClient("here");
    QTRY_VERIFY_WITH_TIMEOUT(!HasConnectedClient(jukebox, "here"), 15000);
    QVERIFY(server.startClient("here", dir.filePath("here.raw")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(HasConnectedClient(jukebox, "here") && IsMuted(phone, "here"), 15000);

    // Chosen to play: unmuted at once; and gone, it is missed.
    speakers.setWanted(true);
    QTRY_VERIFY_WITH_TIMEOUT(!IsMuted(phone, "here"), 10000);
    server.stopClient("here");
    QTRY_VERIFY_WITH_TIMEOUT(speakers.problem().contains("snapclient"), 15000);
}

QTEST_GUILESS_MAIN(SnapcastControlTest)
#include "snapcast_control_test.moc"
