// The whole program (its windows on the offscreen platform, silent sound) with a loaded
// jukebox and requests from phones on at the loopback, for a real browser to drive. Prints
// "READY <port> <code>" and then answers lines on its standard input:
//   queue        the queue's titles, one "QUEUE <position> <title>" line each, then "END"
//   shot FILE    the jukebox screen as a picture
//   quit
#include "collection_window/player_window.h"
#include "context/jukebox_context.h"
#include "jukebox_screen/jukebox_window.h"
#include "phone/phone_settings.h"
#include "settings/program_config.h"
#include "startup/phone_service.h"
#include "support/app_under_test.h"
#include "support/named_child.h"

#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

using namespace platterix;

namespace {

// A WAV file of silence, `seconds` long (8 kHz, 8 bits, mono).
QByteArray Silence(int seconds) {
    const quint32 samples = quint32(8000 * seconds);
    QByteArray wav;
    auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) wav += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](quint16 v) { wav += char(v & 0xFF); wav += char(v >> 8); };
    wav += "RIFF"; u32(36 + samples); wav += "WAVEfmt "; u32(16); u16(1); u16(1); u32(8000); u32(8000);
    u16(1); u16(8); wav += "data"; u32(samples);
    wav += QByteArray(qsizetype(samples), char(0x80));
    return wav;
}

QByteArray EntryRecord(const QString& file, const QString& folder) {
    return (file + QString(73, u' ') + u'*' + folder + QStringLiteral("\r\n")).toLatin1();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int port = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 8033;
    testing::AppUnderTest t;
    t.reset();
    // Two Albums; one song title is markup, which the page must show as text.
    const QByteArray song = Silence(120);
    QByteArray list = "#EXTM3U\r\n";
    const char* titles[] = {"Night Train", "<img src=x onerror=alert(1)>", "Blue Moon", "Morning Song"};
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("s%1.wav").arg(i);
        t.drives->writeFile(QStringLiteral("c:\\m\\") + name, song);
        list += "#EXTINF:120,Band - " + QByteArray(titles[i]) + "\r\n" + name.toLatin1() + "\r\n";
    }
    t.drives->writeFile(QStringLiteral("c:\\m\\Evening.m3u"), list);
    t.drives->writeFile(QStringLiteral("c:\\m\\Later.m3u"), "#EXTM3U\r\n#EXTINF:120,Band - Last Call\r\ns0.wav\r\n");
    QImage cover(600, 600, QImage::Format_RGB32);
    cover.fill(QColor(30, 90, 200));
    cover.save(t.drives->native(QStringLiteral("c:\\m\\Evening.jpg")));
    t.drives->writeFile(QStringLiteral("c:\\Platterix.ini"),
                        "[Songs]\r\r\n" + EntryRecord(QStringLiteral("Evening.m3u"), QStringLiteral("c:\\m\\")) +
                            EntryRecord(QStringLiteral("Later.m3u"), QStringLiteral("c:\\m\\")));
    {
        ProgramConfig config(t.drives->configFile());
        PhoneSettings phones;
        phones.enabled = true;
        phones.port = port;
        RememberPhoneSettings(config, phones);
    }
    PlatterixApp& app = t.start();
    QTest::mouseClick(testing::Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
    PhoneService* phones = app.phoneService();
    if (!phones || !phones->running()) {
        std::printf("FAILED the service did not start\n");
        return 1;
    }
    std::printf("READY %d %s\n", phones->port(), qPrintable(phones->currentCode()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[1024];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (const QString& command : QString::fromUtf8(line, n).split(u'\n', Qt::SkipEmptyParts)) {
            if (command == u"queue") {
                const PlayQueue& queue = app.screen().playQueue();
                for (int i = 0; i <= queue.QueueLast(); ++i) {
                    std::printf("QUEUE %d %s\n", i, qPrintable(queue.QueueTitles(i).trimmed()));
                }
                std::printf("END\n");
            } else if (command.startsWith(u"shot ")) {
                app.screen().grab().save(command.mid(5));
                std::printf("SHOT\n");
            } else if (command == u"quit") {
                QCoreApplication::quit();
            }
        }
        std::fflush(stdout);
    });
    const int code = application.exec();
    t.clear();
    return code;
}
