/*
 * Tests the most-played window over a real PlayHistory in a temporary folder, and the playback
 * menu's no-repeat and crossfade submenus over a ProgramConfig file. fillADay writes its plays and
 * then waits for the history's work, so the dialog's queries see every play. The dialog's clock is
 * the lambda returning now_, the same instant the plays are timed from, and listsShown is awaited
 * after show() and after each period change before the tables are read. The menu tests read each
 * setting back through a fresh ProgramConfig on the same path, so they check what was written to
 * the file.
 */
#include "collection_window/most_played_dialog.h"
#include "collection_window/playback_menu.h"
#include "history/play_history.h"
#include "settings/playback_config.h"
#include "settings/program_config.h"
#include "support/modal.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace platterix {

// The "Most Played" window over a real history (its own database and thread), after a day
// of plays: 300 plays of 20 songs in 4 Albums, song k played k times or so.
class MostPlayedWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // Taken once and shared by fillADay and the dialog's clock, so every period is measured from
    // the same instant as the plays.
    QDateTime now_ = QDateTime::currentDateTime();

    QString database() const { return dir_.path() + QStringLiteral("/history.sqlite"); }

    void fillADay(PlayHistory& history) {
        // Plays start 20 hours before now_, each 200 s after the one before it and lasting 180 s,
        // so the day's plays stay inside the last day.
        const std::int64_t start = now_.toMSecsSinceEpoch() - 20 * 3600 * 1000LL;
        int play = 0;
        for (int song = 1; song <= 20; ++song) {
            for (int k = 0; k < song; ++k, ++play) {
                const std::int64_t at = start + play * 200000LL;
                // song % 4 puts the songs in Albums 0 to 3, giving four album rows; song 20 falls
                // in Album 0.
                const int album = song % 4;
                history.playStarted({at, QStringLiteral("c:\\m\\%1.flac").arg(song),
                                     QStringLiteral("Song %1").arg(song),
                                     QStringLiteral("Album %1").arg(album),
                                     QStringLiteral("c:\\m\\a%1.m3u").arg(album), k % 2 == 0});
                // 180,000 ms per play: song 20's 20 plays add up to 3,600 s, shown as 1:00:00 and
                // exported as 3600.
                history.playEnded(at + 180000);
            }
        }
        // A play two weeks ago, outside "Last 7 days".
        history.playStarted({now_.toMSecsSinceEpoch() - 14 * 24 * 3600 * 1000LL,
                             QStringLiteral("c:\\m\\old.flac"), QStringLiteral("=cmd|' /C calc'!A0"),
                             QStringLiteral("Old"), QStringLiteral("c:\\m\\old.m3u"), true});
        history.playEnded(now_.toMSecsSinceEpoch() - 14 * 24 * 3600 * 1000LL + 1000);
        // The history works on its own thread; waiting here lets the dialog read a finished set of
        // plays.
        history.waitForWork();
    }

private slots:
    void showsTheTopOfThePeriodAndExportsIt() {
        PlayHistory history(database());
        fillADay(history);
        MostPlayedDialog dialog(history, nullptr, [this] { return now_; });
        QSignalSpy shown(&dialog, &MostPlayedDialog::listsShown);
        dialog.show();
        QVERIFY(shown.wait(10000));
        auto* songs = dialog.findChild<QTableWidget*>(QStringLiteral("songs"));
        auto* albums = dialog.findChild<QTableWidget*>(QStringLiteral("albums"));
        QVERIFY(songs && albums);
        QCOMPARE(songs->rowCount(), 20);
        QCOMPARE(songs->item(0, 0)->text(), QStringLiteral("Song 20"));
        QCOMPARE(songs->item(0, 2)->text(), QStringLiteral("20"));
        QCOMPARE(songs->item(0, 3)->text(), QStringLiteral("1:00:00"));
        QCOMPARE(albums->rowCount(), 4);

        // A year: the old play with a formula for a title shows as text and exports disarmed.
        auto* period = dialog.findChild<QComboBox*>(QStringLiteral("period"));
        // The period at index 3 takes in the play from two weeks ago, so the song rows go from 20
        // to 21.
        period->setCurrentIndex(3);
        QVERIFY(shown.wait(10000));
        QCOMPARE(songs->rowCount(), 21);
        const QString csv = dir_.path() + QStringLiteral("/most played.csv");
        QVERIFY(dialog.exportTo(csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("list,rank,title,album,plays,played seconds,path\r\n"
                                 "song,1,Song 20,Album 0,20,3600,c:\\m\\20.flac\r\n"));
        // The formula title is exported with a leading apostrophe, so a spreadsheet reads it as
        // text.
        QVERIFY(bytes.contains(",'=cmd|' /C calc'!A0,"));

        // A file that cannot be written is told, not lost silently.
        QVERIFY(!dialog.exportTo(dir_.path() + QStringLiteral("/no such folder/x.csv")));

        // Clearing asks first; after it nothing is listed.
        testing::AnswerNextModal([](QWidget* box) {
            static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        dialog.findChild<QPushButton*>(QStringLiteral("clear"))->click();
        // Clearing finishes on the history's thread, so the row count is polled for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(songs->rowCount(), 0, 10000);
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("export"))->isEnabled());
    }

    void theMenuRemembersTheNoRepeatRule() {
        ProgramConfig config(dir_.path() + QStringLiteral("/platterix.conf"));
        QMenu mode;
        PlaybackMenu menu(mode, config);
        QSignalSpy changed(&menu, &PlaybackMenu::noRepeatRuleChanged);
        const QList<QAction*> items = menu.noRepeatMenu()->actions();
        QCOMPARE(items.size(), NoRepeatChoices().size());
        // Index 2 is checked by default; triggering index 6 must signal once and store the rule
        // {0, 4}.
        QVERIFY(items.at(2)->isChecked());  // the default, 50 songs
        items.at(6)->trigger();             // 4 hours
        QCOMPARE(changed.size(), 1);
        QCOMPARE(ReadNoRepeatRule(ProgramConfig(config.path())), (NoRepeatRule{0, 4}));
        QVERIFY(menu.noRepeatMenu()->actions().at(6)->isChecked());
    }

    // Off by default; a length chosen is told at once and kept across a restart.
    void theMenuRemembersTheCrossfade() {
        ProgramConfig config(dir_.path() + QStringLiteral("/crossfade.conf"));
        QMenu mode;
        PlaybackMenu menu(mode, config);
        QSignalSpy changed(&menu, &PlaybackMenu::crossfadeChanged);
        const QList<QAction*> items = menu.crossfadeMenu()->actions();
        // Thirteen entries: index 0 is off, and index n is n seconds.
        QCOMPARE(items.size(), 13);  // off, 1 to 12 s
        QVERIFY(items.at(0)->isChecked());
        QCOMPARE(items.at(12)->text(), QStringLiteral("12 Seconds"));
        items.at(8)->trigger();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 8);
        QCOMPARE(ReadCrossfadeSeconds(ProgramConfig(config.path())), 8);
        // A second menu built over the same config stands in for a restart and must show the
        // stored 8 s as checked.
        QMenu modeAgain;
        PlaybackMenu again(modeAgain, config);
        QVERIFY(again.crossfadeMenu()->actions().at(8)->isChecked());
        // Choosing off stores 0 seconds.
        again.crossfadeMenu()->actions().at(0)->trigger();
        QCOMPARE(ReadCrossfadeSeconds(ProgramConfig(config.path())), 0);
    }
};

}  // namespace platterix

QTEST_MAIN(platterix::MostPlayedWindowTest)
#include "most_played_window_test.moc"
