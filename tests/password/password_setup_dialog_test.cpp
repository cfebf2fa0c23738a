/*
 * Runs the password setup dialog through the same exec() path the menu uses. It checks the
 * window's layout, that only the on-screen keypad can change the entry, and what OK, CANCEL, the
 * close box and Escape leave in settings_ and in the settings file. Each test starts from a fresh
 * temporary drive set, with a line-feed-only settings file read into settings_, so any rewrite by
 * the dialog shows as carriage returns in the file's bytes. Tests that need the modal loop queue
 * their actions on a zero-delay timer before exec() starts, and they close the dialog afterwards
 * so exec() returns.
 */
#include "password/password_setup_dialog.h"
#include "password/stored_password.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/front_keeper.h"
#include "platform/screen_metrics.h"
#include "support/recording_window_manager.h"
#include "settings/settings_file.h"
#include "support/temp_drives.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace platterix {

using testing::TempDrives;

// QtTest runs each private slot as a test, calling init() before it and cleanup() after it. A slot
// ending in _data supplies rows to the slot of the same name without that suffix, which then runs
// once per row.
class PasswordSetupDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test.
    void initTestCase();
    void init();
    void cleanup();

    void windowAsDesigned();
    void eachKeyTypesItsDigit();
    void elevenKeysKeepTheFirstTen();
    void keyboardTypingChangesNothing();
    void afterAKeyPressSpaceAndEnterDoNothing();
    void okAfterDeleteStoresTheEmptyPassword();
    void okOnlyTogglingEnabledKeepsThePassword_data();
    void okOnlyTogglingEnabledKeepsThePassword();
    void leavingWithoutOkChangesNothing_data();
    void leavingWithoutOkChangesNothing();
    void everyShowingStartsAfresh();
    void storingTheSameDigitsTwiceGivesTwoFormsThatBothMatch();
    void aMinimisedDialogComesBackWithItsOwner();

private:
    // A settings file as an older program might have left it (line feeds only), so that
    // any rewrite shows in its bytes; the settings are read from it as at start-up.
    void startWith(bool enabled);
    // Opens a new dialog with exec(), as the menu does, and runs `inside` while it is up.
    // A dialog still open afterwards is closed by its close box, so no test is left waiting.
    int openDialog(const std::function<void(PasswordSetupDialog&)>& inside);
    // Raw bytes, so comparisons see the exact line endings rather than parsed settings.
    QByteArray settingsFile() const { return drives_->readFile(kSettingsPath.toString()); }
    static QByteArray expectedFile(const QString& stored, const char* switchValue);

    // These lookups stop the whole run with qFatal when a child of that name and type is missing,
    // rather than failing only the current test.
    static QPushButton* button(PasswordSetupDialog& dialog, const char* name);
    static QLineEdit* entryField(PasswordSetupDialog& dialog);
    static QCheckBox* enabledBox(PasswordSetupDialog& dialog);
    static void pressKeys(PasswordSetupDialog& dialog, const QString& digits);

    // Made once per run, so every test and every startWith() compares against the same stored
    // form.
    QString stored4321_;
    // Optional so init() can build a fresh drive set for each test and cleanup() can destroy it.
    std::optional<TempDrives> drives_;
    std::unique_ptr<FileSystem> fs_;
    // The dialog is given this state, and the tests read the dialog's results back from it after
    // exec() returns.
    SettingsState settings_;
    // Records the bring-back requests the dialog makes, checked in the minimise test.
    testing::RecordingWindowManager windows_;
};

namespace {

// Keypad keys by name, as the operator sees them.
const QList<QPair<const char*, QChar>> kKeys = {
    {"Command1", u'1'},  {"Command6", u'2'},  {"Command10", u'3'}, {"Command2", u'4'},
    {"Command5", u'5'},  {"Command8", u'6'},  {"Command7", u'7'},  {"Command9", u'8'},
    {"Command11", u'9'}, {"Command12", u'0'},
};

// Linear search over kKeys. A character not in the table gives an empty name.
const char* KeyName(QChar digit) {
    for (const auto& [name, keyDigit] : kKeys) {
        if (keyDigit == digit) return name;
    }
    return "";
}

}  // namespace

