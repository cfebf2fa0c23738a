// "Rooms...", "All Rooms Settings..." and the all-rooms output in the Mode menu, against a
// private snapserver.
#include "collection_window/all_rooms_dialog.h"
#include "collection_window/rooms_dialog.h"
#include "collection_window/sound_menu.h"
#include "platform/operator_notices.h"
#include "platform/snapcast_local_speakers.h"
#include "settings/program_config.h"
#include "settings/sound_config.h"
#include "support/snap_server.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QSysInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace platterix {

namespace {

// A client id missing from the control's status counts as not muted, so waiting on !IsMuted also
// passes while the server does not list that client yet.
bool IsMuted(const SnapcastControl& control, const QString& id) {
    const SnapcastClient* client = control.status().client(id);
    return client && client->muted;
}

// A client id missing from the status counts as not connected, so waiting on this helper blocks
// until the server both lists the client and marks it connected.
bool IsConnected(const SnapcastControl& control, const QString& id) {
    const SnapcastClient* client = control.status().client(id);
    return client && client->connected;
}

}  // namespace

// Each slot that needs a server starts its own private snapserver in its own temporary directory,
// so the slots share no server, clients or configuration.
class RoomsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void roomsShowAndChangeOnBothSides() {
        QTemporaryDir dir;
        testing::PrivateSnapServer server(dir.path());
        const QString problem = server.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(server.startClient("terrace", dir.filePath("terrace.raw")).isEmpty());

