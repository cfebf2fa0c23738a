/*
 * Runs PasswordPrompt through exec(), as the jukebox screen does, and checks its layout, the
 * verdict and exec result for each way in and out, the ten-character limit, the wait a shared
 * GuessDelay imposes, and the calls it makes to a RecordingWindowManager. Each test hands run() a
 * callback that AnswerNextModal fires once the modal prompt is active; the callback clicks keypad
 * buttons by object name or types into the entry field, and run() closes any prompt still up. The
 * stored forms are made once in initTestCase, and windows_.calls is cleared before each test.
 */
#include "password/password_prompt.h"
#include "password/stored_password.h"
#include "platform/screen_metrics.h"
#include "support/modal.h"
#include "support/recording_window_manager.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <chrono>
#include <functional>

namespace platterix {

using testing::AnswerNextModal;
using testing::RecordingWindowManager;

// QtTest runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name without the suffix, which reads them with QFETCH.
class PasswordPromptTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before every test function, so the window manager's record holds only that test's
    // calls.
    void init();

    void windowAsDesigned();
    void theEmptyPasswordTakesOnlyTheEmptyEntry_data();
    void theEmptyPasswordTakesOnlyTheEmptyEntry();
    void elevenKeysKeepTen();
    void keyboardTypingCounts_data();
    void keyboardTypingCounts();
    void theCloseBoxGivesTheVerdict_data();
    void theCloseBoxGivesTheVerdict();
    void okGivesTheVerdict_data();
    void okGivesTheVerdict();
    void everyWayOutAllowsTaskSwitchingAgain_data();
    void everyWayOutAllowsTaskSwitchingAgain();
    void aSecondPromptStartsEmpty();
    void theCheckLeavesThePromptResponsive();
    void wrongPasswordsInARowMakeTheNextPromptWait();
    void aMinimisedPromptComesBackAtOnce();

private:
    // Shows `prompt` with exec(), as the jukebox screen does, and runs `inside` once it is up
    // and active. A prompt still up afterwards is closed by its close box.
    int run(PasswordPrompt& prompt, const std::function<void(PasswordPrompt&)>& inside);
    // Builds a prompt on the stack for the stored form, runs it, then checks that its entry field
    // was emptied, and returns what exec() returned.
    int prompt(const QString& stored, const std::function<void(PasswordPrompt&)>& inside);
    // The suppress/allow calls recorded since the test began: one or more suppressions on
    // the prompt itself, let go of once, at the end.
    void verifyTaskSwitchingAllowedAgain() const;

    // Both lookups stop the whole run with qFatal when the child is missing, so callers use the
    // pointer without a check.
    static QPushButton* button(QWidget& prompt, const char* name);
    static QLineEdit* entryField(QWidget& prompt);
    static void pressKeys(QWidget& prompt, const QString& digits);

    // Handed to every prompt; each call it gets is recorded as text, such as "suppress Password"
    // or "topmost Password", and the tests match on that text.
    RecordingWindowManager windows_;
    // Both hold stored_password::Make output, not the plain text, and are made once per run in
    // initTestCase.
    QString storedDigits_;  // "1234567890"
    QString storedWord_;    // "Jukebox7"
};

namespace {

// Maps a digit character to its keypad button's object name by indexing with digit minus '0': '1'
// gives "Command1", '0' gives "Command12". Callers pass only '0' to '9'.
const char* KeyName(QChar digit) {
    static const char* const kNames[] = {"Command12", "Command1", "Command6", "Command10",
                                         "Command2",  "Command5", "Command8", "Command7",
                                         "Command9",  "Command11"};
    return kNames[digit.unicode() - u'0'];
}

}  // namespace

void PasswordPromptTest::initTestCase() {
    storedDigits_ = stored_password::Make("1234567890");
    storedWord_ = stored_password::Make("Jukebox7");
}

void PasswordPromptTest::init() {
    windows_.calls.clear();
}