void PasswordSetupDialogTest::initTestCase() {
    // The stored form of "4321" that every starting settings file holds.
    stored4321_ = stored_password::Make("4321");
}

void PasswordSetupDialogTest::init() {
    // A new drive set per test, so no test sees files written by another.
    drives_.emplace();
    // The file system is rooted at the "c" folder inside the temporary drives.
    fs_ = std::make_unique<FileSystem>(DriveMap::fromEnvironment(), drives_->path() + "/c");
    // Every test starts with the password switch on, unless it calls startWith(false) itself.
    startWith(true);
}

void PasswordSetupDialogTest::cleanup() {
    // The file system goes before the drive set whose path it was built on.
    fs_.reset();
    drives_.reset();
}

void PasswordSetupDialogTest::startWith(bool enabled) {
    // Three sections: Songs empty, Password holding the stored form and then On or Off, and Mode
    // holding On.
    drives_->writeFile(kSettingsPath.toString(), "[Songs]\n[Password]\n" + stored4321_.toUtf8() +
                                                     (enabled ? "\nOn\n" : "\nOff\n") +
                                                     "[Mode]\nOn\n");
    // Reset first so nothing from an earlier startWith() call survives the read.
    settings_ = SettingsState();
    ReadSettings(*fs_, settings_);
    // Confirms the read took both the stored form and the switch, so later comparisons start from
    // known values.
    QCOMPARE(settings_.storedPassword, stored4321_);
    QCOMPARE(settings_.passwordEnabled, enabled);
}

int PasswordSetupDialogTest::openDialog(const std::function<void(PasswordSetupDialog&)>& inside) {
    PasswordSetupDialog dialog(settings_, *fs_, windows_);
    // The timer is queued before exec() and fires once exec()'s event loop runs. Tying it to
    // &dialog drops it if the dialog is gone.
    QTimer::singleShot(0, &dialog, [&] {
        // Waiting for activation makes clicks and key presses reach a live modal window.
        if (QApplication::activeModalWidget() == &dialog && QTest::qWaitForWindowActive(&dialog)) {
            inside(dialog);
        } else {
            QFAIL("the dialog is not shown modally");
        }
        // Closing through the close box makes exec() return Rejected, so a test whose actions left
        // the dialog open does not hang.
        if (dialog.isVisible()) dialog.close();
    });
    return dialog.exec();
}

// Bytes after the dialog has rewritten the file: each line ends in a bare \r and each section in
// \r\r\n. For example, ("", "On") gives "[Songs]\r\r\n[Password]\r\rOn\r\r\n[Mode]\rOn\r\r\n".
QByteArray PasswordSetupDialogTest::expectedFile(const QString& stored, const char* switchValue) {
    return "[Songs]\r\r\n[Password]\r" + stored.toUtf8() + '\r' + switchValue +
           "\r\r\n[Mode]\rOn\r\r\n";
}

QPushButton* PasswordSetupDialogTest::button(PasswordSetupDialog& dialog, const char* name) {
    auto* found = dialog.findChild<QPushButton*>(name);
    if (!found) qFatal("no button %s", name);
    return found;
}

QLineEdit* PasswordSetupDialogTest::entryField(PasswordSetupDialog& dialog) {
    // Looked up by object name, the same way the buttons are.
    auto* found = dialog.findChild<QLineEdit*>("Text1(0)");
    if (!found) qFatal("no entry field");
    return found;
}

QCheckBox* PasswordSetupDialogTest::enabledBox(PasswordSetupDialog& dialog) {
    auto* found = dialog.findChild<QCheckBox*>("Check1(1)");
    if (!found) qFatal("no check box");
    return found;
}

void PasswordSetupDialogTest::pressKeys(PasswordSetupDialog& dialog, const QString& digits) {
    // One left click per character, in order, on the key that KeyName() finds for it.
    for (const QChar digit : digits)
        QTest::mouseClick(button(dialog, KeyName(digit)), Qt::LeftButton);
}

