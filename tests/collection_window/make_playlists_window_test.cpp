/*
 * Tests the "makePlaylists" action from the player window and a MakePlaylistsDialog run on its
 * own. The answers are chained: the folder dialog's answer calls `next` before accepting, so the
 * summary answer is already queued when the run's progress dialog or message box appears. The
 * first run makes one playlist per album folder, skips a folder that already holds a playlist, and
 * on Yes adds the new playlists to List2. A second run over the same folder makes nothing and
 * offers only Ok. Cancelling the folder dialog changes nothing, and a dialog rejected before run()
 * reports a cancelled run with nothing made.
 */
#include "collection_window/check_list_view.h"
#include "collection_window/make_playlists_dialog.h"
#include "collection_window/player_window.h"
#include "support/app_under_test.h"
#include "support/modal.h"
#include "support/named_child.h"
#include "support/song_files.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace platterix;
using testing::AnswerNextModal;
using testing::Named;

namespace {

// The spaces between a playlist's name and its "*folder" in a List2 row, e.g. "Ann - Hits.m3u", 73
// spaces, then "*c:\music\Ann\Hits\".
const QString kPad(73, u' ');

QStringList texts(const QListWidget* list) {
    QStringList all;
    for (int i = 0; i < list->count(); ++i) all.append(list->item(i)->text());
    return all;
}

// Answers the folder dialog with a folder, then `next` answers what comes after it.
void answerFolderDialog(const QString& nativeFolder, std::function<void()> next) {
    AnswerNextModal([nativeFolder, next](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        QCOMPARE(files->fileMode(), QFileDialog::Directory);
        // Run before accept() so that whatever `next` queues is waiting for the modal that
        // accepting opens.
        if (next) next();
        if (nativeFolder.isEmpty()) {
            files->reject();
            return;
        }
        files->setDirectory(nativeFolder);
        files->selectFile(nativeFolder);
        QMetaObject::invokeMethod(files, "accept");
    });
}

// Answers the summary message of a run; the progress dialog, when it is still up, closes by
// itself, and the answer waits for the message after it.
void answerSummary(std::function<void(QMessageBox*)> answer, bool* progressSeen = nullptr) {
    AnswerNextModal([answer, progressSeen](QWidget* dialog) {
        if (auto* progress = qobject_cast<MakePlaylistsDialog*>(dialog)) {
            if (progressSeen) *progressSeen = true;
            QVERIFY(progress->Cancel->isEnabled());
            answerSummary(answer, progressSeen);
            return;
        }
        auto* message = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(message);
        answer(message);
    });
}

}  // namespace

class MakePlaylistsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void makesPlaylistsAndAddsThemToTheJukeboxList() {
        for (const char* album : {"Hits", "Live"}) {
            for (int track = 1; track <= 2; ++track) {
                QVERIFY(testing::MakeSong(
                    t_.drives->native(QString("c:\\music\\Ann\\%1\\%2.mp3").arg(album).arg(track)),
                    {QString("Song %1").arg(track), "Ann", album, {}, track, 0}));
            }
        }
        // A folder holding its own playlist is counted as skipped, and its own.m3u must be left
        // byte for byte.
        t_.drives->writeFile("c:\\music\\Kept\\1.mp3");
        t_.drives->writeFile("c:\\music\\Kept\\own.m3u", "#EXTM3U\r\n1.mp3\r\n");
        PlayerWindow& player = t_.start().player();
        auto* makePlaylists = Named<QAction>(player, "makePlaylists");
        auto* list2 = Named<CheckListView>(player, "List2");
        QCOMPARE(makePlaylists->text(), QString("Make &Playlists..."));

        QString summaryText;
        QString question;
        answerFolderDialog(t_.drives->native("c:\\music"), [&] {
            answerSummary([&](QMessageBox* message) {
                summaryText = message->text();
                question = message->informativeText();
                QCOMPARE(message->textFormat(), Qt::PlainText);
                message->button(QMessageBox::Yes)->click();
            });
        });
        makePlaylists->trigger();
        // Two albums of Ann give two playlists; Kept is the one folder skipped.
        QVERIFY(summaryText.startsWith("Playlists made: 2\n"
                                       "Folders skipped because they hold a playlist: 1\n"
                                       "Folders and songs that could not be read: 0"));
        QCOMPARE(question, QString("Add the new playlists to the jukebox list?"));
        QVERIFY(t_.drives->exists("c:\\music\\Ann\\Hits\\Ann - Hits.m3u"));
        QCOMPARE(t_.drives->readFile("c:\\music\\Kept\\own.m3u"), QByteArray("#EXTM3U\r\n1.mp3\r\n"));
        QCOMPARE(texts(list2), QStringList({"Ann - Hits.m3u" + kPad + "*c:\\music\\Ann\\Hits\\",
                                            "Ann - Live.m3u" + kPad + "*c:\\music\\Ann\\Live\\"}));
        QVERIFY(Named<QPushButton>(player, "Command5")->isEnabled());

        // Again: nothing new to make, so there is nothing to offer.
        QString again;
        answerFolderDialog(t_.drives->native("c:\\music"), [&] {
            answerSummary([&](QMessageBox* message) {
                again = message->text();
                QVERIFY(!message->button(QMessageBox::Yes));
                message->button(QMessageBox::Ok)->click();
            });
        });
        makePlaylists->trigger();
        // Three folders skipped on the second run: Hits and Live now hold the playlists made
        // above, and Kept holds its own.
        QVERIFY(again.startsWith("Playlists made: 0\nFolders skipped because they hold a playlist: 3"));
        QCOMPARE(list2->count(), 2);

        // Cancelling the folder dialog does nothing at all.
        answerFolderDialog(QString(), {});
        makePlaylists->trigger();
        QCOMPARE(list2->count(), 2);

        // The folder dialog's own state stays in the program's folder, not in the file that
        // every Qt program of the user shares.
        const QString config = QFileInfo(t_.drives->configFile()).absolutePath();
        QVERIFY(QFileInfo::exists(config + "/QtProject.conf"));
        QVERIFY(!QFileInfo::exists(config + "/../QtProject.conf"));
    }

    void cancelStopsTheRunAndTheDialogClosesWhenTheWorkerEnds() {
        for (int album = 1; album <= 3; ++album) {
            QVERIFY(testing::MakeSong(
                t_.drives->native(QString("c:\\music\\A%1\\1.mp3").arg(album)), {"One", "Ann", "A", {}, 1, 0}));
        }
        MakePlaylistsDialog dialog("c:\\music", t_.drives->native("c:\\music"), nullptr);
        // Rejected before run(), so run() must report a cancelled run, make no playlist, and leave
        // the dialog hidden.
        dialog.reject();  // before the first folder: nothing is made
        const PlaylistMakerReport report = dialog.run();
        QVERIFY(report.cancelled);
        QVERIFY(report.made.empty());
        QVERIFY(!dialog.isVisible());
        QVERIFY(!t_.drives->exists("c:\\music\\A1\\Ann - A.m3u"));
    }

private:
    testing::AppUnderTest t_;
};

QTEST_MAIN(MakePlaylistsWindowTest)
#include "make_playlists_window_test.moc"
