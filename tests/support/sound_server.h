#pragma once

#include "child_process.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>
#include <QtGlobal>

#include <memory>

namespace platterix::testing {

// A PulseAudio server of the test's own, so that sound can be measured as a listener hears
// it, in real time: no real device, one null sink (48 kHz stereo) clocked by the system
// clock, its monitor recorded into a file as raw 16-bit stereo samples. Everything lives in
// the folder given (the server's runtime folder, its home, its socket); nothing reaches the
// desktop's sound server, and the processes are stopped by the ids they were started under.
//
// While the server runs, this process's PULSE_SERVER names it (libmpv's "pulse" output goes
// there), and is put back when the server stops.
//
// A null sink with no stream renders far ahead (up to two seconds), so a stream that opens
// afterwards would be heard that much later than it started, a gap no sound card makes. A
// silent stream of low latency (zeros) keeps the sink's latency short the whole time.
class PrivateSoundServer {
public:
    static constexpr int kRate = 48000;
    static constexpr const char* kSink = "rec";

    explicit PrivateSoundServer(const QString& folder) : folder_(folder) {}
    ~PrivateSoundServer() { stop(); }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Empty when the server runs and answers; otherwise why not.
    QString start() {
        QDir().mkpath(folder_ + QStringLiteral("/run"));
        address_ = "unix:" + QFile::encodeName(folder_) + "/native";
        server_ = launch(QStringLiteral("pulseaudio"),
                         {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                          "--disable-shm=no", "--log-target=file:" + logFile(),
                          "-L", "module-native-protocol-unix auth-anonymous=1 socket=" +
                                    folder_ + "/native",
                          "-L", QStringLiteral("module-null-sink sink_name=%1 rate=%2 channels=2")
                                    .arg(QLatin1String(kSink))
                                    .arg(kRate)});
        if (!server_) return QStringLiteral("pulseaudio did not start (is it installed?)");
        const QDeadlineTimer deadline(15000);
        while (!answers()) {
            if (deadline.hasExpired() || server_->state() == QProcess::NotRunning) {
                return QStringLiteral("pulseaudio did not answer: ") +
                       QString::fromLocal8Bit(server_->readAll());
            }
            QThread::msleep(50);
        }
        keeper_ = launch(QStringLiteral("pacat"),
                         {"--playback", "--raw", "--format=s16le", "--rate=48000",
                          "--channels=2", "--latency-msec=20", "-d", QLatin1String(kSink),
                          "/dev/zero"});
        if (!keeper_) return QStringLiteral("pacat did not start");
        saved_ = qgetenv("PULSE_SERVER");
        hadSaved_ = qEnvironmentVariableIsSet("PULSE_SERVER");
        qputenv("PULSE_SERVER", address_);
        return {};
    }

    // Records the sink from now on into `file` (raw samples, replaced).
    bool startRecording(const QString& file) {
        stopRecording();
        QFile::remove(file);
        recorder_ = launch(QStringLiteral("parecord"),
                           {"--raw", "--format=s16le", "--rate=48000", "--channels=2",
                            "-d", QLatin1String(kSink) + ".monitor", file});
        if (!recorder_) return false;
        // Recording has begun once the file has its first bytes (the null sink's silence).
        const QDeadlineTimer deadline(10000);
        while (QFile(file).size() == 0) {
            if (deadline.hasExpired() || recorder_->state() == QProcess::NotRunning) return false;
            QThread::msleep(10);
        }
        return true;
    }
    void stopRecording() { end(recorder_); }

    void stop() {
        stopRecording();
        end(keeper_);
        end(server_);
        if (!address_.isEmpty()) {
            if (hadSaved_) {
                qputenv("PULSE_SERVER", saved_);
            } else {
                qunsetenv("PULSE_SERVER");
            }
            address_.clear();
        }
    }

private:
    QString logFile() const { return folder_ + QStringLiteral("/server.log"); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), folder_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_ + QStringLiteral("/run"));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder_ + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_ + QStringLiteral("/config"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (!address_.isEmpty()) env.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(address_));
        return env;
    }

    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& arguments) {
        return StartProcess(program, arguments, environment());
    }

    bool answers() const {
        QProcess info;
        info.setProcessEnvironment(environment());
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit &&
               info.exitCode() == 0;
    }

    static void end(std::unique_ptr<QProcess>& process) { EndProcess(process); }

    QString folder_;
    QByteArray address_;
    QByteArray saved_;
    bool hadSaved_ = false;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> keeper_;
    std::unique_ptr<QProcess> recorder_;
};

}  // namespace platterix::testing
