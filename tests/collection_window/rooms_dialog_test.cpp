// "Rooms..." and the all-rooms output in the Mode menu, against a private snapserver.
#include "collection_window/rooms_dialog.h"
#include "collection_window/sound_menu.h"
#include "settings/program_config.h"
#include "settings/sound_config.h"
#include "support/snap_server.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QSysInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace platterix {

class RoomsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void roomsShowAndChangeOnBothSides() {
        QTemporaryDir dir;
        testing::PrivateSnapServer server(dir.path());
        const QString problem = server.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(server.startClient("terrace", dir.filePath("terrace.raw")).isEmpty());

        RoomsDialog dialog({QString(), server.controlPort(), "Jukebox"}, 60);
        dialog.show();
        QTableWidget* table = dialog.table();
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, RoomsDialog::kConnected)->text(),
                                  QStringLiteral("yes"), 10000);
        // A room without a name of its own goes by its machine's.
        QCOMPARE(table->item(0, RoomsDialog::kName)->text(), QSysInfo::machineHostName());
        auto* volume = static_cast<QSpinBox*>(table->cellWidget(0, RoomsDialog::kVolume));
        auto* mute = static_cast<QCheckBox*>(table->cellWidget(0, RoomsDialog::kMute));
        // A new room comes in at 100: brought down to the venue's limit, which is also the
        // most the dialog offers.
        QTRY_COMPARE_WITH_TIMEOUT(volume->value(), 60, 10000);
        QCOMPARE(volume->maximum(), 60);
        QVERIFY(dialog.statusLine()->text().contains("limit 60"));

        // The Snapcast app on a phone sees what the dialog sets, and the reverse.
        SnapcastControl phone;
        phone.connectTo({}, server.controlPort());
        QTRY_VERIFY_WITH_TIMEOUT(phone.isReady(), 10000);
        volume->setValue(35);
        mute->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(phone.status().client("terrace")->muted, 10000);
        QCOMPARE(phone.status().client("terrace")->volume, 35);
        QVERIFY(phone.setClientVolume("terrace", 20, false));
        QTRY_COMPARE_WITH_TIMEOUT(volume->value(), 20, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!mute->isChecked(), 10000);

        // The client goes: shown as not connected.
        server.stopClient("terrace");
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, RoomsDialog::kConnected)->text(),
                                  QStringLiteral("no"), 15000);
    }

    void noServerIsSaid() {
        RoomsDialog dialog({QString(), testing::PrivateSnapServer::FreePort(), "default"}, 100);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.statusLine()->text().contains("trying again"), 10000);
        QCOMPARE(dialog.table()->rowCount(), 0);
    }

    void allRoomsIsASoundOutput() {
        QTemporaryDir dir;
        ProgramConfig config(dir.filePath("platterix.conf"));
        QMenu mode;
        SoundMenu menu(mode, config, [] { return nullptr; });
        menu.fillOutputs();
        QAction* allRooms = nullptr;
        for (QAction* item : menu.outputMenu()->actions()) {
            if (item->text() == "All rooms (Snapcast)") allRooms = item;
        }
        QVERIFY(allRooms);
        QVERIFY(!allRooms->isChecked());
        allRooms->trigger();
        QCOMPARE(ReadSoundChoices(ProgramConfig(config.path())).output, QStringLiteral("snapcast"));
        // Listed once, ticked, not as a device that is gone.
        int listed = 0;
        for (QAction* item : menu.outputMenu()->actions()) {
            listed += item->text().contains("snapcast", Qt::CaseInsensitive);
            if (item->text() == "All rooms (Snapcast)") QVERIFY(item->isChecked());
        }
        QCOMPARE(listed, 1);
    }
};

}  // namespace platterix

QTEST_MAIN(platterix::RoomsDialogTest)
#include "rooms_dialog_test.moc"