int PasswordPromptTest::run(PasswordPrompt& prompt,
                            const std::function<void(PasswordPrompt&)>& inside) {
    // Set by AnswerNextModal once the callback has run; if exec() returns without it, the prompt
    // never came up as a modal and the run stops.
    bool answered = false;
    const QPointer<PasswordPrompt> guard(&prompt);  // `inside` may destroy it
    AnswerNextModal(
        [&](QWidget* modal) {
            // The key clicks and focus checks inside the callback need the prompt to be the active
            // modal window.
            if (modal != &prompt || !QTest::qWaitForWindowActive(modal)) {
                QFAIL("the prompt is not up, modal and active");
            }
            inside(prompt);
            // A callback that leaves the prompt up, such as one that only presses "99", gets it
            // closed here through close(), the close box path, so exec() can return.
            if (guard && guard->isVisible()) guard->close();
            // The verdict is known once the digest check is done: only then is it gone.
            if (guard) QTRY_VERIFY(!guard->isVisible());
        },
        &answered);
    // exec() blocks in its own event loop, and the callback runs inside that loop.
    const int result = prompt.exec();
    if (!answered) qFatal("the prompt was never shown");
    return result;
}

int PasswordPromptTest::prompt(const QString& stored,
                               const std::function<void(PasswordPrompt&)>& inside) {
    // The entry field is read after exec() has returned, while the stack object still exists.
    PasswordPrompt dialog(stored, windows_);
    const int result = run(dialog, inside);
    // Nothing of the entry is left in the closed prompt.
    if (!entryField(dialog)->text().isEmpty()) qFatal("the entry was kept");
    return result;
}

void PasswordPromptTest::verifyTaskSwitchingAllowedAgain() const {
    // Keeps only the task-switching calls. For example, "suppress Password", "suppress Password",
    // "allow" passes; a second "allow", or an "allow" before the last suppression, fails.
    const QStringList switching = windows_.calls.filter(QRegularExpression("^(suppress|allow)"));
    QVERIFY2(switching.size() >= 2, qPrintable(windows_.calls.join(", ")));
    QCOMPARE(switching.last(), "allow");
    QCOMPARE(switching.count("allow"), 1);
    for (qsizetype i = 0; i + 1 < switching.size(); ++i) {
        QCOMPARE(switching[i], "suppress Password");
    }
}

QPushButton* PasswordPromptTest::button(QWidget& prompt, const char* name) {
    auto* found = prompt.findChild<QPushButton*>(name);
    if (!found) qFatal("no button %s", name);
    return found;
}

QLineEdit* PasswordPromptTest::entryField(QWidget& prompt) {
    // The entry field is found by the object name "Text1(0)".
    auto* found = prompt.findChild<QLineEdit*>("Text1(0)");
    if (!found) qFatal("no entry field");
    return found;
}

void PasswordPromptTest::pressKeys(QWidget& prompt, const QString& digits) {
    for (const QChar digit : digits) {
        // Each digit is a mouse click on its keypad button, so it goes through the button's
        // handler rather than the entry field's key handling.
        QTest::mouseClick(button(prompt, KeyName(digit)), Qt::LeftButton);
    }
}

