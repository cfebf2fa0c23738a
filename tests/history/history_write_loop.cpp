// Writes plays into a play history for ever, through the program's own PlayHistory (its
// worker thread, its database), for the kill test: prints "writing" once the first play was
// committed, then writes until it is killed.
#include "history/play_history.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: history_write_loop DATABASE\n");
        return 2;
    }
    platterix::PlayHistory history(QString::fromLocal8Bit(argv[1]));
    const std::int64_t start = QDateTime::currentMSecsSinceEpoch();
    for (std::int64_t i = 0;; ++i) {
        const std::int64_t at = start + i * 1000;
        history.playStarted({at, QStringLiteral("c:\\music\\song %1.flac").arg(i % 500),
                             QStringLiteral("Song %1").arg(i % 500), QStringLiteral("Album"),
                             QStringLiteral("c:\\music\\a.m3u"), i % 3 == 0});
        history.playEnded(at + 900);
        if (i % 50 == 0) history.waitForWork();
        if (i == 0) {
            std::printf("writing\n");
            std::fflush(stdout);
        }
    }
}
