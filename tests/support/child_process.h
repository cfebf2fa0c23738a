#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace platterix::testing {

// A helper program a test starts (a sound server, a recorder), its output and errors merged;
// null when it did not start.
inline std::unique_ptr<QProcess> StartProcess(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, arguments);
    if (!process->waitForStarted(10000)) return nullptr;
    return process;
}

// Asks the process to end (it drains what it holds), and ends it when it does not; only the
// process given, by its own id.
inline void EndProcess(std::unique_ptr<QProcess>& process) {
    if (!process) return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

}  // namespace platterix::testing
