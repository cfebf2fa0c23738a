/*
 * Checks that the player window's folder list, Dir1, keeps its scroll position and current line
 * while the two check lists and their buttons are used. The list is reread from disk only when the
 * window gets a WindowActivate event, and even then it keeps the scroll value and the line by its
 * text. Double-clicking a folder opens it and scrolls back to the top.
 */
#include "collection_window/check_list_view.h"
#include "collection_window/folder_list_view.h"
#include "collection_window/player_window.h"
#include "startup/platterix_app.h"
#include "support/app_under_test.h"
#include "support/named_child.h"

#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace platterix;
using testing::Named;

namespace {

// Focus comes first so the Space key reaches the list, where it toggles the tick of the current
// row.
void tick(CheckListView* list, int row) {
    list->setFocus();
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

}  // namespace

class FolderListTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    // Ticking, ADD and REMOVE leave the folder list where the operator put it; it is read
    // from disk again when the window is activated, still keeping its place.
    void theFolderListKeepsItsPlace() {
        // Sixty folders, named folder00 to folder59, make the list long enough to scroll; two .m3u
        // files give List1 rows 0 and 1 to tick.
        for (int i = 0; i < 60; ++i) t_.drives->makeFolder(QString("c:\\folder%1").arg(i, 2, 10, QChar('0')));
        t_.drives->writeFile("c:\\A.m3u", "#EXTM3U\r\n");
        t_.drives->writeFile("c:\\B.m3u", "#EXTM3U\r\n");
        PlayerWindow& player = t_.start().player();
        auto* folders = Named<FolderListView>(player, "Dir1");
        QVERIFY(folders->count() > 60);
        QScrollBar* scroll = folders->verticalScrollBar();
        QVERIFY(scroll->maximum() > 10);
        scroll->setValue(scroll->maximum() / 2);
        const int scrolled = scroll->value();
        QListWidgetItem* chosen = folders->item(40);
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
                          folders->visualItemRect(chosen).center());
        QCOMPARE(folders->currentItem(), chosen);
        const QString chosenText = chosen->text();

        // Made after the window is built, so this folder shows only once the list is read from
        // disk again.
        t_.drives->makeFolder("c:\\made later");
        const auto click = [&](const char* button) {
            QTest::mouseClick(Named<QPushButton>(player, button), Qt::LeftButton);
        };
        tick(Named<CheckListView>(player, "List1"), 0);
        tick(Named<CheckListView>(player, "List1"), 1);
        click("Command3");  // ADD
        tick(Named<CheckListView>(player, "List2"), 0);
        click("Command4");  // REMOVE
        click("Command2");  // Select All
        click("Command6");  // Deselect All
        QCOMPARE(Named<CheckListView>(player, "List2")->count(), 1);

        QCOMPARE(scroll->value(), scrolled);
        // The same item pointer, not just the same text, shows the list was never rebuilt by the
        // button clicks.
        QCOMPARE(folders->currentItem(), chosen);  // the very line: never rebuilt
        QVERIFY(folders->findItems("made later", Qt::MatchContains).isEmpty());

        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&player, &activate);
        QCOMPARE(folders->findItems("made later", Qt::MatchContains).size(), 1);
        QCOMPARE(scroll->value(), scrolled);
        QVERIFY(folders->currentItem());
        // After activation the list is reread, so the line is matched by its text rather than by
        // pointer.
        QCOMPARE(folders->currentItem()->text(), chosenText);

        // Opening a folder shows that folder from its top.
        const QPoint line = folders->visualItemRect(folders->currentItem()).center();
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, line);
        QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, line);
        // Once the folder is opened, row 1 holds its name and the scroll bar is back at 0.
        QCOMPARE(folders->item(1)->text().trimmed(), chosenText.trimmed());
        QCOMPARE(scroll->value(), 0);
    }

private:
    testing::AppUnderTest t_;
};

QTEST_MAIN(FolderListTest)
#include "folder_list_test.moc"