void PasswordSetupDialogTest::windowAsDesigned() {
    // Shown without exec(), so the checks run directly with no timer.
    PasswordSetupDialog dialog(settings_, *fs_, windows_);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), "Password");
    const Qt::WindowFlags flags = dialog.windowFlags();
    // A tool window with a close box and no minimise or maximise box. Equal minimum and maximum
    // sizes mean it cannot be resized.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

    // Sizes and positions are given in the units twips::ToPixels converts, using the current pixel
    // ratio, so the checks hold at any screen density.
    const double perPixel = twips::PerPixel();
    QCOMPARE(dialog.width(), twips::ToPixels(5016, perPixel));
    QCOMPARE(dialog.height(), twips::ToPixels(2388, perPixel));
    const QPoint screenCentre = QApplication::primaryScreen()->geometry().center();
    // One pixel of slack allows for rounding when a size is odd.
    QVERIFY(qAbs(dialog.frameGeometry().center().x() - screenCentre.x()) <= 1);
    QVERIFY(qAbs(dialog.frameGeometry().center().y() - screenCentre.y()) <= 1);

    auto* frame = dialog.findChild<QGroupBox*>("Frame1");
    QVERIFY(frame);
    QCOMPARE(frame->title(), "Enter New Password");
    QLineEdit* field = entryField(dialog);
    QCOMPARE(field->parentWidget(), frame);
    QCOMPARE(button(dialog, "Command14")->parentWidget(), frame);
    QCOMPARE(button(dialog, "Command12")->parentWidget(), frame);
    QVERIFY(!button(dialog, "Command14")->icon().isNull());
    QCOMPARE(button(dialog, "Command14")->toolTip(), "Delete Password");
    QCOMPARE(field->toolTip(), "Current Password");
    QVERIFY(field->isReadOnly());
    QCOMPARE(field->alignment(), Qt::AlignCenter);
    // Ten characters, the same cap that elevenKeysKeepTheFirstTen checks through the keypad.
    QCOMPARE(field->maxLength(), 10);
    QCOMPARE(field->font().family(), "Arial");
    QCOMPARE(field->palette().color(QPalette::Text), QColor(0x00, 0xFF, 0x00));
    QCOMPARE(field->palette().color(QPalette::Base), QColor(0x01, 0x33, 0x00));
    QCOMPARE(enabledBox(dialog)->text(), "Enabled");
    QCOMPARE(enabledBox(dialog)->toolTip(), "Enable/Disable Password");
    // Its caption is not clipped, and it stays inside the window.
    QVERIFY(enabledBox(dialog)->sizeHint().width() <= enabledBox(dialog)->width());
    QVERIFY(dialog.rect().contains(enabledBox(dialog)->geometry()));
    auto* image = dialog.findChild<QLabel*>("Image1");
    QVERIFY(image);
    QVERIFY(!image->pixmap().isNull());
    QCOMPARE(image->toolTip(), "Enable/Disable Password");
    QCOMPARE(button(dialog, "Command3")->text(), "OK");
    QCOMPARE(button(dialog, "Command4")->text(), "CANCEL");
    QVERIFY(button(dialog, "Command1")->font().bold());

    // The keypad: two rows of five, inside the frame, "1" top left and "0" bottom right.
    const QRect one = button(dialog, "Command1")->geometry();
    // Command12 is the "0" key, last in kKeys.
    const QRect zero = button(dialog, "Command12")->geometry();
    QCOMPARE(one.topLeft(),
             QPoint(twips::ToPixels(600, perPixel), twips::ToPixels(1080, perPixel)));
    QCOMPARE(zero.topLeft(),
             QPoint(twips::ToPixels(2520, perPixel), twips::ToPixels(1560, perPixel)));
    // Checking the bottom-right key is enough to show the keypad ends inside the frame.
    QVERIFY(frame->rect().contains(zero));

    // The focus sink lies outside the window, never seen.
    QVERIFY(!dialog.rect().intersects(button(dialog, "Command13")->geometry()));
}

