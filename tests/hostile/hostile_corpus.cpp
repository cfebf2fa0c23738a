// The hostile-input test's helper (run-hostile.sh):
//
//   hostile_corpus pictures DIR         picture bombs of every format the toolkit reads, and
//                                       real covers, large and small, as DIR/<name>
//   hostile_corpus songs DIR AUDIO      songs whose tags lie or carry huge or bomb pictures,
//                                       each ending in the MP3 audio of AUDIO
//   hostile_corpus echo SOCKET          an idle responder: answers every line with "pong"
//   hostile_corpus probe STOP OUT LOADPIDS PID:SOCKET...
//                                       asks each socket "ping" every 100 ms until the file
//                                       STOP exists, then writes per socket: the worst answer
//                                       time less the time the machine's load kept the
//                                       answering thread, the probe and the processes of
//                                       LOADPIDS (the X server) waiting for a processor, the
//                                       worst answer time, both in ms, the number of probes
//                                       and of failures
#include "support/picture_bombs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>

namespace {

using platterix::testing::PictureSample;
using platterix::testing::PictureTag;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int pictures(const QString& dir) {
    bool ok = true;
    for (const PictureSample& bomb : platterix::testing::PictureBombs())
        ok &= writeFile(dir + "/bomb-" + bomb.name, bomb.bytes);
    for (const PictureSample& cover : platterix::testing::RealCovers())
        ok &= writeFile(dir + "/cover-" + cover.name, cover.bytes);
    // A real PNG of 20000 x 20000 one-bit pixels: 1.5 MB that decode to 400 million pixels.
    QImage mono(20000, 20000, QImage::Format_Mono);
    mono.fill(0);
    ok &= mono.save(dir + "/bomb-png-real-20000", "PNG");
    mono = QImage();
    // A large cover that takes a while to decode (and is decoded): 5000 x 5000.
    QImage large(5000, 5000, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x) line[x] = qRgb((x * 7) ^ y, x ^ (y * 3), x + y);
    }
    ok &= large.save(dir + "/cover-large-5000", "PNG");
    return ok ? 0 : 1;
}

int songs(const QString& dir, const QString& audioPath) {
    QFile audioFile(audioPath);
    if (!audioFile.open(QIODevice::ReadOnly)) return 1;
    QByteArray audio = audioFile.readAll();
    // The audio without its own tag, if sox gave it one.
    if (audio.startsWith("ID3") && audio.size() > 10) {
        const quint32 size = (quint32(quint8(audio[6])) << 21) | (quint32(quint8(audio[7])) << 14) |
                             (quint32(quint8(audio[8])) << 7) | quint32(quint8(audio[9]));
        audio = audio.mid(10 + size);
    }
    bool ok = true;
    const QByteArray jpegBomb = platterix::testing::LyingPicture("JPG", QSize(45000, 45000), true);
    const QByteArray pngBomb = platterix::testing::LyingPicture("PNG", QSize(20000, 20000));
    const auto song = [&](const QString& name, const QByteArray& tag) {
        ok &= writeFile(dir + "/" + name, tag + audio);
    };
    song("bomb-jpeg.mp3", PictureTag(jpegBomb, 14 + jpegBomb.size(), 24 + jpegBomb.size()));
    song("bomb-png.mp3", PictureTag(pngBomb, 14 + pngBomb.size(), 24 + pngBomb.size()));
    // Tags and frames that claim far more than the file holds.
    song("lying-tag.mp3", PictureTag("x", 15, 0x0fffffff));
    song("lying-frame.mp3", PictureTag("x", 0x7fffffff, 1000));
    song("lying-both.mp3", PictureTag("x", 0xffffffff, 0x0fffffff));
    // A picture of 100 MB (a hole in the file), larger than any cover is read.
    {
        const quint32 huge = 100u << 20;
        QByteArray head = PictureTag({}, 14 + huge, 24 + huge);
        QFile file(dir + "/huge-picture.mp3");
        ok &= file.open(QIODevice::WriteOnly) && file.write(head) == head.size() &&
              file.resize(head.size() + huge) && file.seek(head.size() + huge) &&
              file.write(audio) == audio.size();
    }
    return ok ? 0 : 1;
}

