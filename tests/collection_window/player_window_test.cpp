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

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace platterix;
using testing::AnswerNextModal;

namespace {

const QString kPad(73, u' ');

// Opens a folder of the folder list as a user does: a double click on its line.
void openFolder(FolderListView* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->text().trimmed() != name) continue;
        const QRect line = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
        return;
    }
    QFAIL(qPrintable("no folder " + name));
}

// Ticks entry `row` of a list with the keyboard, as a user does.
void tick(CheckListView* list, int row) {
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
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void browsingAndAdding() {
        t_.drives->writeFile("c:\\music\\Rock.m3u", "#EXTM3U\r\n");
        t_.drives->writeFile("c:\\music\\plain.m3u", "song.mp3\r\n");
        t_.drives->writeFile("c:\\music\\Jazz.pls", "[playlist]\r\nFile1=a.mp3\r\n");
        t_.drives->writeFile("c:\\music\\bad.pls", "[Playlist]\r\nFile1=a.mp3\r\n");
        PlayerWindow& player = started();
        QCOMPARE(player.Drive1->currentText(), QString("c: [c]"));
        QCOMPARE(player.Dir1->item(0)->text(), QString("c:\\"));

        openFolder(player.Dir1, "music");
        QCOMPARE(texts(player.List1), QStringList({"Jazz.pls", "plain.m3u", "Rock.m3u"}));
        QVERIFY(player.Command2->isEnabled());
        QVERIFY(!player.Command3->isEnabled());

        tick(player.List1, 0);
        tick(player.List1, 2);
        QVERIFY(player.Command3->isEnabled());
        QTest::mouseClick(player.Command3, Qt::LeftButton);
        QCOMPARE(texts(player.List2), QStringList({"Jazz.pls" + kPad + "*c:\\music\\",
                                                   "Rock.m3u" + kPad + "*c:\\music\\"}));
        QVERIFY(!player.Command3->isEnabled());
        QVERIFY(player.Command5->isEnabled() && player.Command8->isEnabled());
        QCOMPARE(player.List1->item(0)->checkState(), Qt::Unchecked);

        // Select All, then REMOVE everything.
        QTest::mouseClick(player.Command8, Qt::LeftButton);
        QVERIFY(player.Command4->isEnabled());
        QTest::mouseClick(player.Command4, Qt::LeftButton);
        QCOMPARE(player.List2->count(), 0);
        QVERIFY(!player.Command4->isEnabled() && !player.Command5->isEnabled());
    }

    // Volumes keep their letters in the drive list whatever is plugged in later, and entries
    // on a volume that is not mounted at start wait for it instead of being dropped.
    void volumesKeepTheirLettersAndTheirEntries() {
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
        const auto reload = [&](PlayerWindow& player) {
            QTest::mouseClick(player.Command5, Qt::LeftButton);
            return t_.app->context().catalogue.songCount(1);
        };
        plug("MUSIC");
        PlayerWindow* player = &started();
        QCOMPARE(texts(player->Drive1), QStringList({"c: [c]", "d: [MUSIC]", "z: [/]"}));
        emit player->Drive1->activated(1);  // d:, as picked by the operator
        openFolder(player->Dir1, "lists");
        tick(player->List1, 0);
        QTest::mouseClick(player->Command3, Qt::LeftButton);
        QCOMPARE(reload(*player), 1);

        plug("BACKUP");  // its name sorts first
        activate(*player);
        QCOMPARE(texts(player->Drive1),
                 QStringList({"c: [c]", "d: [MUSIC]", "e: [BACKUP]", "z: [/]"}));

        unplug("MUSIC");  // not mounted at the next start
        player = &started();
        QCOMPARE(texts(player->List2), QStringList({"a.m3u" + kPad + "*d:\\lists\\"}));
        QCOMPARE(texts(player->Drive1),
                 QStringList({"c: [c]", "d: [MUSIC]", "e: [BACKUP]", "z: [/]"}));
        QCOMPARE(reload(*player), 0);  // an Album without lines
        QCOMPARE(t_.app->context().catalogue.AlbumPaths[1].trimmed(), QString("d:\\lists\\a.m3u"));

        plug("MUSIC");  // back: RELOAD alone finds it
        QCOMPARE(reload(*player), 1);
    }

    void theModeSwitchWritesTheSettings() {
        PlayerWindow& player = started();
        player.pl->trigger();
        QVERIFY(player.pl->isChecked() && !player.juk->isChecked());
        QCOMPARE(t_.drives->readFile("c:\\Platterix.ini"),
                 QByteArray("[Songs]\r\r\n[Password]\r\r\r\r\n[Mode]\rOff\r\r\n"));
        player.juk->trigger();
        player.juk->trigger();  // already on: written again all the same
        QVERIFY(player.juk->isChecked() && !player.pl->isChecked());
        QCOMPARE(t_.drives->readFile("c:\\Platterix.ini"),
                 QByteArray("[Songs]\r\r\n[Password]\r\r\r\r\n[Mode]\rOn\r\r\n"));
        // The shortcuts work wherever the focus is, the lists included.
        player.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&player));
        player.List2->setFocus();
        QTest::keyClick(&player, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(player.pl->isChecked());
        QTest::keyClick(player.List2, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(player.juk->isChecked());
        // The parked jukebox screen is not moved by the switch.
        QCOMPARE(t_.app->screen().twipsRect().left, 100000.0);
    }

    void modeAndPasswordSurviveARestart() {
        {
            PlayerWindow& player = started();
            player.pl->trigger();
            bool answered = false;
            AnswerNextModal(
                [](QWidget* dialog) {
                    for (const char* key : {"Command1", "Command6", "Command10"}) {  // 1 2 3
                        QTest::mouseClick(dialog->findChild<QPushButton*>(key), Qt::LeftButton);
                    }
                    auto* enabled = dialog->findChild<QCheckBox*>("Check1(1)");
                    QVERIFY(enabled);
                    enabled->setChecked(true);
                    QTest::mouseClick(dialog->findChild<QPushButton*>("Command3"), Qt::LeftButton);
                },
                &answered);
            player.pa->trigger();
            QVERIFY(answered);
            QVERIFY(player.pa->isChecked());
        }
        PlayerWindow& player = started();
        QVERIFY(player.pl->isChecked());
        QVERIFY(player.pa->isChecked());
        QVERIFY(stored_password::Matches("123", t_.app->context().settings.storedPassword));
        QVERIFY(!t_.drives->readFile("c:\\Platterix.ini").contains("123\r"));
    }

    // A stored password nobody can type is no password: the operator is told, and setting a
    // password in the dialog ends the notice and writes a usable line.
    void anUnusableStoredPasswordIsReportedUntilSetAgain() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Songs]\r\r\n[Password]\rzz:yy\rOn\r\r\n");
        PlayerWindow& player = started();
        QVERIFY(player.pa->isChecked());
        QVERIFY(t_.app->context().notices.isRaised(NoticeTopic::StoredPassword));
        QVERIFY(player.NoticeLine->isVisible());
        QVERIFY2(player.NoticeLine->text().contains("set it again"),
                 qPrintable(player.NoticeLine->text()));
        QVERIFY(stored_password::Matches("", t_.app->context().settings.storedPassword));

        bool answered = false;
        AnswerNextModal(
            [](QWidget* dialog) {
                QTest::mouseClick(dialog->findChild<QPushButton*>("Command12"), Qt::LeftButton);
                QTest::mouseClick(dialog->findChild<QPushButton*>("Command3"), Qt::LeftButton);
            },
            &answered);
        player.pa->trigger();
        QVERIFY(answered);
        QVERIFY(!t_.app->context().notices.isRaised(NoticeTopic::StoredPassword));
        QVERIFY(!player.NoticeLine->isVisible());
        QVERIFY(stored_password::Matches("0", t_.app->context().settings.storedPassword));
        QVERIFY(!t_.drives->readFile("c:\\Platterix.ini").contains("zz:yy"));
    }

    void collectionsSaveAndOpen() {
        t_.drives->writeFile("c:\\m\\a.m3u", "x.mp3\n");
        t_.drives->writeFile("c:\\m\\b.m3u", "x.mp3\n");
        PlayerWindow& player = started();
        openFolder(player.Dir1, "m");
        QTest::mouseClick(player.Command2, Qt::LeftButton);
        QTest::mouseClick(player.Command3, Qt::LeftButton);
        const QStringList saved = texts(player.List2);

        answerFileDialog(t_.drives->native("c:\\lists\\mine.ctn").replace("/lists/", "/"));
        player.guarda->trigger();
        QCOMPARE(t_.drives->readFile("c:\\mine.ctn"),
                 "[Songs]\r\r\n" + saved.join("\r\r\n").toUtf8() + "\r\r\n");

        QTest::mouseClick(player.Command8, Qt::LeftButton);
        QTest::mouseClick(player.Command4, Qt::LeftButton);
        QCOMPARE(player.List2->count(), 0);
        answerFileDialog(t_.drives->native("c:\\mine.ctn"));
        player.abrir->trigger();
        QCOMPARE(texts(player.List2), saved);
        QVERIFY(player.Command5->isEnabled());

        // A name without the ending: the message, and the list stays.
        t_.drives->writeFile("c:\\notes.txt", "[Songs]\r\r\n");
        answerFileDialog(t_.drives->native("c:\\notes.txt"));
        QString title;
        QString text;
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
        player.abrir->trigger();
        QCOMPARE(title, QString("c:\\notes.txt"));
        QCOMPARE(text, QString("This file does not seem to be a valid .CTN collection\n"
                               "and it will not be loaded."));
        QCOMPARE(texts(player.List2), saved);

        answerFileDialog(QString());  // cancel
        player.abrir->trigger();
        QCOMPARE(texts(player.List2), saved);
    }

    // Run on several screens (see CMakeLists.txt): the class follows the work area's width.
    void theLayoutFollowsTheWindowClass() {
        PlayerWindow& player = started();
        const double perPixel = twips::PerPixel();
        const QSizeF workArea = twips::WorkArea();
        const PlayerWindowClass& windowClass = PlayerWindowClassFor(workArea.width());
        const int expectedClass = qEnvironmentVariableIntValue("PLATTERIX_EXPECT_CLASS");
        if (expectedClass != 0) QCOMPARE(windowClass.number, expectedClass);

        QCOMPARE(player.twipsRect().width, windowClass.width);
        QCOMPARE(player.twipsRect().height, windowClass.height);
        QCOMPARE(player.size(), QSize(qRound(windowClass.width / perPixel),
                                      qRound(windowClass.height / perPixel)));
        QCOMPARE(player.pos(),
                 QPoint(qRound(workArea.width() * windowClass.placementFraction / perPixel),
                        qRound(workArea.height() * windowClass.placementFraction / perPixel)));
        const float innerWidth = static_cast<float>(windowClass.width / perPixel);
        const float innerHeight = static_cast<float>(windowClass.height / perPixel) -
                                  player.menuBar()->sizeHint().height();
        const PlayerControlLayout layout =
            LayOutPlayerControls(windowClass, innerWidth, innerHeight);
        for (PlayerControl which :
             {PlayerControl::List2, PlayerControl::Label2, PlayerControl::Command5}) {
            const PlayerControlRect& r = layout[which];
            const QWidget* control =
                which == PlayerControl::List2    ? static_cast<QWidget*>(player.List2)
                : which == PlayerControl::Label2 ? static_cast<QWidget*>(player.Label2)
                                                 : player.Command5;
            QCOMPARE(control->geometry(),
                     QRect(qRound(r.left), qRound(r.top), qRound(r.width), qRound(*r.height)));
        }
        QVERIFY(player.FocusSink->x() > player.width());  // never seen

        // Once the window has been deactivated, a new pass keeps the place the user chose.
        QEvent deactivate(QEvent::WindowDeactivate);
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
        QVERIFY(player.NoticeLine->isHidden() || !player.NoticeLine->isVisible());
        const QRect listBefore = player.List2->geometry();
        const QString text = QStringLiteral("No sound output: <b>gone</b>");
        t_.app->context().notices.raise(NoticeTopic::SoundOutput, text);
        QVERIFY(player.NoticeLine->isVisible());
        QCOMPARE(player.NoticeLine->text(), text);
        QCOMPARE(player.NoticeLine->textFormat(), Qt::PlainText);
        QVERIFY(player.List2->mapTo(&player, QPoint(0, player.List2->height())).y() <=
                player.NoticeLine->mapTo(&player, QPoint(0, 0)).y());
        t_.app->context().notices.clear(NoticeTopic::SoundOutput);
        QVERIFY(!player.NoticeLine->isVisible());
        QCOMPARE(player.List2->geometry(), listBefore);
    }

    // A mistyped PLATTERIX_DRIVES item is named in the Player window (and logged); the
    // well-formed items still make the drives.
    void aMalformedDriveItemIsReported() {
        t_.drives->remap("c=%1/c;c:/srv;d=%1/d;q");
        t_.drives->writeFile("d:\\list.m3u", "a.mp3\r\n");
        PlayerWindow& player = started();
        QVERIFY(player.NoticeLine->isVisible());
        QCOMPARE(player.NoticeLine->text(),
                 QStringLiteral("PLATTERIX_DRIVES: ignored the malformed items \"c:/srv\", \"q\"; "
                                "each item is a drive letter, \"=\" and an absolute folder, as "
                                "in c=/srv/jukebox;d=/media/usb"));
        QVERIFY(t_.app->context().fs.isDriveReady(u'c'));
        QVERIFY(t_.app->context().fs.isNormalFile("d:\\list.m3u"));
    }

    void helpOpensTheManual() {
        PlayerWindow& player = started();
        player.contenido->trigger();
        QVERIFY(HelpViewer::instance().isVisible());
        QVERIFY(HelpViewer::instance().isShowingManual());
        HelpViewer::instance().close();
    }

private:
    PlayerWindow& started() { return t_.start().player(); }

    testing::AppUnderTest t_;
};

QTEST_MAIN(PlayerWindowTest)
#include "player_window_test.moc"