void PasswordSetupDialogTest::eachKeyTypesItsDigit() {
    PasswordSetupDialog dialog(settings_, *fs_, windows_);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Command14 clears the entry before each key, so the entry holds that one digit alone. The
    // field always shows one asterisk, never the digit.
    for (const auto& [name, digit] : kKeys) {
        QPushButton* key = button(dialog, name);
        QCOMPARE(key->text(), QString(digit));
        QTest::mouseClick(button(dialog, "Command14"), Qt::LeftButton);
        QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(dialog.working().entry(), QString(digit));
        QCOMPARE(entryField(dialog)->text(), "*");
    }
}

void PasswordSetupDialogTest::elevenKeysKeepTheFirstTen() {
    const int result = openDialog([&](PasswordSetupDialog& dialog) {
        // Eleven presses; the last "5" must be dropped.
        pressKeys(dialog, "12345678905");
        QCOMPARE(dialog.working().entry(), "1234567890");
        QCOMPARE(entryField(dialog)->text(), "**********");
        QTest::mouseClick(button(dialog, "Command3"), Qt::LeftButton);
    });
    QCOMPARE(result, QDialog::Accepted);
    // The ten-digit entry matches the new stored form and the eleven-digit string does not, so the
    // eleventh press was not stored.
    QVERIFY(stored_password::Matches("1234567890", settings_.storedPassword));
    QVERIFY(!stored_password::Matches("12345678905", settings_.storedPassword));
    QCOMPARE(settingsFile(), expectedFile(settings_.storedPassword, "On"));
}

void PasswordSetupDialogTest::keyboardTypingChangesNothing() {
    const QByteArray before = settingsFile();
    const int result = openDialog([&](PasswordSetupDialog& dialog) {
        QLineEdit* field = entryField(dialog);
        // The field is read-only, so neither typed characters nor Backspace change its text.
        field->setFocus();
        QTest::keyClicks(field, "98765");
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), "");

        // Typed digits do not reach the entry wherever the focus is.
        button(dialog, "Command1")->setFocus();
        // Sends the keys to whatever holds focus, in case the dialog has moved focus away from the
        // key.
        QTest::keyClicks(QApplication::focusWidget(), "23");
        QCOMPARE(dialog.working().entry(), "");
        // The entry is not only still empty but also not marked as edited.
        QVERIFY(!dialog.working().EntryEdited());

        // Nor do they take characters away from an entry typed on the keypad.
        pressKeys(dialog, "5");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Backspace);
        // Backspace and Delete in the field cannot remove the keypad digit, and a typed "0" cannot
        // add one.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, "0");
        QCOMPARE(dialog.working().entry(), "5");
        QCOMPARE(field->text(), "*");

        QTest::mouseClick(button(dialog, "Command14"), Qt::LeftButton);
        field->setFocus();
        QTest::keyClicks(field, "4321");
        // Typing after Delete Password puts nothing into the entry, so OK stores the empty
        // password.
        QCOMPARE(dialog.working().entry(), "");
        QTest::mouseClick(button(dialog, "Command3"), Qt::LeftButton);
    });
    QCOMPARE(result, QDialog::Accepted);
    // Delete Password was the last edit: the typed "4321" did not come back.
    QCOMPARE(settings_.storedPassword, "");
    QCOMPARE(settingsFile(), expectedFile("", "On"));
    // The file differs from before because the stored form became empty and the line endings were
    // rewritten.
    QVERIFY(settingsFile() != before);
}

void PasswordSetupDialogTest::afterAKeyPressSpaceAndEnterDoNothing() {
    const QByteArray before = settingsFile();
    openDialog([&](PasswordSetupDialog& dialog) {
        QTest::mouseClick(button(dialog, "Command7"), Qt::LeftButton);
        // After a keypad click, focus sits on Command13, the sink that the layout test places
        // outside the window.
        QCOMPARE(QApplication::focusWidget(), button(dialog, "Command13"));
        // Space, Return and Enter on the focused widget neither repeat the key nor accept the
        // dialog.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(dialog.working().entry(), "7");
            QVERIFY(dialog.isVisible());
        }
        // Enter from the entry field or the check box presses no key and not OK either.
        for (QWidget* focus : {static_cast<QWidget*>(entryField(dialog)),
                               static_cast<QWidget*>(enabledBox(dialog))}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            QCOMPARE(dialog.working().entry(), "7");
            QVERIFY(dialog.isVisible());
        }
        // Return on the check box leaves it ticked.
        QVERIFY(enabledBox(dialog)->isChecked());
    });
    // The dialog left through the close box at the end of openDialog(), so nothing was written.
    QCOMPARE(settingsFile(), before);
    QCOMPARE(settings_.storedPassword, stored4321_);
}