// Uses the empty stored password; everything but the last two inputs only reads layout, flags and
// focus.
void PasswordPromptTest::windowAsDesigned() {
    prompt("", [&](PasswordPrompt& dialog) {
        QCOMPARE(dialog.windowTitle(), "Password");
        const Qt::WindowFlags flags = dialog.windowFlags();
        // Masking keeps only the window type, so the hint flags are checked one by one below.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Topmost through the window manager, from the first showing, and still modal.
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QCOMPARE(windows_.calls.first(), "topmost Password");
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        // Equal minimum and maximum sizes leave the window no room to be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

        // Sizes and positions are written in twips and converted through twips::PerPixel(), so the
        // expectations follow the screen the test runs on.
        const double perPixel = twips::PerPixel();
        QCOMPARE(dialog.size(),
                 QSize(twips::ToPixels(3144, perPixel), twips::ToPixels(2868, perPixel)));
        const QPoint screenCentre = QApplication::primaryScreen()->geometry().center();
        // A tolerance of one pixel absorbs rounding in the centring.
        QVERIFY(qAbs(dialog.frameGeometry().center().x() - screenCentre.x()) <= 1);
        QVERIFY(qAbs(dialog.frameGeometry().center().y() - screenCentre.y()) <= 1);

        auto* frame = dialog.findChild<QGroupBox*>("Frame1");
        QVERIFY(frame);
        QCOMPARE(frame->title(), "");
        QLineEdit* field = entryField(dialog);
        QCOMPARE(field->parentWidget(), frame);
        QCOMPARE(field->geometry().topLeft(),
                 QPoint(twips::ToPixels(240, perPixel), twips::ToPixels(360, perPixel)));
        QCOMPARE(field->toolTip(), "Current Password");
        QCOMPARE(field->alignment(), Qt::AlignCenter);
        // The field's own limit of 10 matches the ten-character cap that elevenKeysKeepTen drives
        // through the keypad.
        QCOMPARE(field->maxLength(), 10);
        QVERIFY(!field->isReadOnly());
        QCOMPARE(field->font().family(), "Arial");
        // QCOMPARE on doubles compares fuzzily, so 22.2 need not be exact in binary.
        QCOMPARE(field->font().pointSizeF(), 22.2);
        QCOMPARE(field->palette().color(QPalette::Text), QColor(0x00, 0xFF, 0x00));
        QCOMPARE(field->palette().color(QPalette::Base), QColor(0x01, 0x33, 0x00));
        // The keyboard types straight into the entry.
        QCOMPARE(QApplication::focusWidget(), field);

        // The keypad: two rows of five inside the frame, "1" top left and "0" bottom right.
        QCOMPARE(button(dialog, "Command1")->parentWidget(), frame);
        QCOMPARE(button(dialog, "Command1")->geometry(),
                 QRect(twips::ToPixels(240, perPixel), twips::ToPixels(1080, perPixel),
                       twips::ToPixels(492, perPixel), twips::ToPixels(468, perPixel)));
        // Command12 is the button KeyName gives for '0'.
        const QRect zero = button(dialog, "Command12")->geometry();
        QCOMPARE(zero.topLeft(),
                 QPoint(twips::ToPixels(2160, perPixel), twips::ToPixels(1560, perPixel)));
        // frame->rect() is in the frame's own coordinates, the same ones as the geometry of a
        // button the frame parents.
        QVERIFY(frame->rect().contains(zero));
        QVERIFY(button(dialog, "Command1")->font().bold());

        QPushButton* ok = button(dialog, "Command3");
        QCOMPARE(ok->text(), "OK");
        QCOMPARE(ok->parentWidget(), &dialog);
        QCOMPARE(ok->geometry().topLeft(),
                 QPoint(twips::ToPixels(1030, perPixel), twips::ToPixels(2400, perPixel)));
        // In the same way, OK is a child of the dialog, so its geometry is checked against
        // dialog.rect().
        QVERIFY(dialog.rect().contains(ok->geometry()));
        // The focus sink lies outside the window, never seen.
        QVERIFY(!dialog.rect().intersects(button(dialog, "Command4")->geometry()));

        // Each character only as "*", whichever way it came.
        pressKeys(dialog, "7");
        QTest::keyClicks(field, "a");
        // One keypad press and one typed letter make two masked characters.
        QCOMPARE(field->displayText(), "**");
    });
}

void PasswordPromptTest::theEmptyPasswordTakesOnlyTheEmptyEntry_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("verdict");
    // With the empty stored password, only an entry with nothing in it is right; a single "0" is
    // wrong.
    QTest::newRow("empty entry") << ""
                                 << "acierto";
    QTest::newRow("a digit") << "0"
                             << "fallo";
}

void PasswordPromptTest::theEmptyPasswordTakesOnlyTheEmptyEntry() {
    QFETCH(QString, keys);
    QFETCH(QString, verdict);
    PasswordPrompt dialog("", windows_);
    // Before any showing the verdict is the empty string.
    QCOMPARE(dialog.PromptResult(), "");
    const int result = run(dialog, [&](PasswordPrompt& prompt) {
        pressKeys(prompt, keys);
        QTest::mouseClick(button(prompt, "Command3"), Qt::LeftButton);
        // QTRY_VERIFY keeps the event loop running until the prompt hides or the timeout passes.
        QTRY_VERIFY(!prompt.isVisible());
    });
    QCOMPARE(dialog.PromptResult(), verdict);
    // "acierto" goes with Accepted and "fallo" with Rejected, here and in the tests below.
    QCOMPARE(result, verdict == "acierto" ? QDialog::Accepted : QDialog::Rejected);
}

