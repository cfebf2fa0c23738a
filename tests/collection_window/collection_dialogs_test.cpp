/*
 * Drives the player window's "guarda" and "abrir" actions through their file dialogs and checks
 * where each dialog opens, what it lists and what it writes. Each dialog is modal, so its answer
 * is queued with AnswerNextModal before the action is triggered, and the checks after trigger()
 * read the values that callback stored. A fresh app and drive layout are built per test through
 * t_, with folders and files made before t_.start() so the app sees them at launch. The tests also
 * check which sidebar places the dialog offers, how a missing remembered folder is handled, and
 * where Qt's own dialog state file lands.
 */
#include "collection_window/check_list_view.h"
#include "collection_window/collection_dialogs.h"
#include "collection_window/player_window.h"
#include "context/jukebox_context.h"
#include "startup/platterix_app.h"
#include "support/app_under_test.h"
#include "support/modal.h"
#include "support/named_child.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

#include <optional>

using namespace platterix;
using testing::AnswerNextModal;
using testing::Named;

class CollectionDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    // The dialogs open where the last Collection went and name the drives by letter.
    void theDialogsOpenInTheLastFolderWithTheDrivesByLetter() {
        t_.drives->makeFolder("c:\\lists");
        t_.drives->makeFolder("d:\\");
        PlayerWindow& player = t_.start().player();

        QString firstFolder;
        // No folder is remembered yet, so this first dialog is expected at c:\; saving mine.ctn
        // into c:\lists makes that the folder the next dialog must open in.
        AnswerNextModal([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            firstFolder = files->directory().absolutePath();
            files->selectFile(t_.drives->native("c:\\lists\\mine.ctn"));
            QMetaObject::invokeMethod(files, "accept");
        });
        Named<QAction>(player, "guarda")->trigger();
        QCOMPARE(firstFolder, QDir(t_.drives->native("c:\\")).absolutePath());
        QVERIFY(t_.drives->exists("c:\\lists\\mine.ctn"));

        QString folder;
        QList<QUrl> places;
        QStringList names;
        // This dialog is only inspected: its folder, sidebar URLs and sidebar row texts are
        // recorded, then it is rejected so nothing is loaded.
        AnswerNextModal([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            folder = files->directory().absolutePath();
            places = files->sidebarUrls();
            // The sidebar is looked up by the object name "sidebar"; if no child has that name,
            // the QVERIFY fails rather than the loop reading a null model.
            auto* sidebar = files->findChild<QListView*>("sidebar");
            QVERIFY(sidebar);
            for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
                names << sidebar->model()->index(row, 0).data().toString();
            }
            files->reject();
        });
        Named<QAction>(player, "abrir")->trigger();
        QCOMPARE(folder, QDir(t_.drives->native("c:\\lists")).absolutePath());
        // chopped(1) drops the last character that native() gives for a drive root, so each
        // expected URL names the drive folder itself, c first and then d.
        QCOMPARE(places, QList<QUrl>({QUrl::fromLocalFile(t_.drives->native("c:\\").chopped(1)),
                                      QUrl::fromLocalFile(t_.drives->native("d:\\").chopped(1))}));
        // Each row's text is the letter with its colon, a space, then the folder's name.
        QCOMPARE(names, QStringList({"c: c", "d: d"}));

        // The dialog's own state stays in the program's folder, not in the file every Qt
        // program shares.
        const QString config = QFileInfo(t_.drives->configFile()).absolutePath();
        // The state file must sit beside the program's config file and not one folder up, where it
        // would be shared.
        QVERIFY(QFileInfo::exists(config + "/QtProject.conf"));
        QVERIFY(!QFileInfo::exists(config + "/../QtProject.conf"));
    }

    // Save As writes a name Open lists: ".ctn" is added to a name without it, and a file that
    // the added name would replace is replaced only when the operator says so.
    void saveAsAddsTheExtensionAndAsksBeforeReplacing() {
        t_.drives->makeFolder("c:\\lists");
        const QByteArray old = "[Songs]\r\r\nold.m3u                                                                         *c:\\m\\\r\r\n";
        t_.drives->writeFile("c:\\lists\\old.ctn", old);
        PlayerWindow& player = t_.start().player();

        // saveAs returns the replace question's text, or an empty string when no question box was
        // answered. When a reply is given, the second answer is queued inside the first, before
        // accept(), so it is waiting when accept() shows the box.
        const auto saveAs = [&](const QString& typed, std::optional<QMessageBox::StandardButton> reply) {
            QString question;
            // typed and reply are copied because the callback runs later, inside trigger();
            // question is captured by reference so the text reaches the return.
            AnswerNextModal([&, typed, reply](QWidget* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                files->selectFile(t_.drives->native(typed));
                if (reply) {
                    AnswerNextModal([&question, reply](QWidget* box) {
                        auto* message = qobject_cast<QMessageBox*>(box);
                        QVERIFY(message);
                        question = message->text();
                        message->button(*reply)->click();
                    });
                }
                QMetaObject::invokeMethod(files, "accept");
                // After a No the file dialog is still showing, so it is rejected here to let
                // trigger() return.
                if (files->isVisible()) files->reject();  // refused: the test closes it
            });
            Named<QAction>(player, "guarda")->trigger();
            return question;
        };

        // A name with no extension raises no question: the file is written as mine.ctn and no bare
        // "mine" appears, so a *.ctn listing shows both files.
        QVERIFY(saveAs("c:\\lists\\mine", std::nullopt).isEmpty());
        QVERIFY(t_.drives->exists("c:\\lists\\mine.ctn"));
        QVERIFY(!t_.drives->exists("c:\\lists\\mine"));
        const QStringList listed =
            QDir(t_.drives->native("c:\\lists")).entryList({"*.ctn"}, QDir::Files, QDir::Name);
        QCOMPARE(listed, QStringList({"mine.ctn", "old.ctn"}));

        // With No, old.ctn keeps its bytes exactly; with Yes, it is rewritten and still no
        // extensionless "old" is made.
        QCOMPARE(saveAs("c:\\lists\\old", QMessageBox::No), QString("old.ctn already exists.\nDo you want to replace it?"));
        QCOMPARE(t_.drives->readFile("c:\\lists\\old.ctn"), old);
        QVERIFY(!saveAs("c:\\lists\\old", QMessageBox::Yes).isEmpty());
        QVERIFY(t_.drives->readFile("c:\\lists\\old.ctn") != old);
        QVERIFY(!t_.drives->exists("c:\\lists\\old"));
    }

    void aFolderThatIsGoneOpensAtDriveC() {
        t_.drives->makeFolder("c:\\old");
        PlayerWindow& player = t_.start().player();
        // The remembered folder is set after start to one the drives lack, so the dialog has to
        // fall back to the root of c:.
        t_.app->context().config.setValue("collections/folder", "c:\\gone\\");
        QString folder;
        AnswerNextModal([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            folder = files->directory().absolutePath();
            files->reject();
        });
        Named<QAction>(player, "abrir")->trigger();
        QCOMPARE(folder, QDir(t_.drives->native("c:\\")).absolutePath());
    }

private:
    testing::AppUnderTest t_;
};

QTEST_MAIN(CollectionDialogsTest)
#include "collection_dialogs_test.moc"