void PasswordSetupDialogTest::okAfterDeleteStoresTheEmptyPassword() {
    const int result = openDialog([&](PasswordSetupDialog& dialog) {
        // Delete Password, then OK with no keypad digit.
        QTest::mouseClick(button(dialog, "Command14"), Qt::LeftButton);
        QTest::mouseClick(button(dialog, "Command3"), Qt::LeftButton);
    });
    QCOMPARE(result, QDialog::Accepted);
    QCOMPARE(settings_.storedPassword, "");
    QVERIFY(settings_.passwordEnabled);
    // The in-memory Password block uses the same \r endings as the file.
    QCOMPARE(settings_.PasswordBlock, "[Password]\r\rOn\r");
    QCOMPARE(settingsFile(), expectedFile("", "On"));
    // The empty password matches the empty stored form.
    QVERIFY(stored_password::Matches("", settings_.storedPassword));
}

void PasswordSetupDialogTest::okOnlyTogglingEnabledKeepsThePassword_data() {
    // "before" is the switch state at the start; switchValue is what the file should hold after
    // one click on the box.
    QTest::addColumn<bool>("before");
    QTest::addColumn<QByteArray>("switchValue");
    QTest::newRow("disable") << true << QByteArray("Off");
    QTest::newRow("enable") << false << QByteArray("On");
}

void PasswordSetupDialogTest::okOnlyTogglingEnabledKeepsThePassword() {
    QFETCH(bool, before);
    QFETCH(QByteArray, switchValue);
    startWith(before);
    const int result = openDialog([&](PasswordSetupDialog& dialog) {
        QCOMPARE(enabledBox(dialog)->isChecked(), before);
        QTest::mouseClick(enabledBox(dialog), Qt::LeftButton);
        QCOMPARE(enabledBox(dialog)->isChecked(), !before);
        QTest::mouseClick(button(dialog, "Command3"), Qt::LeftButton);
    });
    QCOMPARE(result, QDialog::Accepted);
    // The stored form stays byte for byte the same, because no digit was pressed.
    QCOMPARE(settings_.storedPassword, stored4321_);
    QCOMPARE(settings_.passwordEnabled, !before);
    QCOMPARE(settingsFile(), expectedFile(stored4321_, switchValue.constData()));

    // What the next start reads back.
    SettingsState next;
    // A fresh state, read as at start-up, confirms the rewritten file parses back to the new
    // switch.
    ReadSettings(*fs_, next);
    QCOMPARE(next.storedPassword, stored4321_);
    QCOMPARE(next.passwordEnabled, !before);
}

void PasswordSetupDialogTest::leavingWithoutOkChangesNothing_data() {
    // The three ways out of the dialog without OK.
    QTest::addColumn<QString>("way");
    QTest::newRow("CANCEL") << "CANCEL";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Escape") << "Escape";
}