void PasswordPromptTest::elevenKeysKeepTen() {
    PasswordPrompt dialog(storedDigits_, windows_);
    run(dialog, [&](PasswordPrompt& prompt) {
        // Eleven presses, "1234567890" and then "1"; the eleventh is dropped.
        pressKeys(prompt, "12345678901");
        QCOMPARE(entryField(prompt)->displayText(), "**********");
        // The focus went to the sink: Space presses no key again.
        QCOMPARE(QApplication::focusWidget(), button(prompt, "Command4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Space on the sink adds nothing, so the entry is still ten characters.
        QCOMPARE(entryField(prompt)->displayText().size(), 10);
        QTest::mouseClick(button(prompt, "Command3"), Qt::LeftButton);
    });
    // The first ten were kept: the stored "1234567890".
    QCOMPARE(dialog.PromptResult(), "acierto");
}

void PasswordPromptTest::keyboardTypingCounts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("typed") << "Jukebox7"
                           << ""
                           << "acierto";
    QTest::newRow("letter case counts") << "jukebox7"
                                        << ""
                                        << "fallo";
    QTest::newRow("typed, then the keypad") << "Jukebox"
                                            << "7"
                                            << "acierto";
    // Eleven typed characters are cut to "Jukebox7xy", which is not "Jukebox7", so the verdict is
    // wrong.
    QTest::newRow("eleven typed, ten kept") << "Jukebox7xyz"
                                            << ""
                                            << "fallo";
}

void PasswordPromptTest::keyboardTypingCounts() {
    QFETCH(QString, typed);
    QFETCH(QString, keys);
    QFETCH(QString, verdict);
    PasswordPrompt dialog(storedWord_, windows_);
    run(dialog, [&](PasswordPrompt& prompt) {
        QTest::keyClicks(entryField(prompt), typed);
        pressKeys(prompt, keys);
        // The mask length is the characters entered, capped at ten: "Jukebox" plus "7" gives 8
        // stars, and 11 typed give 10.
        QCOMPARE(entryField(prompt)->displayText(),
                 QString(std::min<qsizetype>(typed.size() + keys.size(), 10), u'*'));
        // Enter confirms, as OK does.
        QTest::keyClick(entryField(prompt), Qt::Key_Return);
        QTRY_VERIFY(!prompt.isVisible());
    });
    QCOMPARE(dialog.PromptResult(), verdict);
}

void PasswordPromptTest::theCloseBoxGivesTheVerdict_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("right") << "1234567890"
                           << "acierto";
    // Nine digits, one short of the stored "1234567890".
    QTest::newRow("wrong") << "123456789"
                           << "fallo";
    // An empty entry against a stored password that is not empty is wrong too.
    QTest::newRow("empty") << ""
                           << "fallo";
}

void PasswordPromptTest::theCloseBoxGivesTheVerdict() {
    QFETCH(QString, keys);
    QFETCH(QString, verdict);
    PasswordPrompt dialog(storedDigits_, windows_);
    const int result = run(dialog, [&](PasswordPrompt& prompt) {
        pressKeys(prompt, keys);
        // close() stands for the close box, which gives a verdict on the entry as OK does.
        prompt.close();
        QTRY_VERIFY(!prompt.isVisible());
    });
    QCOMPARE(dialog.PromptResult(), verdict);
    // LastPromptResult is static, so it reports the verdict of the last prompt closed, whichever
    // instance it was.
    QCOMPARE(PasswordPrompt::LastPromptResult(), verdict);
    QCOMPARE(result, verdict == "acierto" ? QDialog::Accepted : QDialog::Rejected);
}

void PasswordPromptTest::okGivesTheVerdict_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("right") << "1234567890"
                           << "acierto";
    // The same digits in reverse order are still wrong.
    QTest::newRow("wrong") << "0987654321"
                           << "fallo";
}

void PasswordPromptTest::okGivesTheVerdict() {
    QFETCH(QString, keys);
    QFETCH(QString, verdict);
    const int result = prompt(storedDigits_, [&](PasswordPrompt& dialog) {
        pressKeys(dialog, keys);
        QTest::mouseClick(button(dialog, "Command3"), Qt::LeftButton);
        QTRY_VERIFY(!dialog.isVisible());
    });
    QCOMPARE(PasswordPrompt::LastPromptResult(), verdict);
    QCOMPARE(result, verdict == "acierto" ? QDialog::Accepted : QDialog::Rejected);
    // Passing through prompt() has also checked that the entry was emptied.
    verifyTaskSwitchingAllowedAgain();
}

