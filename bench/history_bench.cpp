// The play history at a year's size: 100,000 plays (about 270 a day) of 5,000 songs in 400
// Albums. Times "Most Played" for a week and for the year against a plain count of the same
// rows (the cheapest query that reads them), and what a play costs the screen's thread: the
// call PlayHistory makes there (a post to its worker) against writing the play in place.
// Five rounds each; median and range.

#include "history/history_store.h"
#include "history/play_history.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kPlays = 100000;
constexpr int kRounds = 5;
constexpr std::int64_t kDay = 24LL * 3600 * 1000;
const std::int64_t kNow = QDateTime::currentMSecsSinceEpoch();

platterix::PlayStart Play(std::mt19937& random, std::int64_t at) {
    const int song = int(random() % 5000);
    const int album = song % 400;
    return {at, QStringLiteral("c:\\music\\%1\\%2.flac").arg(album).arg(song),
            QStringLiteral("Song %1").arg(song), QStringLiteral("Album %1").arg(album),
            QStringLiteral("c:\\music\\%1.m3u").arg(album), song % 3 == 0};
}

void Report(const char* label, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("  %-38s median %8.3f ms (range %.3f-%.3f)\n", label, ms[ms.size() / 2], ms.front(),
                ms.back());
}

std::vector<double> Time(const std::function<void()>& work) {
    std::vector<double> ms;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        work();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString path = temp.path() + QStringLiteral("/history.sqlite");
    std::mt19937 random(1);
    {
        platterix::HistoryStore store(path);
        QSqlQuery(QSqlDatabase::database(QStringLiteral("platterix-history-0")))
            .exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < kPlays; ++i) {
            const auto row = store.recordStart(Play(random, kNow - 365 * kDay + i * (365 * kDay / kPlays)));
            if (row) store.recordEnd(*row, 180000);
        }
        QSqlQuery(QSqlDatabase::database(QStringLiteral("platterix-history-0")))
            .exec(QStringLiteral("COMMIT"));
        std::printf("%d plays over a year (%d in the file)\n", kPlays, store.count());
        std::printf("Most Played, 50 songs and 50 Albums:\n");
        Report("a week", Time([&] { store.mostPlayed({kNow - 7 * kDay, kNow}, 50); }));
        Report("the year", Time([&] { store.mostPlayed({kNow - 366 * kDay, kNow}, 50); }));
        Report("baseline: count of the year's rows", Time([&] {
                   QSqlQuery q(QSqlDatabase::database(QStringLiteral("platterix-history-0")));
                   q.exec(QStringLiteral("SELECT COUNT(*), SUM(played_ms) FROM plays"));
                   q.next();
               }));
        std::printf("A play on the screen's thread (100 plays):\n");
        Report("baseline: written in place", Time([&] {
                   for (int i = 0; i < 100; ++i) store.recordStart(Play(random, kNow + i));
               }));
    }
    platterix::PlayHistory history(path);
    Report("PlayHistory (posted to its thread)", Time([&] {
               for (int i = 0; i < 100; ++i) {
                   history.playStarted(Play(random, kNow + i));
                   history.playEnded(kNow + i + 1);
               }
           }));
    history.waitForWork();
    return 0;
}