void PasswordSetupDialogTest::leavingWithoutOkChangesNothing() {
    QFETCH(QString, way);
    const QByteArray before = settingsFile();
    const QString block = settings_.PasswordBlock;
    const int result = openDialog([&](PasswordSetupDialog& dialog) {
        // Every kind of edit: digits, Delete Password, more digits and the switch, all before
        // leaving.
        pressKeys(dialog, "12");
        QTest::mouseClick(button(dialog, "Command14"), Qt::LeftButton);
        pressKeys(dialog, "9");
        QTest::mouseClick(enabledBox(dialog), Qt::LeftButton);
        if (way == "CANCEL") {
            QTest::mouseClick(button(dialog, "Command4"), Qt::LeftButton);
        } else if (way == "close box") {
            dialog.close();
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QVERIFY(!dialog.isVisible());
    });
    // Each way out yields Rejected and leaves the settings, the block and the file bytes
    // untouched.
    QCOMPARE(result, QDialog::Rejected);
    QCOMPARE(settings_.storedPassword, stored4321_);
    QVERIFY(settings_.passwordEnabled);
    QCOMPARE(settings_.PasswordBlock, block);
    QCOMPARE(settingsFile(), before);

    // A second opening shows no entry and the switch as stored, so the abandoned edits are not
    // carried over.
    openDialog([&](PasswordSetupDialog& dialog) {
        QCOMPARE(dialog.working().entry(), "");
        QCOMPARE(entryField(dialog)->text(), "");
        QVERIFY(enabledBox(dialog)->isChecked());
    });
}

void PasswordSetupDialogTest::everyShowingStartsAfresh() {
    // A caller that keeps one dialog object and shows it again gets a fresh opening too.
    PasswordSetupDialog dialog(settings_, *fs_, windows_);
    // Does the same as openDialog(), but on this one dialog object instead of a new dialog each
    // time.
    const auto inside = [&](const std::function<void()>& actions) {
        QTimer::singleShot(0, &dialog, [&] {
            actions();
            if (dialog.isVisible()) dialog.close();
        });
        return dialog.exec();
    };
    inside([&] {
        pressKeys(dialog, "55");
        QTest::mouseClick(enabledBox(dialog), Qt::LeftButton);
        QTest::mouseClick(button(dialog, "Command4"), Qt::LeftButton);
    });
    // The second showing must reflect settings_ as it is when shown, so the box is expected
    // unticked.
    settings_.passwordEnabled = false;  // changed elsewhere meanwhile
    inside([&] {
        QCOMPARE(dialog.working().entry(), "");
        // The entry, its edited mark and the field all start empty again.
        QVERIFY(!dialog.working().EntryEdited());
        QCOMPARE(entryField(dialog)->text(), "");
        QVERIFY(!enabledBox(dialog)->isChecked());
    });
}

void PasswordSetupDialogTest::storingTheSameDigitsTwiceGivesTwoFormsThatBothMatch() {
    QStringList forms;
    // Stores the same four digits in two separate openings.
    for (int opening = 0; opening < 2; ++opening) {
        openDialog([&](PasswordSetupDialog& dialog) {
            pressKeys(dialog, "2468");
            QTest::mouseClick(button(dialog, "Command3"), Qt::LeftButton);
        });
        QCOMPARE(settingsFile(), expectedFile(settings_.storedPassword, "On"));
        forms.append(settings_.storedPassword);
    }
    // The two stored forms differ, yet each matches "2468".
    QVERIFY(forms[0] != forms[1]);
    QVERIFY(stored_password::Matches("2468", forms[0]));
    QVERIFY(stored_password::Matches("2468", forms[1]));
}

// Window managers offer the dialog a minimise button whatever it asks for, and take its owner
// down with it: both come back at once, while the dialog is up and not after it closed.
void PasswordSetupDialogTest::aMinimisedDialogComesBackWithItsOwner() {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Owner"));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // The owner is passed to the dialog, so the dialog's minimising is tied to it.
    PasswordSetupDialog dialog(settings_, *fs_, windows_, &owner);
    QTimer::singleShot(0, &dialog, [&] {
        owner.setWindowState(Qt::WindowMinimized);
        dialog.setWindowState(Qt::WindowMinimized);
        // Waits until the dialog is no longer minimised; the owner must be restored by then too.
        QTRY_VERIFY(!dialog.isMinimized());
        QVERIFY(dialog.isVisible());
        QVERIFY(!owner.isMinimized());
        // The owner is brought back first, then the dialog.
        QCOMPARE(windows_.calls, QStringList({"bring back Owner", "bring back Password"}));
        QTest::mouseClick(button(dialog, "Command4"), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    windows_.calls.clear();
    owner.setWindowState(Qt::WindowMinimized);
    // After the dialog is closed, three watch periods pass with no bring-back request, even though
    // the owner is minimised.
    QTest::qWait(3 * FrontKeeper::kWatchMs);
    QVERIFY(windows_.calls.isEmpty());
    QVERIFY(!dialog.isVisible());
}

}  // namespace platterix

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(platterix::PasswordSetupDialogTest)
#include "password_setup_dialog_test.moc"
