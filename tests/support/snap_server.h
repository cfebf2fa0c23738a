#pragma once

#include "child_process.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <map>
#include <memory>

namespace platterix::testing {

// A Snapcast server of the test's own: its configuration, its settings and its pipe source
// (named "Jukebox", 48000:16:2, sent to clients as plain PCM) in the folder given; its stream
// and control ports free ones on the loopback address, no HTTP. Clients of its own write what
// they play into files (raw 16-bit stereo samples). Processes are ended by the ids they were
// started under. snapserver and snapclient are installed by scripts/install-deps: when missing,
// start() says so and the test fails.
class PrivateSnapServer {
public:
    static constexpr const char* kStream = "Jukebox";

    explicit PrivateSnapServer(const QString& folder) : folder_(folder) {}
    ~PrivateSnapServer() {
        for (auto& [id, client] : clients_) end(client);
        end(server_);
    }
    PrivateSnapServer(const PrivateSnapServer&) = delete;
    PrivateSnapServer& operator=(const PrivateSnapServer&) = delete;

    QString fifo() const { return folder_ + QStringLiteral("/fifo"); }
    quint16 controlPort() const { return controlPort_; }
    quint16 streamPort() const { return streamPort_; }

    // Empty when the server runs and its control port answers; otherwise why not. Started
    // again after stop(), it keeps its ports.
    QString start() {
        if (controlPort_ == 0) {
            controlPort_ = FreePort();
            streamPort_ = FreePort();
        }
        QFile config(folder_ + QStringLiteral("/snapserver.conf"));
        if (!config.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write its config");
        config.write(QStringLiteral("[server]\ndatadir = %1\n"
                                    "[stream]\nbind_to_address = 127.0.0.1\nport = %2\n"
                                    "source = pipe://%3?name=%4&sampleformat=48000:16:2"
                                    "&codec=pcm\nbuffer = 400\n"
                                    "[tcp]\nenabled = true\nbind_to_address = 127.0.0.1\n"
                                    "port = %5\n[http]\nenabled = false\n"
                                    "[logging]\nsink = stderr\nfilter = *:warning\n")
                         .arg(folder_)
                         .arg(streamPort_)
                         .arg(fifo(), QLatin1String(kStream))
                         .arg(controlPort_)
                         .toUtf8());
        config.close();
        server_ = launch(QStringLiteral("snapserver"),
                         {QStringLiteral("-c"), config.fileName()});
        if (!server_) return QStringLiteral("snapserver did not start (is it installed?)");
        const QDeadlineTimer deadline(15000);
        while (!answers(controlPort_)) {
            if (deadline.hasExpired() || server_->state() == QProcess::NotRunning) {
                return QStringLiteral("snapserver did not answer: ") +
                       QString::fromLocal8Bit(server_->readAll());
            }
            QThread::msleep(50);
        }
        return {};
    }

    void stop() { end(server_); }

    // A client named `id` writing what it plays into `file`. Empty when it started.
    QString startClient(const QString& id, const QString& file) {
        auto client = launch(QStringLiteral("snapclient"),
                             {QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("-p"), QString::number(streamPort_),
                              QStringLiteral("--hostID"), id, QStringLiteral("--logsink"),
                              QStringLiteral("null"), QStringLiteral("--player"),
                              QStringLiteral("file:filename=") + file});
        if (!client) return QStringLiteral("snapclient did not start (is it installed?)");
        clients_[id] = std::move(client);
        return {};
    }

    void stopClient(const QString& id) {
        if (auto found = clients_.find(id); found != clients_.end()) end(found->second);
    }

    QString log() const { return server_ ? QString::fromLocal8Bit(server_->peek(1 << 16)) : QString(); }

    static quint16 FreePort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

private:
    static std::unique_ptr<QProcess> launch(const QString& program, const QStringList& args) {
        return StartProcess(program, args);
    }

    static bool answers(quint16 port) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(1000);
    }

    static void end(std::unique_ptr<QProcess>& process) { EndProcess(process); }

    QString folder_;
    quint16 controlPort_ = 0;
    quint16 streamPort_ = 0;
    std::unique_ptr<QProcess> server_;
    std::map<QString, std::unique_ptr<QProcess>> clients_;
};

}  // namespace platterix::testing