void PasswordPromptTest::everyWayOutAllowsTaskSwitchingAgain_data() {
    QTest::addColumn<QString>("way");
    // Six rows, one for each way the prompt can go away.
    for (const char* way : {"OK", "Enter", "close box", "Escape", "hidden by the caller",
                            "destroyed with its parent"}) {
        QTest::newRow(way) << way;
    }
}

void PasswordPromptTest::everyWayOutAllowsTaskSwitchingAgain() {
    QFETCH(QString, way);
    // The empty password: a wrong entry costs no digest here.
    auto* parent = new QWidget;
    // The QPointer becomes null when the prompt is destroyed with its parent, so the checks after
    // run() can skip it.
    QPointer<PasswordPrompt> dialog = new PasswordPrompt("", windows_, parent);
    run(*dialog, [&](PasswordPrompt& prompt) {
        QVERIFY(windows_.calls.contains("suppress Password"));
        // A "5" against the empty stored password makes every way out end in "fallo".
        pressKeys(prompt, "5");
        if (way == "OK") {
            QTest::mouseClick(button(prompt, "Command3"), Qt::LeftButton);
        } else if (way == "Enter") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        } else if (way == "close box") {
            prompt.close();
        } else if (way == "Escape") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (way == "hidden by the caller") {
            prompt.hide();
        } else {
            // Destroying the parent destroys the prompt inside its own exec(); run()'s guard is
            // then null and skips closing it. The return keeps the now dangling reference unused,
            // and the null parent makes the final delete do nothing.
            delete parent;
            parent = nullptr;
            return;
        }
        QTRY_VERIFY(!prompt.isVisible());
    });
    // Even destruction leaves the verdict "fallo" and a single "allow" at the end.
    QCOMPARE(PasswordPrompt::LastPromptResult(), "fallo");
    verifyTaskSwitchingAllowedAgain();
    if (dialog) QCOMPARE(entryField(*dialog)->text(), "");
    delete parent;
}

void PasswordPromptTest::aSecondPromptStartsEmpty() {
    // The "99" left in the entry is judged by run()'s close(): wrong, so Rejected.
    QCOMPARE(prompt(storedDigits_, [&](PasswordPrompt& dialog) { pressKeys(dialog, "99"); }),
             QDialog::Rejected);
    QCOMPARE(PasswordPrompt::LastPromptResult(), "fallo");
    // A new prompt, as the next Minimize click makes, and the same one shown again.
    PasswordPrompt dialog(storedDigits_, windows_);
    // The same object shown twice: the second showing still holds "acierto" from the first, but
    // its field starts empty.
    for (int showing = 0; showing < 2; ++showing) {
        run(dialog, [&](PasswordPrompt& prompt) {
            QCOMPARE(entryField(prompt)->text(), "");
            QCOMPARE(prompt.PromptResult(), showing == 0 ? "" : "acierto");
            pressKeys(prompt, "1234567890");
            QTest::mouseClick(button(prompt, "Command3"), Qt::LeftButton);
        });
        QCOMPARE(dialog.PromptResult(), "acierto");
    }
}

void PasswordPromptTest::theCheckLeavesThePromptResponsive() {
    PasswordPrompt dialog(storedDigits_, windows_);
    int ticksWhileChecking = 0;
    // A 1 ms timer counts its ticks while checking() is true; any tick shows the event loop ran
    // during the digest check.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        if (dialog.checking()) ++ticksWhileChecking;
    });
    ticker.start(1);
    run(dialog, [&](PasswordPrompt& prompt) {
        pressKeys(prompt, "1234567890");
        QTest::mouseClick(button(prompt, "Command3"), Qt::LeftButton);
        // The digest is being made elsewhere: the prompt is still up, takes nothing more,
        // and the event loop keeps going.
        QVERIFY(prompt.checking());
        QVERIFY(prompt.isVisible());
        // OK is disabled while the check runs, so a second click cannot start another.
        QVERIFY(!button(prompt, "Command3")->isEnabled());
        QTRY_VERIFY(!prompt.isVisible());
    });
    QCOMPARE(dialog.PromptResult(), "acierto");
    QVERIFY2(ticksWhileChecking > 0, "no timer ticked during the check");
}

