#include "catalogue/jukebox_list.h"
#include "collection_window/player_window.h"
#include "help/about_box.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/song_list_view.h"
#include "password/password_prompt.h"
#include "password/password_setup_dialog.h"
#include "context/jukebox_context.h"
#include "support/app_under_test.h"
#include "support/jukebox_elements.h"
#include "support/named_child.h"
#include "support/recording_window_manager.h"

#include <QAccessible>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace platterix;
using namespace platterix::testing;

namespace {

// Roles a person operates; each needs a name a screen reader can say.
bool isControl(QAccessible::Role role) {
    static const QList<QAccessible::Role> controls = {
        QAccessible::PushButton, QAccessible::CheckBox,  QAccessible::RadioButton,
        QAccessible::ComboBox,   QAccessible::List,      QAccessible::EditableText,
        QAccessible::ScrollBar,  QAccessible::ProgressBar, QAccessible::Slider,
        QAccessible::SpinBox,    QAccessible::Graphic,   QAccessible::Link,
    };
    return controls.contains(role);
}

// The controls of a window without a name, by class and object name.
QStringList namelessControls(QWidget* window) {
    QStringList nameless;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (!node) return;
        if (isControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject* object = node->object();
            nameless << QString("%1 %2").arg(object ? object->metaObject()->className() : "?",
                                             object ? object->objectName() : QString());
        }
        // A list's rows are checked by content below, not walked here; a drop-down list's
        // pop-up is the toolkit's own and speaks for the list it belongs to.
        if (node->role() == QAccessible::List || node->role() == QAccessible::ComboBox) return;
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return nameless;
}

QString nameOf(QObject* object) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
    return node ? node->text(QAccessible::Name) : QString();
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Songs play in real time here, so the queue holds still while it is looked at.
        qputenv("PLATTERIX_AUDIO", "null");
    }
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void everyControlOfTheWindowsAndDialogsHasAName() {
        PlayerWindow& player = t_.start().player();
        QVERIFY2(namelessControls(&player).isEmpty(), qPrintable(namelessControls(&player).join(", ")));
        QVERIFY2(namelessControls(&t_.app->screen()).isEmpty(),
                 qPrintable(namelessControls(&t_.app->screen()).join(", ")));

        SettingsState settings;
        PasswordSetupDialog setup(settings, t_.app->context().fs, *t_.windows);
        QVERIFY2(namelessControls(&setup).isEmpty(), qPrintable(namelessControls(&setup).join(", ")));
        PasswordPrompt prompt(QString(), *t_.windows);
        QVERIFY2(namelessControls(&prompt).isEmpty(), qPrintable(namelessControls(&prompt).join(", ")));
        AboutBox about;
        QVERIFY2(namelessControls(&about).isEmpty(), qPrintable(namelessControls(&about).join(", ")));
    }

    // A screen reader says the Album's title for its cover, and the song titles in the song
    // list and the queue, in full even where the screen cuts a long one.
    void coversSongsAndTheQueueSayTheirTitles() {
        const QString longTitle = "A - " + QString("Very long title ").repeated(12).trimmed();
        t_.drives->makeFolder("c:\\m");
        for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
            const QString path = t_.drives->native(QString("c:\\m\\") + name);
            QVERIFY(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", path, "synth", "20", "sine", "440"}) == 0);
        }
        t_.drives->writeFile("c:\\m\\Road Songs.m3u",
                             "#EXTM3U\r\n#EXTINF:1,A - One\r\none.wav\r\n#EXTINF:1," + longTitle.toUtf8() +
                                 "\r\ntwo.wav\r\n#EXTINF:1,A - Three\r\nthree.wav\r\n");
        t_.drives->writeFile("c:\\Platterix.ini",
                             "[Songs]\r\r\n" + MakeEntry("Road Songs.m3u", "c:\\m\\").toUtf8() + "\r\r\n");
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        JukeboxWindow& screen = app.screen();

        QCOMPARE(nameOf(Image1(screen, 0)), QString("Road Songs"));
        QTest::mouseClick(Image1(screen, 0), Qt::LeftButton);
        QVERIFY(List1(screen)->isVisible());
        // Each row says the title the row shows.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List1(screen));
        QStringList rows;
        QStringList shown;
        for (int i = 0; i < list->childCount(); ++i) rows << list->child(i)->text(QAccessible::Name);
        for (int i = 0; i < List1(screen)->count(); ++i) shown << List1(screen)->item(i)->text();
        QCOMPARE(rows, shown);
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[0].contains("One") && rows[1].contains("Very long title") && rows[2].contains("Three"),
                 qPrintable(rows.join(" | ")));

        for (int row : {0, 1, 2}) {
            if (!List1(screen)->isVisible()) QTest::mouseClick(Image1(screen, 0), Qt::LeftButton);
            const QRect line = List1(screen)->visualItemRect(List1(screen)->item(row));
            QTest::mouseClick(List1(screen)->viewport(), Qt::LeftButton, {}, line.center());
        }
        // Song one plays; the other two wait in the queue's labels.
        QTRY_COMPARE(screen.playQueue().QueueLast(), 2);
        const QString waiting = Label2(screen, 1)->toolTip();  // the whole caption
        QVERIFY2(waiting.contains(QString("Very long title ").repeated(12).trimmed()), qPrintable(waiting));
        QCOMPARE(nameOf(Label2(screen, 1)), waiting);
        QVERIFY(Label2(screen, 1)->text() != waiting);  // cut on the screen
        QVERIFY2(nameOf(Label2(screen, 2)).contains("Three"),
                 qPrintable(nameOf(Label2(screen, 2))));
    }

private:
    testing::AppUnderTest t_;
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
