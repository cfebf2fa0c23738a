#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace platterix::testing {

// A sine tone made by sox; false when sox cannot write the format.
inline bool MakeTone(const QString& nativePath, double seconds, int rate = 44100,
                     int channels = 2, int frequency = 440) {
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
               QStringLiteral("-c"), QString::number(channels), nativePath, QStringLiteral("synth"),
               QString::number(seconds), QStringLiteral("sine"), QString::number(frequency)});
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit ||
        sox.exitCode() != 0) {
        return false;
    }
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(3);
    if (head.size() < 3) return false;
    // An mp3 begins with its tag or with a frame's sync bits, whatever sox thinks it wrote.
    if (nativePath.endsWith(QLatin1String(".mp3"))) {
        return head == "ID3" || (uchar(head[0]) == 0xFF && (uchar(head[1]) & 0xE0) == 0xE0);
    }
    return true;
}

}  // namespace platterix::testing