void PasswordPromptTest::wrongPasswordsInARowMakeTheNextPromptWait() {
    // GuessDelay reads this variable through the lambda, so adding to it moves time for every
    // prompt that shares the delay.
    std::chrono::steady_clock::time_point now{std::chrono::hours(10)};
    GuessDelay delay([&now] { return now; });
    const auto attempt = [&](const QString& keys, const QString& expectedTitle) {
        // Each attempt is a fresh prompt sharing the one delay, so the count of wrong passwords
        // carries over from prompt to prompt.
        PasswordPrompt dialog(storedDigits_, windows_, nullptr, &delay);
        run(dialog, [&](PasswordPrompt& prompt) {
            auto* frame = prompt.findChild<QGroupBox*>("Frame1");
            QCOMPARE(frame->title(), expectedTitle);
            if (!expectedTitle.isEmpty()) {
                // Nothing is taken while the wait lasts, neither keys nor typing.
                QVERIFY(!frame->isEnabled());
                QVERIFY(!button(prompt, "Command3")->isEnabled());
                QTest::keyClicks(entryField(prompt), keys);
                QCOMPARE(entryField(prompt)->text(), "");
                // The prompt is left up; run() closes it, and since the wait is running that gives
                // "fallo" without counting another wrong password, as wrongInARow staying at 3
                // shows.
                return;  // closed by the close box
            }
            pressKeys(prompt, keys);
            QTest::mouseClick(button(prompt, "Command3"), Qt::LeftButton);
        });
        return dialog.PromptResult();
    };
    // Three wrong passwords in a row, and none of them met a wait.
    for (int i = 0; i < 3; ++i) QCOMPARE(attempt("999", ""), "fallo");
    QCOMPARE(delay.wrongInARow(), 3);
    // The right password is not taken during the wait; closing then tries nothing.
    QCOMPARE(attempt("1234567890", "Try again in 30 s"), "fallo");
    QCOMPARE(delay.wrongInARow(), 3);
    // 31 s is past the 30 s wait that the third wrong password started.
    now += std::chrono::seconds(31);
    QCOMPARE(attempt("111", ""), "fallo");  // the fourth: 60 s now
    // The fourth wrong password started a 60 s wait, and the title shows it.
    QCOMPARE(attempt("1234567890", "Try again in 60 s"), "fallo");

    // A wait that ends while the prompt is up opens it again.
    PasswordPrompt dialog(storedDigits_, windows_, nullptr, &delay);
    run(dialog, [&](PasswordPrompt& prompt) {
        auto* frame = prompt.findChild<QGroupBox*>("Frame1");
        QVERIFY(!frame->isEnabled());
        // Moving the clock past the 60 s wait opens the frame again with no input, which
        // QTRY_VERIFY waits for.
        now += std::chrono::seconds(60);
        QTRY_VERIFY(frame->isEnabled());
        QCOMPARE(frame->title(), "");
        pressKeys(prompt, "1234567890");
        QTest::mouseClick(button(prompt, "Command3"), Qt::LeftButton);
        QTRY_VERIFY(!prompt.isVisible());
    });
    QCOMPARE(dialog.PromptResult(), "acierto");
    // The right password brings the count back to zero.
    QCOMPARE(delay.wrongInARow(), 0);
}

void PasswordPromptTest::aMinimisedPromptComesBackAtOnce() {
    PasswordPrompt dialog("", windows_);
    run(dialog, [&](PasswordPrompt& prompt) {
        // Minimising makes the prompt ask the window manager to bring it back; both the recorded
        // call and the restored state are waited for.
        prompt.showMinimized();
        QTRY_VERIFY(windows_.calls.contains("bring back Password"));
        QTRY_VERIFY(!prompt.isMinimized());
        QVERIFY(prompt.isVisible());
    });
}

}  // namespace platterix

// QTEST_MAIN builds the application object and runs the test slots; the .moc include supplies the
// meta-object code for the class declared in this file.
QTEST_MAIN(platterix::PasswordPromptTest)
#include "password_prompt_test.moc"
