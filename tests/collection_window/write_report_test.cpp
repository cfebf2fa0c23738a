/*
 * Checks that a failed write of the settings file or of a collection raises an operator notice,
 * shown in the Player window's notice line, and logs one line on the platterix.files category. It
 * also checks that the next successful write clears the notice and logs that it worked again.
 * FileLog collects those log lines while a test runs, and answerSaveDialog arms the answer to the
 * next file dialog before the action that opens it. Failures are forced by putting a folder where
 * the file goes or by limiting how many bytes a write may put out.
 */
#include "collection_window/player_window.h"
#include "collection_window/write_report.h"
#include "platform/file_system.h"
#include "context/jukebox_context.h"
#include "startup/platterix_app.h"
#include "support/app_under_test.h"
#include "support/modal.h"
#include "support/named_child.h"
#include "support/write_failure.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QtTest>

using namespace platterix;
using testing::AnswerNextModal;
using testing::Named;

namespace {

// The lines logged on the file-writing category while the object lives.
class FileLog {
public:
    FileLog() {
        // The handler is a plain function with no user data, so the list is reached through a
        // static pointer. Only one FileLog may live at a time.
        lines_ = &lines;
        previous_ = qInstallMessageHandler(&FileLog::handle);
    }
    ~FileLog() {
        // The previous handler is only restored here. While a FileLog lives, handle does not pass
        // messages on, so output outside the category is dropped.
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (lines_ && QByteArray(context.category) == "platterix.files") lines_->append(text);
    }
    static inline QStringList* lines_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};

// Must be called before the action that opens the dialog. accept is invoked through the
// meta-object because it is a slot.
void answerSaveDialog(const QString& nativePath) {
    AnswerNextModal([nativePath](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        files->selectFile(nativePath);
        QMetaObject::invokeMethod(files, "accept");
    });
}

}  // namespace

class WriteReportTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    // A settings write that fails shows why in the Player window and logs it once; the next
    // write that succeeds takes the notice away and says so.
    void aFailedSettingsWriteIsReportedUntilOneSucceeds() {
        PlayerWindow& player = t_.start().player();
        auto* pl = Named<QAction>(player, "pl");
        auto* notice = Named<QLabel>(player, "NoticeLine");
        OperatorNotices& notices = t_.app->context().notices;
        // A folder at the settings file's path makes every settings write fail.
        t_.drives->makeFolder("c:\\Platterix.ini");  // in the way of the new file
        FileLog log;

        pl->trigger();
        QVERIFY(notices.isRaised(NoticeTopic::SettingsWrite));
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->text().contains("c:\\Platterix.ini") &&
                     notice->text().contains("is a folder"),
                 qPrintable(notice->text()));
        // Exactly one line is logged, and it matches the notice text word for word.
        QCOMPARE(log.lines.size(), 1);
        QCOMPARE(log.lines.first(), notices.text(NoticeTopic::SettingsWrite));

        // A repeat of the same failure adds no log line.
        Named<QAction>(player, "juk")->trigger();  // fails the same way: nothing new to log
        QCOMPARE(log.lines.size(), 1);

        // With the folder gone, the next write succeeds, clears the notice, and logs a second line
        // saying it worked again.
        QVERIFY(QDir(t_.drives->native("c:\\Platterix.ini")).removeRecursively());
        pl->trigger();
        QVERIFY(!notices.isRaised(NoticeTopic::SettingsWrite));
        QVERIFY(!notice->isVisible());
        QCOMPARE(log.lines.size(), 2);
        QVERIFY2(log.lines.last().contains("again"), qPrintable(log.lines.last()));
        QVERIFY(t_.drives->readFile("c:\\Platterix.ini").endsWith("[Mode]\rOff\r\r\n"));
    }

    void aFailedCollectionSaveIsReportedUntilOneSucceeds() {
        PlayerWindow& player = t_.start().player();
        auto* guarda = Named<QAction>(player, "guarda");
        OperatorNotices& notices = t_.app->context().notices;
        t_.drives->makeFolder("c:\\lists");
        FileLog log;

        // The write fails part-way, as on a full disk.
        answerSaveDialog(t_.drives->native("c:\\lists\\full.ctn"));
        // Writes past 4 bytes fail inside the lambda, so the save breaks part-way through.
        testing::WithFileSizeLimit(4, [&] {
            guarda->trigger();
            return 0;
        });
        QVERIFY(notices.isRaised(NoticeTopic::CollectionWrite));
        QVERIFY2(notices.text(NoticeTopic::CollectionWrite).contains("c:\\lists\\full.ctn"),
                 qPrintable(notices.text(NoticeTopic::CollectionWrite)));
        QVERIFY(Named<QLabel>(player, "NoticeLine")->text().contains("could not be saved"));
        // Filtered by file name, so other lines on the category do not count.
        QCOMPARE(log.lines.filter("full.ctn").size(), 1);

        answerSaveDialog(t_.drives->native("c:\\lists\\fine.ctn"));
        guarda->trigger();
        QVERIFY(!notices.isRaised(NoticeTopic::CollectionWrite));
        QVERIFY(t_.drives->exists("c:\\lists\\fine.ctn"));
        QCOMPARE(log.lines.filter("The Collection c:\\lists\\fine.ctn is saved.").size(), 1);
    }

    // The reasons, from the place the file was to go.
    void reasonsNameWhatIsInTheWay() {
        // The drive map comes from the environment, the same one the test drives use.
        const FileSystem fs(DriveMap::fromEnvironment());
        t_.drives->makeFolder("c:\\folder.ctn");
        const struct {
            QString path;
            QString reason;
        } cases[] = {
            {"c:\\folder.ctn", t_.drives->native("c:\\folder.ctn") + " is a folder"},
            {"c:\\gone\\a.ctn", "the folder " + t_.drives->native("c:\\gone") + " does not exist"},
            {"q:\\a.ctn", "the drive q: is not ready or not mapped"},
        };
        // Each case pairs a drive path with the reason WriteFailureReason must give: a folder in
        // the way, a missing parent folder, or an unmapped drive.
        for (const auto& c : cases) QCOMPARE(WriteFailureReason(c.path, fs), c.reason);
    }

private:
    testing::AppUnderTest t_;
};

QTEST_MAIN(WriteReportTest)
#include "write_report_test.moc"