int echo(const QString& path) {
    QLocalServer::removeServer(path);
    QLocalServer server;
    if (!server.listen(path)) return 1;
    QObject::connect(&server, &QLocalServer::newConnection, [&server] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (!socket->canReadLine()) return;
                socket->readAll();
                socket->write("pong\n");
                socket->disconnectFromServer();
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return QCoreApplication::exec();
}

// The time a thread has run on a processor and the time it has waited for one, in ns
// (/proc/.../schedstat); zeros when it cannot be read.
struct Schedule {
    qint64 ran = 0;
    qint64 waited = 0;
};
Schedule scheduleOf(const QString& thread) {
    QFile file(thread + "/schedstat");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    return {fields.value(0).toLongLong(), fields.value(1).toLongLong()};
}

// One question ("ping", which a running jukebox answers and nothing else heeds): the time from
// asking to the answer (-1 when there is none within 10 s), and
// that time less what the load of the machine added: the time the answering thread and this
// one waited for a processor.
struct Answer {
    qint64 ms = -1;
    qint64 ownMs = -1;
    qint64 ranMs = -1;   // the time the answering thread ran meanwhile
    qint64 diskMs = -1;  // and waited for the disk
};
// Whether a thread is in an uninterruptible wait for the disk (state D in /proc/.../stat).
bool waitsForDisk(const QString& thread) {
    QFile file(thread + "/stat");
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray stat = file.readAll();
    const qsizetype name = stat.lastIndexOf(')');
    return name >= 0 && stat.mid(name + 2, 1) == "D";
}

Answer ping(const QString& path, const QString& thread, const QStringList& others) {
    // What kept the answer waiting besides the answering thread: this thread, and the others
    // it depends on (the X server, when the screen paints).
    QStringList waiting = others;
    waiting << QStringLiteral("/proc/thread-self");
    const auto waits = [&] {
        qint64 sum = 0;
        for (const QString& other : waiting) sum += scheduleOf(other).waited;
        return sum;
    };
    const Schedule before = scheduleOf(thread);
    const qint64 othersBefore = waits();
    QElapsedTimer took;
    took.start();
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(10000)) return {};
    socket.write("ping\n");
    // Looked at every 2 ms meanwhile: the time the answering thread waits for the disk, which
    // a shared machine's other work stretches as well.
    qint64 disk = 0;
    QElapsedTimer slice;
    while (!socket.canReadLine()) {
        if (took.elapsed() > 10000) return {};
        slice.start();
        const bool onDisk = waitsForDisk(thread);
        socket.waitForReadyRead(2);
        if (onDisk) disk += slice.nsecsElapsed();
    }
    socket.readLine();  // any answer is one: the program is alive
    const qint64 ns = took.nsecsElapsed();
    const Schedule after = scheduleOf(thread);
    const qint64 waited = (after.waited - before.waited) + (waits() - othersBefore) + disk;
    // Never less than the time the answering thread ran.
    const qint64 own = std::max(ns - waited, after.ran - before.ran);
    return {ns / 1000000, std::max<qint64>(0, own) / 1000000, (after.ran - before.ran) / 1000000,
            disk / 1000000};
}

// Each target is PID:SOCKET; the answering thread is the process's main thread. `load` lists
// (comma-separated) the processes whose waits for a processor also delay an answer.
int probe(const QString& stop, const QString& out, const QString& load, const QStringList& targets) {
    QStringList others;
    for (const QString& pid : load.split(u',', Qt::SkipEmptyParts))
        others << QStringLiteral("/proc/%1/task/%1").arg(pid);
    struct Target {
        QString socket;
        QString thread;
        qint64 worst = 0;
        qint64 worstOwn = 0;
        int count = 0;
        int failed = 0;
    };
    QList<Target> list;
    for (const QString& target : targets) {
        const QString pid = target.section(u':', 0, 0);
        list.append({target.section(u':', 1), QStringLiteral("/proc/%1/task/%1").arg(pid)});
    }
    QFile log(out + ".log");  // every answer, for a person who looks into a failure
    log.open(QIODevice::WriteOnly);
    while (!QFile::exists(stop)) {
        for (int i = 0; i < list.size(); ++i) {
            Target& t = list[i];
            const Answer answer = ping(t.socket, t.thread, others);
            log.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' +
                      QByteArray::number(i) + ' ' + QByteArray::number(answer.ms) + ' ' +
                      QByteArray::number(answer.ownMs) + ' ' + QByteArray::number(answer.ranMs) +
                      ' ' + QByteArray::number(answer.diskMs) + '\n');
            ++t.count;
            if (answer.ms < 0) {
                ++t.failed;
                continue;
            }
            t.worst = std::max(t.worst, answer.ms);
            t.worstOwn = std::max(t.worstOwn, answer.ownMs);
        }
        QThread::msleep(100);
    }
    QByteArray report;
    for (const Target& t : list) {
        report += QByteArray::number(t.worstOwn) + ' ' + QByteArray::number(t.worst) + ' ' +
                  QByteArray::number(t.count) + ' ' + QByteArray::number(t.failed) + '\n';
    }
    return writeFile(out, report) ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const QString mode = args.value(0);
    if (mode == "pictures" && args.size() == 2) {
        QCoreApplication app(argc, argv);
        return pictures(args[1]);
    }
    if (mode == "songs" && args.size() == 3) {
        QCoreApplication app(argc, argv);
        return songs(args[1], args[2]);
    }
    if (mode == "echo" && args.size() == 2) {
        QCoreApplication app(argc, argv);
        return echo(args[1]);
    }
    if (mode == "probe" && args.size() >= 5) {
        QCoreApplication app(argc, argv);
        return probe(args[1], args[2], args[3], args.mid(4));
    }
    std::fputs("usage: hostile_corpus pictures DIR | songs DIR AUDIO | echo SOCKET | "
               "probe STOP OUT LOADPIDS PID:SOCKET...\n",
               stderr);
    return 2;
}
