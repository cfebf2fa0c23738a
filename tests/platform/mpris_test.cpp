/*
 * Checks the MPRIS media controls from outside the process: an MprisService wraps a FakeJukebox on
 * a private session bus, and the real playerctl and dbus-send clients read and drive it. The fake
 * records each control request in its asked list and changes its state the way a jukebox would, so
 * each check compares what a client printed with what the fake was asked. One FakeJukebox is
 * shared by all the slots, so each slot after the first resets it before building its own service.
 */
#include "platform/mpris_service.h"

#include <QDBusConnection>
#include <QProcess>
#include <QtTest>

#include "support/session_bus.h"

namespace platterix {
namespace {

// The jukebox as the media controls see it, writing down what it was asked.
class FakeJukebox : public MediaControlsTarget {
public:
    // The title's leading space never reaches the comparisons, because runClient trims the
    // client's output and the title is printed first.
    NowPlayingInfo now{true, 7, QStringLiteral(" Blue in Green"), QStringLiteral("Kind of Blue"),
                       QStringLiteral("/srv/music/kind of blue.jpg"), 337000000};
    bool isPaused = false;
    double level = 0.8;
    bool locked = false;
    // Requests in order of arrival; the locked slot expects this to stay empty, so refusals must
    // happen before these overrides are called.
    QStringList asked;

    NowPlayingInfo nowPlaying() const override { return now; }
    bool paused() const override { return isPaused; }
    double volume() const override { return level; }
    std::int64_t positionUs() const override { return 12000000; }
    bool controlsRefused() const override { return locked; }
    // Skipping changes the play number and the title, so metadata read afterwards shows whether
    // the client sees the new song.
    void next() override {
        asked << QStringLiteral("next");
        ++now.play;
        now.title = QStringLiteral(" So What");
    }
    void setPaused(bool paused) override {
        asked << (paused ? QStringLiteral("pause") : QStringLiteral("play"));
        isPaused = paused;
    }
    void setVolume(double volume) override {
        asked << QStringLiteral("volume %1").arg(volume);
        level = volume;
    }
};

}  // namespace

// The media controls on a session bus of the test's own (dbus-daemon), driven by a real
// client, playerctl, as the desktop's media keys and a phone's remote control would.
class MprisTest : public QObject {
    Q_OBJECT

private:
    struct Answer {
        int exitCode = -1;
        QString out;
        QByteArray err;
    };
    // Runs a client while this thread keeps answering its calls (not waitForFinished).
    static Answer runClient(const QString& program, const QStringList& arguments) {
        QProcess client;
        client.start(program, arguments);
        Answer answer;
        // A client that never starts, or is still running at the 15 s deadline, leaves exitCode at
        // -1, so callers see a failure instead of a hang.
        if (!client.waitForStarted(10000)) return answer;
        QDeadlineTimer deadline(15000);
        // The service answers D-Bus calls on this thread, so this loop keeps processing events in
        // 20 ms slices; blocking in waitForFinished would leave the client waiting on an
        // unanswered call.
        while (client.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (client.state() != QProcess::NotRunning) return answer;
        answer.exitCode = client.exitCode();
        answer.out = QString::fromUtf8(client.readAllStandardOutput()).trimmed();
        answer.err = client.readAllStandardError();
        return answer;
    }
    // playerctl, for the jukebox's player.
    static QString playerctl(const QStringList& arguments, int* exitCode = nullptr) {
        // The --player option limits each command to the player named platterix.
        const Answer answer =
            runClient(QStringLiteral("playerctl"), QStringList{"--player=platterix"} + arguments);
        if (exitCode) *exitCode = answer.exitCode;
        return answer.out;
    }

    // The private dbus-daemon process, started once for all slots and stopped at the end.
    QProcess bus_;
    FakeJukebox jukebox_;

private slots:
    void initTestCase() { testing::StartPrivateSessionBus(bus_); }

    void cleanupTestCase() {
        bus_.terminate();
        bus_.waitForFinished();
    }

    void aClientReadsTheSongAndControlsIt() {
        MprisService service(jukebox_);
        QVERIFY2(service.registered(), qPrintable(service.problem()));
        // The art path comes back as a file URL with its space percent-encoded, and the length
        // passes through as given.
        QCOMPARE(playerctl({"metadata", "--format", "{{title}}|{{album}}|{{mpris:artUrl}}|{{mpris:length}}"}),
                 QStringLiteral("Blue in Green|Kind of Blue|file:///srv/music/kind%20of%20blue.jpg|337000000"));
        QCOMPARE(playerctl({"status"}), QStringLiteral("Playing"));
        QCOMPARE(playerctl({"-l"}).split(u'\n').filter(QStringLiteral("platterix")).size(), 1);

        playerctl({"pause"});
        QCOMPARE(jukebox_.asked, QStringList{"pause"});
        QCOMPARE(playerctl({"status"}), QStringLiteral("Paused"));
        // After the pause the fake is paused, so play-pause turns into a play request.
        playerctl({"play-pause"});
        playerctl({"next"});
        QCOMPARE(jukebox_.asked, (QStringList{"pause", "play", "next"}));
        QCOMPARE(playerctl({"metadata", "title"}), QStringLiteral("So What"));
        playerctl({"volume", "0.5"});
        QCOMPARE(jukebox_.level, 0.5);
        playerctl({"volume", "7"});
        QCOMPARE(jukebox_.level, 1.0);  // never above the top
    }

    void whileLockedNothingChangesWhatPlaysButReadingWorks() {
        // Undoes the first slot's changes to the title, the level and the asked list.
        jukebox_ = FakeJukebox();
        jukebox_.locked = true;
        MprisService service(jukebox_);
        QVERIFY(service.registered());
        // playerctl sees that the player cannot skip or pause now.
        int exitCode = 0;
        // Only these two exit codes are checked; the play-pause, stop, play and volume commands
        // below only have to leave the fake untouched.
        for (const char* command : {"next", "pause"}) {
            playerctl({QString::fromLatin1(command)}, &exitCode);
            QVERIFY2(exitCode != 0, command);
        }
        for (const char* command : {"play-pause", "stop", "play"}) playerctl({QString::fromLatin1(command)});
        playerctl({"volume", "0.1"});
        // A client that calls regardless is answered with an error.
        for (const char* method : {"Next", "Pause", "PlayPause", "Stop", "Play"}) {
            const Answer answer = runClient(
                QStringLiteral("dbus-send"),
                {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.platterix",
                 "/org/mpris/MediaPlayer2",
                 QStringLiteral("org.mpris.MediaPlayer2.Player.") + QLatin1String(method)});
            // Each refused method must fail the call with an error whose text contains Locked,
            // read from dbus-send's stderr.
            QVERIFY2(answer.exitCode > 0, method);
            QVERIFY2(answer.err.contains("Locked"), method);
        }
        QVERIFY2(jukebox_.asked.isEmpty(), qPrintable(jukebox_.asked.join(u',')));
        QCOMPARE(jukebox_.level, 0.8);
        QCOMPARE(playerctl({"metadata", "title"}), QStringLiteral("Blue in Green"));
        QCOMPARE(playerctl({"status"}), QStringLiteral("Playing"));
    }

    void nothingPlayingIsStopped() {
        jukebox_ = FakeJukebox();
        // A default-constructed info means nothing is playing, which the client must report as
        // Stopped.
        jukebox_.now = NowPlayingInfo();
        MprisService service(jukebox_);
        QCOMPARE(playerctl({"status"}), QStringLiteral("Stopped"));
    }
};

}  // namespace platterix

QTEST_GUILESS_MAIN(platterix::MprisTest)
#include "mpris_test.moc"