        // An empty host with the private server's control port reaches that server. 60 is the
        // venue limit, checked below as the volume spin box's maximum and in the status line.
        RoomsDialog dialog({QString(), server.controlPort(), "Jukebox"}, 60);
        dialog.show();
        QTableWidget* table = dialog.table();
        // Timeouts are long because each change makes a round trip through the server before the
        // table shows it.
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, RoomsDialog::kConnected)->text(),
                                  QStringLiteral("yes"), 10000);
        // A room without a name of its own goes by its machine's.
        QCOMPARE(table->item(0, RoomsDialog::kName)->text(), QSysInfo::machineHostName());
        // The volume and mute cells are widgets placed in the table, not plain items, so they are
        // read through cellWidget.
        auto* volume = static_cast<QSpinBox*>(table->cellWidget(0, RoomsDialog::kVolume));
        auto* mute = static_cast<QCheckBox*>(table->cellWidget(0, RoomsDialog::kMute));
        // A new room comes in at 100: brought down to the venue's limit, which is also the
        // most the dialog offers.
        QTRY_COMPARE_WITH_TIMEOUT(volume->value(), 60, 10000);
        // The spin box cannot go above the limit, so 100 is out of reach here.
        QCOMPARE(volume->maximum(), 60);
        QVERIFY(dialog.statusLine()->text().contains("limit 60"));

        // The Snapcast app on a phone sees what the dialog sets, and the reverse.
        SnapcastControl phone;
        // A second, separate control connection stands for another controller app. What it sees
        // proves that the dialog's changes reached the server, not just its own table.
        phone.connectTo({}, server.controlPort());
        QTRY_VERIFY_WITH_TIMEOUT(phone.isReady(), 10000);
        // Mute is set after the volume. Waiting on the mute and then comparing the volume without
        // a wait relies on the server applying the two changes in order.
        volume->setValue(35);
        mute->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(phone.status().client("terrace")->muted, 10000);
        QCOMPARE(phone.status().client("terrace")->volume, 35);
        // The change goes in unmuted, and the dialog's mute box follows it to unchecked.
        QVERIFY(phone.setClientVolume("terrace", 20, false));
        QTRY_COMPARE_WITH_TIMEOUT(volume->value(), 20, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!mute->isChecked(), 10000);

        // A second room on the same machine: both go by the machine's name, told apart by
        // their ids.
        QVERIFY(server.startClient("bar", dir.filePath("bar.raw")).isEmpty());
        // The second client shows up as a second row of the open dialog without reopening it.
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 10000);
        QStringList names;
        for (int row = 0; row < 2; ++row) names << table->item(row, RoomsDialog::kName)->text();
        // Sorted because the test does not fix the order of the rows.
        names.sort();
        // With two rooms on one host, the host name alone would be ambiguous, so each name carries
        // the client id in parentheses.
        QCOMPARE(names, (QStringList{QSysInfo::machineHostName() + " (bar)",
                                     QSysInfo::machineHostName() + " (terrace)"}));

        // The clients go: shown as not connected.
        server.stopClient("bar");
        server.stopClient("terrace");
        // The timeout is longer than elsewhere, and each row is waited on separately.
        for (int row = 0; row < 2; ++row) {
            QTRY_COMPARE_WITH_TIMEOUT(table->item(row, RoomsDialog::kConnected)->text(),
                                      QStringLiteral("no"), 15000);
        }
    }

    void noServerIsSaid() {
        // FreePort gives a port nothing listens on, so the dialog never connects.
        RoomsDialog dialog({QString(), testing::PrivateSnapServer::FreePort(), "default"}, 100);
        // The dialog keeps retrying and says so, and the table stays empty meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.statusLine()->text().contains("trying again"), 10000);
        QCOMPARE(dialog.table()->rowCount(), 0);
    }

    void allRoomsIsASoundOutput() {
        QTemporaryDir dir;
        ProgramConfig config(dir.filePath("platterix.conf"));
        // The target points at a free port, which shows the output entry is listed without a
        // reachable server.
        QVERIFY(RememberSnapcastTarget(
            config, {QString(), testing::PrivateSnapServer::FreePort(), "default"}));
        QMenu mode;
        SoundMenu menu(mode, config, [] { return nullptr; });
        // The output submenu is built here, so it is searched only after this call.
        menu.fillOutputs();
        QAction* allRooms = nullptr;
        for (QAction* item : menu.outputMenu()->actions()) {
            if (item->text() == "All rooms (Snapcast)") allRooms = item;
        }
        QVERIFY(allRooms);
        QVERIFY(!allRooms->isChecked());
        allRooms->trigger();
        // Read back through a fresh ProgramConfig on the same path, so the check covers what was
        // kept in the file, not a value held in memory.
        QCOMPARE(ReadSoundChoices(ProgramConfig(config.path())).output, QStringLiteral("snapcast"));
        // Listed once, ticked, not as a device that is gone.
        int listed = 0;
        for (QAction* item : menu.outputMenu()->actions()) {
            // Any entry mentioning snapcast in any case is counted. A second entry, such as a
            // stale device named after it, would make the count 2.
            listed += item->text().contains("snapcast", Qt::CaseInsensitive);
            if (item->text() == "All rooms (Snapcast)") QVERIFY(item->isChecked());
        }
        QCOMPARE(listed, 1);
    }

    // The settings dialog: behind the operator's check, what is not plain refused in the
    // dialog, what is kept applied at once to this machine's snapclient (a private one on
    // loopback is this machine's).
    void allRoomsSettingsAreCheckedKeptAndApplied() {
        QTemporaryDir dir;
        testing::PrivateSnapServer server(dir.path());
        const QString problem = server.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(server.startClient("here", dir.filePath("here.raw")).isEmpty());
        SnapcastControl phone;
        phone.connectTo({}, server.controlPort());
        // Waits until the server lists "here" as connected before the dialog looks for this
        // machine's client.
        QTRY_VERIFY_WITH_TIMEOUT(IsConnected(phone, "here"), 10000);

        ProgramConfig config(dir.filePath("platterix.conf"));
        RememberSoundOutput(config, QStringLiteral("snapcast"));
        // Nothing listens there (never a server of this machine's own).
        const quint16 nowhere = testing::PrivateSnapServer::FreePort();
        QVERIFY(RememberSnapcastTarget(config, {QString(), nowhere, "default"}));
        QMenu mode;
        OperatorNotices notices;
        SoundMenu menu(mode, config, [] { return nullptr; });
        menu.setNotices(&notices);
        bool operatorKnown = false;
        // The lambda reads operatorKnown by reference, so setting the flag later changes what the
        // menu's check answers.
        menu.setOperatorCheck([&] { return operatorKnown; });
        // Without the operator, no dialog is made and a null pointer comes back.
        QVERIFY(!menu.showAllRoomsSettings());

        operatorKnown = true;
        // QPointer becomes null when the dialog is deleted, which the wait further down relies on.
        QPointer<AllRoomsDialog> dialog = menu.showAllRoomsSettings();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The dialog starts from the kept choices: empty host, the free port, stream "default",
        // and local speakers on.
        QCOMPARE(dialog->serverField()->text(), QString());
        QCOMPARE(dialog->portField()->value(), nowhere);
        QCOMPARE(dialog->streamField()->text(), QStringLiteral("default"));
        QVERIFY(dialog->localSpeakersBox()->isChecked());

        // Each bad address keeps the dialog open with a problem line about the address. The check
        // after the loop shows that none of them was written to the configuration.
        for (const char* bad : {"-oProxyCommand=x", "bar room", "999.1.1.1"}) {
            dialog->serverField()->setText(bad);
            dialog->accept();
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->problemLine()->isVisible());
            QVERIFY(dialog->problemLine()->text().contains("address"));
        }
        QVERIFY(ReadSoundChoices(ProgramConfig(config.path())).snapcast.host.isEmpty());

        dialog->serverField()->setText("127.0.0.1");
        dialog->portField()->setValue(server.controlPort());
        dialog->streamField()->setText(testing::PrivateSnapServer::kStream);
        // QSpinBox::setValue does not emit editingFinished, so it is emitted by hand to make the
        // dialog look up the server just named.
        emit dialog->portField()->editingFinished();
        // The dialog finds this machine's client on the server named.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->speakersLine()->text().contains("is connected"), 10000);
        // Turning local speakers off, then accepting, should mute this machine's client on the
        // chosen server.
        dialog->localSpeakersBox()->setChecked(false);
        dialog->accept();
        QTRY_VERIFY(!dialog);  // closed, and gone
        const SoundChoices kept = ReadSoundChoices(ProgramConfig(config.path()));
        // The stream kept is the private server's kStream, compared here as "Jukebox".
        QCOMPARE(kept.snapcast, (SnapcastTarget{"127.0.0.1", server.controlPort(), "Jukebox"}));
        QVERIFY(!kept.localSpeakers);
        QTRY_VERIFY_WITH_TIMEOUT(IsMuted(phone, "here"), 10000);

        // On again: unmuted.
        menu.applyAllRooms(kept.snapcast, true);
        QTRY_VERIFY_WITH_TIMEOUT(!IsMuted(phone, "here"), 10000);
        QVERIFY(!notices.isRaised(NoticeTopic::LocalSpeakers));
    }

    void aMissingLocalSnapclientIsTold() {
        QTemporaryDir dir;
        testing::PrivateSnapServer server(dir.path());
        const QString problem = server.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        ProgramConfig config(dir.filePath("platterix.conf"));
        RememberSoundOutput(config, QStringLiteral("snapcast"));
        QVERIFY(RememberSnapcastTarget(config, {QString(), server.controlPort(), "Jukebox"}));
        QMenu mode;
        OperatorNotices notices;
        SoundMenu menu(mode, config, [] { return nullptr; });
        menu.setNotices(&notices);
        // The notice comes from the menu's own watch on the configured server, which has no client
        // yet.
        QTRY_VERIFY_WITH_TIMEOUT(notices.isRaised(NoticeTopic::LocalSpeakers), 10000);
        QVERIFY(notices.text(NoticeTopic::LocalSpeakers).contains("snapclient"));
        // The dialog is built straight from the kept choices, with no operator check in between.
        AllRoomsDialog dialog(ReadSoundChoices(config));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.speakersLine()->text().contains("no snapclient"), 10000);

        // The system's snapclient comes: all is well.
        QVERIFY(server.startClient("here", dir.filePath("here.raw")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isRaised(NoticeTopic::LocalSpeakers), 10000);
        // Not wanted: nothing to tell, with or without a client.
        server.stopClient("here");
        // Losing the client raises the notice again, after a longer wait than its arrival needed.
        QTRY_VERIFY_WITH_TIMEOUT(notices.isRaised(NoticeTopic::LocalSpeakers), 15000);
        // Turning local speakers off drops the notice at once, with no wait, because nothing is
        // expected from this machine any more.
        menu.applyAllRooms({QString(), server.controlPort(), "Jukebox"}, false);
        QVERIFY(!notices.isRaised(NoticeTopic::LocalSpeakers));
        // Another output: no watch at all.
        menu.applyAllRooms({QString(), server.controlPort(), "Jukebox"}, true);
        QVERIFY(menu.localSpeakers());
        // Choosing another output ends the watch: localSpeakers() reads false and no notice comes
        // back.
        menu.chooseOutput(QStringLiteral("auto"));
        QVERIFY(!menu.localSpeakers());
        QVERIFY(!notices.isRaised(NoticeTopic::LocalSpeakers));
    }
};

}  // namespace platterix

// The moc include below is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(platterix::RoomsDialogTest)
#include "rooms_dialog_test.moc"
