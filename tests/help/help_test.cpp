/*
 * Drives the help viewer and the About box the way a user would, and checks where the manual file
 * is looked for. A fixture manual built in memory is written to temporary drives or to an
 * install-like prefix. It has a contents anchor, an internal link, an outside link, and enough
 * filler that its second heading lies below the first screen. It is opened through
 * HelpViewer::openContents or ShowHelpContents, and the tests then read the viewer's QTextBrowser
 * and its tool buttons by object name. Links that leave the manual go to an injected opener that
 * records URLs instead of launching anything. The shipped manual is checked on its own for its
 * section anchors, its version text, and internal links that all resolve.
 */
#include "help/about_box.h"
#include "help/help_viewer.h"
#include "support/temp_drives.h"
#include "platterix_version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <unistd.h>

namespace platterix {
namespace {

// The 300 filler paragraphs push the part2 heading far enough down that jumping to it has to
// scroll the browser. opensAtContentsAndFollowsLinks checks this by requiring a scroll bar value
// above zero.
QByteArray fixtureManual() {
    QByteArray html =
        "<html><head><title>Fixture Manual</title></head><body>"
        "<p>Preface</p>"
        "<h2><a name=\"contents\">Contents</a></h2>"
        "<p><a href=\"#part2\">Go to part two</a></p>"
        "<p><a href=\"https://example.org/more\">Elsewhere</a></p>";
    for (int i = 0; i < 300; ++i) html += "<p>Filler paragraph " + QByteArray::number(i) + "</p>";
    html += "<h2><a name=\"part2\">Part two</a></h2><p>The end.</p></body></html>";
    return html;
}

// Every anchor name the loaded document holds.
QSet<QString> anchorNames(const QTextDocument& document) {
    // An anchor name lives on a fragment's character format, so every fragment of every block is
    // visited. The set folds names repeated across fragments into one.
    QSet<QString> names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (const QString& name : it.fragment().charFormat().anchorNames()) {
                names.insert(name);
            }
        }
    }
    return names;
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

private:
    // These object names must match the names the viewer gives its widgets. Otherwise findChild
    // returns null and the test dereferences it.
    static QTextBrowser* browserOf(HelpViewer& viewer) {
        return viewer.findChild<QTextBrowser*>("helpBrowser");
    }
    static QToolButton* button(HelpViewer& viewer, const char* name) {
        return viewer.findChild<QToolButton*>(name);
    }
    // Clicks the link whose text is `text`, as a reader would.
    static void clickLink(QTextBrowser* browser, const QString& text) {
        // A missing link text fails the test here, before any click is sent.
        const QTextCursor found = browser->document()->find(text);
        QVERIFY2(!found.isNull(), qPrintable(text));
        // Putting the cursor at the start and making it visible scrolls the browser back to the
        // top. Both fixture links lie near the top, so the computed point falls inside the
        // viewport.
        browser->setTextCursor(QTextCursor(browser->document()));
        browser->ensureCursorVisible();
        QTextCursor middle(browser->document());
        // Clicking the middle character keeps the point off the link's edge. A match covering
        // positions 20 to 34 is clicked at 27.
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        const QPoint point = browser->cursorRect(middle).center();
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
    }

private slots:
    // Each row pairs a program folder with the expected help path. The trailing-separator and root
    // rows check that exactly one slash ends up between the folder and the file name.
    void helpFileSitsInTheProgramFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("folder") << "/opt/platterix"
                                << "/opt/platterix/Platterix.HLP";
        QTest::newRow("trailing separator") << "/opt/platterix/"
                                            << "/opt/platterix/Platterix.HLP";
        QTest::newRow("root") << "/"
                              << "/Platterix.HLP";
    }
    void helpFileSitsInTheProgramFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(HelpFilePathIn(folder), path);
    }
    void helpFilePathIsNextToTheProgram() {
        // With no argument, the path is taken from the running test program's own folder.
        QCOMPARE(HelpFilePath(), QCoreApplication::applicationDirPath() + "/Platterix.HLP");
    }
    // A temporary prefix with usr/bin and usr/share/platterix checks the lookup order. A file next
    // to the program wins, then the share folder, and with neither present the share path is still
    // what gets named.
    void installedProgramFindsItsManualInTheDataFolder() {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QDir root(prefix.path());
        QVERIFY(root.mkpath("usr/bin"));
        QVERIFY(root.mkpath("usr/share/platterix"));
        const QString bin = root.filePath("usr/bin");
        const QString installed = root.filePath("usr/share/platterix/Platterix.HLP");
        const QString nextToProgram = root.filePath("usr/bin/Platterix.HLP");

        // Before anything is installed the program names the place the manual belongs.
        QCOMPARE(HelpFilePathFor(bin), installed);
        // A trailing separator on the program folder must give the same answer.
        QCOMPARE(HelpFilePathFor(bin + "/"), installed);

        QFile manual(installed);
        QVERIFY(manual.open(QIODevice::WriteOnly));
        QVERIFY(manual.write(fixtureManual()) > 0);
        manual.close();
        // Once the file exists the answer stays the same. The window title taken from the
        // fixture's title element shows the file was actually read.
        QCOMPARE(HelpFilePathFor(bin), installed);
        HelpViewer viewer;
        viewer.openContents(HelpFilePathFor(bin));
        QVERIFY(viewer.isShowingManual());
        QCOMPARE(viewer.windowTitle(), QString("Fixture Manual"));

        // A manual next to the program, as in a build tree, comes first.
        QVERIFY(QFile::copy(installed, nextToProgram));
        QCOMPARE(HelpFilePathFor(bin), nextToProgram);
        // Removing the copy sends the lookup back to the installed manual. This shows the choice
        // is made again on each call rather than remembered.
        QVERIFY(QFile::remove(nextToProgram));
        QCOMPARE(HelpFilePathFor(bin), installed);
    }

    void opensAtContentsAndFollowsLinks() {
        testing::TempDrives drives;
        // TempDrives turns the drive-letter path into a real file and returns its native path.
        // That native path is what the browser must report as its source.
        const QString path = drives.writeFile("c:\\help\\Platterix.HLP", fixtureManual());
        QList<QUrl> opened;
        HelpViewer viewer;
        // The opener records each outside URL and reports success, so no desktop program is
        // started.
        viewer.setExternalOpener([&](const QUrl& url) {
            opened.append(url);
            return true;
        });
        viewer.openContents(path);
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTextBrowser* browser = browserOf(viewer);
        QVERIFY(viewer.isShowingManual());
        QCOMPARE(browser->source().toLocalFile(), path);
        // Opening lands on the contents anchor, not the top of the file. With nothing behind it,
        // Back is disabled.
        QCOMPARE(browser->source().fragment(), QString("contents"));
        QCOMPARE(viewer.windowTitle(), QString("Fixture Manual"));
        QVERIFY(!button(viewer, "helpBack")->isEnabled());

        clickLink(browser, "Go to part two");
        QCOMPARE(browser->source().fragment(), QString("part2"));
        QCOMPARE(browser->source().toLocalFile(), path);
        QVERIFY(browser->verticalScrollBar()->value() > 0);
        // A link inside the manual must never reach the outside opener.
        QVERIFY(opened.isEmpty());

        // Back, Forward and Contents each move between the two anchors while the source file stays
        // the same.
        QTest::mouseClick(button(viewer, "helpBack"), Qt::LeftButton);
        QCOMPARE(browser->source().fragment(), QString("contents"));
        QVERIFY(button(viewer, "helpForward")->isEnabled());
        QTest::mouseClick(button(viewer, "helpForward"), Qt::LeftButton);
        QCOMPARE(browser->source().fragment(), QString("part2"));
        QTest::mouseClick(button(viewer, "helpContents"), Qt::LeftButton);
        QCOMPARE(browser->source().fragment(), QString("contents"));

        // A link out of the manual goes to the desktop's opener; the page stays.
        clickLink(browser, "Elsewhere");
        QCOMPARE(opened, QList<QUrl>{QUrl("https://example.org/more")});
        // After the outside link, the browser still shows the contents anchor.
        QCOMPARE(browser->source().fragment(), QString("contents"));
    }

    void reportsAFileItCannotShow_data() {
        QTest::addColumn<QString>("drivePath");
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "c:\\nowhere\\Platterix.HLP"
                                 << "missing";
        QTest::newRow("a folder") << "c:\\folder\\Platterix.HLP"
                                  << "folder";
        QTest::newRow("binary") << "c:\\old\\Platterix.HLP"
                                << "binary";
        QTest::newRow("unreadable") << "c:\\locked\\Platterix.HLP"
                                    << "unreadable";
    }
    // Each kind sets up one way the file can fail. The viewer must report the failure inside its
    // own page, with no modal box, naming the native path, and leave every navigation button
    // disabled.
    void reportsAFileItCannotShow() {
        QFETCH(QString, drivePath);
        QFETCH(QString, kind);
        testing::TempDrives drives;
        const QString path = drives.native(drivePath);
        if (kind == "folder") drives.makeFolder(drivePath);
        // Eight bytes that are not HTML stand for a file of another format.
        if (kind == "binary") drives.writeFile(drivePath, QByteArray("?_\x03\0\x1a\0\0\0", 8));
        if (kind == "unreadable") {
            if (::geteuid() == 0) QSKIP("file permissions do not bind the superuser");
            drives.writeFile(drivePath, fixtureManual());
            // Only the owner's write bit is left, so the owner cannot read the file.
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        }

        HelpViewer viewer;
        viewer.openContents(path);
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(!viewer.isShowingManual());
        // A modal message box would block an unattended run, so none may be up.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        const QString text = browserOf(viewer)->toPlainText();
        QVERIFY2(text.contains("could not be opened"), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        QVERIFY(!button(viewer, "helpBack")->isEnabled());
        QVERIFY(!button(viewer, "helpForward")->isEnabled());
        QVERIFY(!button(viewer, "helpContents")->isEnabled());
    }

    void oneViewerComesForwardAndReadsTheFileAfresh() {
        testing::TempDrives drives;
        const QString path = drives.native("c:\\Platterix.HLP");
        // ShowHelpContents and HelpViewer::instance share one viewer. It is first opened on a file
        // that does not exist yet, so the manual is not shown.
        ShowHelpContents(path);
        HelpViewer* first = &HelpViewer::instance();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QVERIFY(!first->isShowingManual());

        drives.writeFile("c:\\Platterix.HLP", fixtureManual());
        first->showMinimized();
        // After the file is written and the window minimized, asking again must bring back the
        // same window, restored and now showing the manual. This shows the file is read again on
        // each request.
        ShowHelpContents(path);
        QCOMPARE(&HelpViewer::instance(), first);
        QVERIFY(first->isVisible());
        QVERIFY(!first->isMinimized());
        QVERIFY(first->isShowingManual());
        int viewers = 0;
        // Counting viewer windows among all top-level widgets catches a second viewer made beside
        // the shared one.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<HelpViewer*>(window)) ++viewers;
        }
        QCOMPARE(viewers, 1);

        // Opening again goes back to the contents, from wherever the reader was.
        QTextBrowser* browser = browserOf(*first);
        clickLink(browser, "Go to part two");
        QCOMPARE(browser->source().fragment(), QString("part2"));
        ShowHelpContents(path);
        QCOMPARE(browser->source().fragment(), QString("contents"));
        // Reopening also empties the history, so Back is disabled again.
        QVERIFY(!button(*first, "helpBack")->isEnabled());
        // The shared viewer outlives this test. Closing it here means the About box test must show
        // it again through its own link.
        first->close();
    }

    void shippedManualOpensWithItsSections() {
        // Reads the manual that sits next to the test program, so a missing or unbuilt manual
        // fails here.
        const QString path = HelpFilePath();
        QVERIFY2(QFile::exists(path), qPrintable(path));
        HelpViewer viewer;
        viewer.openContents(path);
        QVERIFY(viewer.isShowingManual());
        QTextBrowser* browser = browserOf(viewer);
        QCOMPARE(browser->source().fragment(), QString("contents"));

        // Each listed section must exist as an anchor in the parsed document, not merely as text
        // somewhere in the file.
        const QSet<QString> anchors = anchorNames(*browser->document());
        const QStringList sections = {
            "contents",     "what",     "starting", "manager",   "drives-folders", "playlist-list",
            "jukebox-list", "reload",   "menus",    "playlists", "song-paths",     "covers",
            "screen",       "visitors", "modes",    "kiosk",     "password",       "leaving",
            "collections",  "settings", "drives",   "inspect",   "limits",         "problems"};
        for (const QString& section : sections) {
            QVERIFY2(anchors.contains(section), qPrintable(section));
        }

        // Every link inside the manual has somewhere to go.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // The version the manual names is the program's, filled in by the build.
        QVERIFY(html.contains(QStringLiteral("Platterix " PLATTERIX_VERSION " &mdash;")));
        // A leftover token of the form @NAME@ means a value was never substituted into the manual.
        QVERIFY(!html.contains(QRegularExpression(QStringLiteral("@[A-Z_]+@"))));
        // Every href target starting with # must be one of the parsed anchors. Requiring at least
        // as many links as the 24 sections stops the check from passing on a manual whose links
        // were lost.
        const QRegularExpression internalLink(QStringLiteral("href=\"#([^\"]+)\""));
        int links = 0;
        for (const QRegularExpressionMatch& match : internalLink.globalMatch(html)) {
            QVERIFY2(anchors.contains(match.captured(1)), qPrintable(match.captured(1)));
            ++links;
        }
        QVERIFY(links >= sections.size());
    }

    void aboutBoxNamesTheProductAndLinksTheManual() {
        QList<QUrl> opened;
        // The About box takes an opener just like the viewer does. Clicking its link must hand
        // exactly the manual's file URL to the opener.
        AboutBox box(nullptr, [&](const QUrl& url) {
            opened.append(url);
            return true;
        });
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.findChild<QLabel*>("aboutName")->text(), QString("Platterix"));
        QVERIFY(box.findChild<QLabel*>("aboutVersion")->text().contains(PLATTERIX_VERSION));
        QVERIFY(!box.findChild<QLabel*>("aboutDescription")->text().isEmpty());
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(box.minimumSize(), box.maximumSize());

        const QUrl manual = QUrl::fromLocalFile(HelpFilePath());
        QCOMPARE(box.helpUrl(), manual);
        QLabel* link = box.findChild<QLabel*>("aboutHelpLink");
        // The link text carries the fully encoded file URL, so a path with spaces or other special
        // characters still forms a valid link.
        QVERIFY(link->text().contains(manual.toString(QUrl::FullyEncoded)));
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        QCOMPARE(opened, QList<QUrl>{manual});
    }

    void aboutBoxLinkOpensTheViewerAndReturnThenPressesOk() {
        AboutBox box;  // the program's own manual viewer
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel* link = box.findChild<QLabel*>("aboutHelpLink");
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        HelpViewer& viewer = HelpViewer::instance();
        QVERIFY(viewer.isVisible());
        // With no opener given, the link shows the shared viewer on the program's manual. The two
        // paths are compared as QFileInfo rather than as strings.
        QCOMPARE(QFileInfo(viewer.helpFile()), QFileInfo(HelpFilePath()));
        viewer.close();

        // Return goes to the About box's OK button, not to the link again.
        QWidget* focus = box.focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Return);
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QVERIFY(!box.isVisible());
        // Return on the box must not reopen the viewer that was just closed.
        QVERIFY(!viewer.isVisible());
    }

    void aboutBoxClosesWithOk() {
        AboutBox box(nullptr, [](const QUrl&) { return true; });
        bool answered = false;
        // exec blocks in its own event loop, so the click is queued beforehand with a zero timer.
        // The click runs once the dialog is the active modal widget. The answered flag proves the
        // click ran, rather than the dialog closing some other way.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            answered = true;
        });
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        QVERIFY(answered);
    }
};

}  // namespace platterix

// QTEST_MAIN runs each private slot in turn, with every *_data slot supplying the rows of the test
// of the same name.
QTEST_MAIN(platterix::HelpTest)
#include "help_test.moc"
