/*
 * Drives the real PlayerWindow through Qt Test as an operator would, with clicks, key presses,
 * menu actions and answered modal dialogs, against an app started by testing::AppUnderTest on a
 * mapped drive set. Each slot gets a fresh app from init, writes its files through t_.drives
 * before started(), and checks widgets found by object name. It also checks the catalogue,
 * settings, notices and written files. The helpers here open folders, tick entries, collect list
 * texts and answer the next file dialog; an answer must be set up before the action that opens its
 * dialog.
 */
#include "collection_window/player_window.h"
#include "catalogue/jukebox_list.h"
#include "collection_window/check_list_view.h"
#include "collection_window/drive_list_view.h"
#include "collection_window/folder_list_view.h"
#include "collection_window/player_layout.h"
#include "help/help_viewer.h"
#include "jukebox_screen/jukebox_window.h"
#include "password/stored_password.h"
#include "platform/screen_metrics.h"
#include "startup/platterix_app.h"
#include "support/app_under_test.h"
#include "support/modal.h"
#include "support/named_child.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace platterix;
using testing::AnswerNextModal;
using testing::Named;

namespace {

// Padding between a playlist's name and its "*folder" in a jukebox list entry, as the expected
// texts build them.
const QString kPad(73, u' ');

// Opens a folder of the folder list as a user does: a double click on its line.
void openFolder(FolderListView* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // Compared trimmed, so blanks around a line's text do not hide a match.
        if (item->text().trimmed() != name) continue;
        const QRect line = list->visualItemRect(item);
        // The single click gives the view the press and release that begin a real double click,
        // then mouseDClick sends the double click itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
        return;
    }
    // QFAIL returns from this helper only, after marking the slot as failed.
    QFAIL(qPrintable("no folder " + name));
}

// Ticks entry `row` of a list with the keyboard, as a user does.
void tick(CheckListView* list, int row) {
    // Focus and the current row are set first, so the Space key toggles the check of exactly that
    // row.
    list->setFocus();
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

QStringList texts(const QListWidget* list) {
    QStringList all;
    for (int i = 0; i < list->count(); ++i) all.append(list->item(i)->text());
    return all;
}

QStringList texts(const QComboBox* list) {
    QStringList all;
    for (int i = 0; i < list->count(); ++i) all.append(list->itemText(i));
    return all;
}

// Answers a Collection file dialog with a file name, or cancels it.
void answerFileDialog(const QString& nativePath) {
    // An empty path rejects the dialog, as a cancel does; otherwise the file is selected and
    // accept is invoked through the meta-object system.
    AnswerNextModal([nativePath](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        if (nativePath.isEmpty()) {
            files->reject();
        } else {
            files->selectFile(nativePath);
            QMetaObject::invokeMethod(files, "accept");
        }
    });
}

}  // namespace

class PlayerWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each slot starts from a reset app and clears it afterwards, so no slot sees another's files,
    // windows or settings.
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void browsingAndAdding() {
        // Only three of the four files are admitted. bad.pls is left out because it begins with
        // "[Playlist]" rather than the lowercase header. plain.m3u passes without an #EXTM3U line.
        t_.drives->writeFile("c:\\music\\Rock.m3u", "#EXTM3U\r\n");
        t_.drives->writeFile("c:\\music\\plain.m3u", "song.mp3\r\n");
        t_.drives->writeFile("c:\\music\\Jazz.pls", "[playlist]\r\nFile1=a.mp3\r\n");
        t_.drives->writeFile("c:\\music\\bad.pls", "[Playlist]\r\nFile1=a.mp3\r\n");
        PlayerWindow& player = started();
        auto* list1 = Named<CheckListView>(player, "List1");
        auto* list2 = Named<CheckListView>(player, "List2");
        auto* add = Named<QPushButton>(player, "Command3");
        auto* remove = Named<QPushButton>(player, "Command4");
        auto* reload = Named<QPushButton>(player, "Command5");
        QCOMPARE(Named<DriveListView>(player, "Drive1")->currentText(), QString("c: [c]"));
        QCOMPARE(Named<FolderListView>(player, "Dir1")->item(0)->text(), QString("c:\\"));

        openFolder(Named<FolderListView>(player, "Dir1"), "music");
        // Entries are listed ignoring case: Jazz, plain, Rock.
        QCOMPARE(texts(list1), QStringList({"Jazz.pls", "plain.m3u", "Rock.m3u"}));
        QVERIFY(Named<QPushButton>(player, "Command2")->isEnabled());
        QVERIFY(!add->isEnabled());

        // Rows 0 and 2 are Jazz.pls and Rock.m3u; the add button comes on only once something is
        // ticked.
        tick(list1, 0);
        tick(list1, 2);
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        // Adding unticks List1 and disables the add button again. RELOAD (Command5) and Select All
        // (Command8) come on now that List2 holds entries.
        QCOMPARE(texts(list2), QStringList({"Jazz.pls" + kPad + "*c:\\music\\",
                                            "Rock.m3u" + kPad + "*c:\\music\\"}));
        QVERIFY(!add->isEnabled());
        QVERIFY(reload->isEnabled() && Named<QPushButton>(player, "Command8")->isEnabled());
        QCOMPARE(list1->item(0)->checkState(), Qt::Unchecked);

        // Select All, then REMOVE everything.
        QTest::mouseClick(Named<QPushButton>(player, "Command8"), Qt::LeftButton);
        QVERIFY(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(list2->count(), 0);
        QVERIFY(!remove->isEnabled() && !reload->isEnabled());
    }

    // Volumes keep their letters in the drive list whatever is plugged in later, and entries
    // on a volume that is not mounted at start wait for it instead of being dropped.
    void volumesKeepTheirLettersAndTheirEntries() {
        // useDefaultMap returns the host folder where volumes appear. Each plug creates a volume
        // folder holding lists/a.m3u and an empty song.mp3 that the playlist names.
        const QString media = t_.drives->useDefaultMap();
        const auto plug = [&](const QString& volume) {
            const QString lists = media + "/" + volume + "/lists";
            QDir().mkpath(lists);
            for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"a.m3u", "#EXTM3U\r\nsong.mp3\r\n"},
                                              {"song.mp3", ""}}) {
                QFile file(lists + "/" + name);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(bytes);
            }
        };
        const auto unplug = [&](const QString& volume) {
            QDir(media + "/" + volume).removeRecursively();
        };
        const auto activate = [](PlayerWindow& player) {  // as when the operator comes back
            QEvent event(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&player, &event);
        };
        // Clicks RELOAD and returns the number of songs the catalogue now holds for Album 1.
        const auto reload = [&](PlayerWindow& player) {
            QTest::mouseClick(Named<QPushButton>(player, "Command5"), Qt::LeftButton);
            return t_.app->context().catalogue.songCount(1);
        };
        const auto driveList = [](const PlayerWindow& player) {
            return texts(Named<DriveListView>(player, "Drive1"));
        };
        plug("MUSIC");
        PlayerWindow* player = &started();
        // With MUSIC plugged it takes d:, between c: and z: in the drive list.
        QCOMPARE(driveList(*player), QStringList({"c: [c]", "d: [MUSIC]", "z: [/]"}));
        // d:, as picked by the operator
        emit Named<DriveListView>(*player, "Drive1")->activated(1);
        openFolder(Named<FolderListView>(*player, "Dir1"), "lists");
        tick(Named<CheckListView>(*player, "List1"), 0);
        QTest::mouseClick(Named<QPushButton>(*player, "Command3"), Qt::LeftButton);
        QCOMPARE(reload(*player), 1);

        plug("BACKUP");  // its name sorts first
        // Activation rescans the volumes, and BACKUP gets the next free letter e: although its
        // name sorts before MUSIC.
        activate(*player);
        QCOMPARE(driveList(*player),
                 QStringList({"c: [c]", "d: [MUSIC]", "e: [BACKUP]", "z: [/]"}));

        unplug("MUSIC");  // not mounted at the next start
        // A fresh start with MUSIC gone still lists d: for it and still holds its entry in List2.
        player = &started();
        QCOMPARE(texts(Named<CheckListView>(*player, "List2")),
                 QStringList({"a.m3u" + kPad + "*d:\\lists\\"}));
        QCOMPARE(driveList(*player),
                 QStringList({"c: [c]", "d: [MUSIC]", "e: [BACKUP]", "z: [/]"}));
        QCOMPARE(reload(*player), 0);  // an Album without lines
        // The album keeps its path on d:, which lets a later RELOAD read it once the volume
        // returns.
        QCOMPARE(t_.app->context().catalogue.AlbumPaths[1].trimmed(), QString("d:\\lists\\a.m3u"));

        plug("MUSIC");  // back: RELOAD alone finds it
        QCOMPARE(reload(*player), 1);
    }

    // Alt and a letter reach every entry of a menu: no two entries of one menu (nor two menus
    // of the bar) underline the same letter.
    void everyMenuEntryHasALetterOfItsOwn() {
        PlayerWindow& player = started();
        // Returns the letter after the first '&' that is not followed by another '&', lowercased
        // so both cases of one letter count as the same. It returns a null QChar when the text has
        // no such letter.
        const auto letterOf = [](const QString& text) {
            const qsizetype at = text.indexOf(QRegularExpression("&[^&]"));
            return at < 0 ? QChar() : text.at(at + 1).toLower();
        };
        // The first list is the bar's own entries, checked as one menu; one list per menu follows.
        QList<QList<QAction*>> menus{player.menuBar()->actions()};
        for (QAction* entry : player.menuBar()->actions()) menus.append(entry->menu()->actions());
        for (const QList<QAction*>& entries : menus) {
            QHash<QChar, QString> taken;
            for (const QAction* entry : entries) {
                // Separators have no letter and are skipped.
                if (entry->isSeparator()) continue;
                const QChar letter = letterOf(entry->text());
                QVERIFY2(!letter.isNull(), qPrintable(entry->text() + " has no letter"));
                QVERIFY2(!taken.contains(letter),
                         qPrintable(entry->text() + " and " + taken.value(letter) + " share a letter"));
                taken.insert(letter, entry->text());
            }
        }
    }

    // pl and juk act as a pair: triggering one checks it and unchecks the other. Each trigger
    // rewrites Platterix.ini in full, with the [Mode] line reading Off after pl and On after juk.
    void theModeSwitchWritesTheSettings() {
        PlayerWindow& player = started();
        auto* pl = Named<QAction>(player, "pl");
        auto* juk = Named<QAction>(player, "juk");
        pl->trigger();
        QVERIFY(pl->isChecked() && !juk->isChecked());
        QCOMPARE(t_.drives->readFile("c:\\Platterix.ini"),
                 QByteArray("[Songs]\r\r\n[Password]\r\r\r\r\n[Mode]\rOff\r\r\n"));
        juk->trigger();
        juk->trigger();  // already on: written again all the same
        QVERIFY(juk->isChecked() && !pl->isChecked());
        QCOMPARE(t_.drives->readFile("c:\\Platterix.ini"),
                 QByteArray("[Songs]\r\r\n[Password]\r\r\r\r\n[Mode]\rOn\r\r\n"));
        // The shortcuts work wherever the focus is, the lists included.
        player.activateWindow();
        // The shortcuts are sent only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&player));
        auto* list2 = Named<CheckListView>(player, "List2");
        list2->setFocus();
        // Ctrl+M goes to the window and Ctrl+S to the focused list, and both reach the mode
        // actions.
        QTest::keyClick(&player, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(pl->isChecked());
        QTest::keyClick(list2, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(juk->isChecked());
        // The parked jukebox screen is not moved by the switch.
        QCOMPARE(t_.app->screen().twipsRect().left, 100000.0);
    }

    void modeAndPasswordSurviveARestart() {
        {
            // The block ends the first run's window reference before started() runs the app again.
            PlayerWindow& player = started();
            Named<QAction>(player, "pl")->trigger();
            bool answered = false;
            AnswerNextModal(
                [](QWidget* dialog) {
                    for (const char* key : {"Command1", "Command6", "Command10"}) {  // 1 2 3
                        QTest::mouseClick(dialog->findChild<QPushButton*>(key), Qt::LeftButton);
                    }
                    // Ticks the check box that turns the password on, then Command3 confirms the
                    // dialog.
                    auto* enabled = dialog->findChild<QCheckBox*>("Check1(1)");
                    QVERIFY(enabled);
                    enabled->setChecked(true);
                    QTest::mouseClick(dialog->findChild<QPushButton*>("Command3"), Qt::LeftButton);
                },
                &answered);
            // answered is set once the modal answer has run, which shows the dialog came up.
            Named<QAction>(player, "pa")->trigger();
            QVERIFY(answered);
            QVERIFY(Named<QAction>(player, "pa")->isChecked());
        }
        PlayerWindow& player = started();
        QVERIFY(Named<QAction>(player, "pl")->isChecked());
        QVERIFY(Named<QAction>(player, "pa")->isChecked());
        // After the restart the password 123 still matches, yet the ini never holds it as the
        // plain line "123\r".
        QVERIFY(stored_password::Matches("123", t_.app->context().settings.storedPassword));
        QVERIFY(!t_.drives->readFile("c:\\Platterix.ini").contains("123\r"));
    }

    // A stored password nobody can type is no password: the operator is told, and setting a
    // password in the dialog ends the notice and writes a usable line.
    void anUnusableStoredPasswordIsReportedUntilSetAgain() {
        // The password section holds "zz:yy". The app still turns the password on, but it raises
        // the StoredPassword notice and matches only the empty string.
        t_.drives->writeFile("c:\\Platterix.ini", "[Songs]\r\r\n[Password]\rzz:yy\rOn\r\r\n");
        PlayerWindow& player = started();
        auto* notice = Named<QLabel>(player, "NoticeLine");
        QVERIFY(Named<QAction>(player, "pa")->isChecked());
        QVERIFY(t_.app->context().notices.isRaised(NoticeTopic::StoredPassword));
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->text().contains("set it again"), qPrintable(notice->text()));
        QVERIFY(stored_password::Matches("", t_.app->context().settings.storedPassword));

        bool answered = false;
        AnswerNextModal(
            [](QWidget* dialog) {
                // Command12 and then Command3 set the password that the checks below match as "0".
                QTest::mouseClick(dialog->findChild<QPushButton*>("Command12"), Qt::LeftButton);
                QTest::mouseClick(dialog->findChild<QPushButton*>("Command3"), Qt::LeftButton);
            },
            &answered);
        Named<QAction>(player, "pa")->trigger();
        QVERIFY(answered);
        // Setting a usable password clears the notice and replaces the unusable line in the ini.
        QVERIFY(!t_.app->context().notices.isRaised(NoticeTopic::StoredPassword));
        QVERIFY(!notice->isVisible());
        QVERIFY(stored_password::Matches("0", t_.app->context().settings.storedPassword));
        QVERIFY(!t_.drives->readFile("c:\\Platterix.ini").contains("zz:yy"));
    }

    void collectionsSaveAndOpen() {
        t_.drives->writeFile("c:\\m\\a.m3u", "x.mp3\n");
        t_.drives->writeFile("c:\\m\\b.m3u", "x.mp3\n");
        PlayerWindow& player = started();
        auto* list2 = Named<CheckListView>(player, "List2");
        auto* abrir = Named<QAction>(player, "abrir");
        openFolder(Named<FolderListView>(player, "Dir1"), "m");
        // Command2 ticks every playlist of c:\m and Command3 adds them, so List2 holds two entries
        // to save.
        QTest::mouseClick(Named<QPushButton>(player, "Command2"), Qt::LeftButton);
        QTest::mouseClick(Named<QPushButton>(player, "Command3"), Qt::LeftButton);
        const QStringList saved = texts(list2);

        // The path names c:\mine.ctn, the file read back below.
        answerFileDialog(t_.drives->native("c:\\lists\\mine.ctn").replace("/lists/", "/"));
        Named<QAction>(player, "guarda")->trigger();
        // A collection file is "[Songs]" followed by one line per List2 entry, each line ending in
        // "\r\r\n".
        QCOMPARE(t_.drives->readFile("c:\\mine.ctn"),
                 "[Songs]\r\r\n" + saved.join("\r\r\n").toUtf8() + "\r\r\n");

        // Select All and REMOVE empty List2, so the open has to bring the entries back.
        QTest::mouseClick(Named<QPushButton>(player, "Command8"), Qt::LeftButton);
        QTest::mouseClick(Named<QPushButton>(player, "Command4"), Qt::LeftButton);
        QCOMPARE(list2->count(), 0);
        answerFileDialog(t_.drives->native("c:\\mine.ctn"));
        abrir->trigger();
        QCOMPARE(texts(list2), saved);
        QVERIFY(Named<QPushButton>(player, "Command5")->isEnabled());

        // A name without the ending: the message, and the list stays.
        t_.drives->writeFile("c:\\notes.txt", "[Songs]\r\r\n");
        answerFileDialog(t_.drives->native("c:\\notes.txt"));
        QString title;
        QString text;
        // Registered from a zero timer, so the message box answer is set only once the event loop
        // runs after abrir is triggered. The answer set above is left for the file dialog.
        QTimer::singleShot(0, [&] {
            AnswerNextModal([&](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                QVERIFY(box);
                title = box->windowTitle();
                text = box->text();
                QCOMPARE(box->icon(), QMessageBox::Information);
                QCOMPARE(box->textFormat(), Qt::PlainText);  // the path is no markup
                box->accept();
            });
        });
        abrir->trigger();
        // The box is titled with the path and names the .CTN ending, and List2 is left as it was.
        QCOMPARE(title, QString("c:\\notes.txt"));
        QCOMPARE(text, QString("This file does not seem to be a valid .CTN collection\n"
                               "and it will not be loaded."));
        QCOMPARE(texts(list2), saved);

        // A cancelled dialog leaves List2 unchanged too.
        answerFileDialog(QString());  // cancel
        abrir->trigger();
        QCOMPARE(texts(list2), saved);
    }

    // Run on several screens (see CMakeLists.txt): the class follows the work area's width.
    void theLayoutFollowsTheWindowClass() {
        PlayerWindow& player = started();
        const double perPixel = twips::PerPixel();
        const QSizeF workArea = twips::WorkArea();
        const PlayerWindowClass& windowClass = PlayerWindowClassFor(workArea.width());
        // An unset or 0 variable skips the class check, so the slot also runs on screens with no
        // class named.
        const int expectedClass = qEnvironmentVariableIntValue("PLATTERIX_EXPECT_CLASS");
        if (expectedClass != 0) QCOMPARE(windowClass.number, expectedClass);

        // The size in pixels is the class size divided by twips::PerPixel and rounded. The
        // position is the work area times the class's placement fraction, divided and rounded the
        // same way.
        QCOMPARE(player.twipsRect().width, windowClass.width);
        QCOMPARE(player.twipsRect().height, windowClass.height);
        QCOMPARE(player.size(), QSize(qRound(windowClass.width / perPixel),
                                      qRound(windowClass.height / perPixel)));
        QCOMPARE(player.pos(),
                 QPoint(qRound(workArea.width() * windowClass.placementFraction / perPixel),
                        qRound(workArea.height() * windowClass.placementFraction / perPixel)));
        // The controls are laid out below the menu bar, so the bar's height is taken off the
        // window's height.
        const float innerWidth = static_cast<float>(windowClass.width / perPixel);
        const float innerHeight = static_cast<float>(windowClass.height / perPixel) -
                                  player.menuBar()->sizeHint().height();
        const PlayerControlLayout layout =
            LayOutPlayerControls(windowClass, innerWidth, innerHeight);
        const std::pair<PlayerControl, const char*> controls[] = {
            {PlayerControl::List2, "List2"},
            {PlayerControl::Label2, "Label2"},
            {PlayerControl::Command5, "Command5"},
        };
        for (const auto& [which, name] : controls) {
            const PlayerControlRect& r = layout[which];
            // Each geometry is the layout rectangle rounded to whole pixels; *r.height needs these
            // three controls to have a set height.
            QCOMPARE(Named<QWidget>(player, name)->geometry(),
                     QRect(qRound(r.left), qRound(r.top), qRound(r.width), qRound(*r.height)));
        }
        QVERIFY(Named<QPushButton>(player, "FocusSink")->x() > player.width());  // never seen

        // Once the window has been deactivated, a new pass keeps the place the user chose.
        QEvent deactivate(QEvent::WindowDeactivate);
        // After a deactivation the next Form_Resize leaves the position alone, so the user's move
        // by (7, 5) stands.
        QCoreApplication::sendEvent(&player, &deactivate);
        player.move(player.pos() + QPoint(7, 5));
        const QPoint chosen = player.pos();
        player.Form_Resize();
        QCOMPARE(player.pos(), chosen);
    }

    // Trouble out of the visitors' sight shows below the controls, as plain text, while it
    // lasts; the controls make room for it and take it back.
    void noticesShowWhileTheyLast() {
        PlayerWindow& player = started();
        auto* notice = Named<QLabel>(player, "NoticeLine");
        auto* list2 = Named<CheckListView>(player, "List2");
        // Accepts a label that is hidden or simply not shown yet.
        QVERIFY(notice->isHidden() || !notice->isVisible());
        const QRect listBefore = list2->geometry();
        // The markup must show literally, which the PlainText format checked below makes sure of.
        const QString text = QStringLiteral("No sound output: <b>gone</b>");
        t_.app->context().notices.raise(NoticeTopic::SoundOutput, text);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), text);
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        // The bottom of List2 in window coordinates lies at or above the notice's top, so the list
        // gave up room for it.
        QVERIFY(list2->mapTo(&player, QPoint(0, list2->height())).y() <=
                notice->mapTo(&player, QPoint(0, 0)).y());
        t_.app->context().notices.clear(NoticeTopic::SoundOutput);
        QVERIFY(!notice->isVisible());
        // Clearing the notice gives List2 back its exact former geometry.
        QCOMPARE(list2->geometry(), listBefore);
    }

    // A mistyped PLATTERIX_DRIVES item is named in the Player window (and logged); the
    // well-formed items still make the drives.
    void aMalformedDriveItemIsReported() {
        // Two items are malformed: "c:/srv" has no "=" and "q" is a bare letter. The c and d items
        // are well formed.
        t_.drives->remap("c=%1/c;c:/srv;d=%1/d;q");
        t_.drives->writeFile("d:\\list.m3u", "a.mp3\r\n");
        auto* notice = Named<QLabel>(started(), "NoticeLine");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(),
                 QStringLiteral("PLATTERIX_DRIVES: ignored the malformed items \"c:/srv\", \"q\"; "
                                "each item is a drive letter, \"=\" and an absolute folder, as "
                                "in c=/srv/jukebox;d=/media/usb"));
        // The well-formed items still give a ready c: and a readable file on d:.
        QVERIFY(t_.app->context().fs.isDriveReady(u'c'));
        QVERIFY(t_.app->context().fs.isNormalFile("d:\\list.m3u"));
    }

    // A choice the program's configuration cannot keep is told in the Player window, once
    // however often it fails; the notice goes when a write succeeds again.
    void anUnwritableConfigurationIsReportedInTheWindow() {
        // A plain file at the configuration's folder path makes every write of the configuration
        // fail.
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/platterix";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QFile blocker(folder);  // a file where the configuration's folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PlayerWindow& player = started();
        auto* notice = Named<QLabel>(player, "NoticeLine");
        QSignalSpy changes(&t_.app->context().notices, &OperatorNotices::changed);
        auto* loudness = Named<QAction>(player, "evenLoudnessItem");
        // Two failing choices still raise the notice at most once, as the spy's count shows below.
        loudness->trigger();
        loudness->trigger();
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->text().contains("could not be saved") && notice->text().contains(folder),
                 qPrintable(notice->text()));
        // Raised once: by the first choice, or already at the start (the venue's counters are
        // written when the program first runs).
        QVERIFY(changes.count() <= 1);
        // With the blocking file gone, the next choice is written and the notice goes.
        QVERIFY(QFile::remove(folder));
        loudness->trigger();
        QVERIFY(!notice->isVisible());
    }

    void helpOpensTheManual() {
        Named<QAction>(started(), "contenido")->trigger();
        QVERIFY(HelpViewer::instance().isVisible());
        QVERIFY(HelpViewer::instance().isShowingManual());
        // The viewer is reached through a single instance, so it is closed here to keep it out of
        // later slots.
        HelpViewer::instance().close();
    }

private:
    // Starts the app under test and returns its PlayerWindow; calling it again starts the app
    // again.
    PlayerWindow& started() { return t_.start().player(); }

    // Holds the app, its drive map and its files; init resets it and cleanup clears it.
    testing::AppUnderTest t_;
};

QTEST_MAIN(PlayerWindowTest)
#include "player_window_test.moc"
