/*
 * Shows the rooms of a Snapcast server in a table and lets the operator set each room's volume and
 * mute. The dialog owns a SnapcastControl and connects it during construction. Status
 * notifications drive showRooms, which fills the table; changes in readiness or in the problem
 * text drive showConnection, which rewrites the status line. Each row's spin box and check box
 * send both values together through setClientVolume, and values coming from the server are written
 * with the widgets' signals blocked.
 */
#include "rooms_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace platterix {

RoomsDialog::RoomsDialog(const SnapcastTarget& target, int volumeLimit, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Rooms"));
    // An empty host reads as "on this machine", so no host and port 1705 give "on this machine,
    // port 1705".
    server_ = QStringLiteral("%1, port %2")
                  .arg(target.host.isEmpty() ? QStringLiteral("on this machine") : target.host)
                  .arg(target.port);
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("roomsStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    layout->addWidget(status_);
    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName(QStringLiteral("roomsTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Room"), QStringLiteral("Connected"),
                                       QStringLiteral("Volume"), QStringLiteral("Mute")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
    layout->addWidget(table_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(480, 320);

    connect(&control_, &SnapcastControl::statusChanged, this, &RoomsDialog::showRooms);
    connect(&control_, &SnapcastControl::readyChanged, this, &RoomsDialog::showConnection);
    connect(&control_, &SnapcastControl::problemChanged, this, &RoomsDialog::showConnection);
    // The limit is set before connecting, so the spin boxes built from the first status already
    // use it.
    control_.setVolumeLimit(volumeLimit);
    control_.connectTo(target.host, target.port);
    // Called once directly so the status line has text before any signal arrives.
    showConnection();
}

void RoomsDialog::showConnection() {
    // Readiness is checked before the problem text; with neither, the dialog is still connecting.
    if (control_.isReady()) {
        status_->setText(QStringLiteral("Snapcast server %1 (volume limit %2)")
                             .arg(server_)
                             .arg(control_.volumeLimit()));
    } else if (!control_.problem().isEmpty()) {
        status_->setText(control_.problem() + QStringLiteral(" - trying again"));
    } else {
        status_->setText(QStringLiteral("Connecting to the Snapcast server %1...").arg(server_));
    }
}

void RoomsDialog::showRooms() {
    const std::vector<SnapcastClient>& clients = control_.status().clients;
    // Rows are rebuilt only when the rooms themselves change; otherwise their values are
    // set in place, so a spin box being used keeps its focus.
    bool sameRooms = table_->rowCount() == int(clients.size());
    // The rooms count as the same only when the counts match and each row's stored id equals the
    // client id at that position, so a change of order also rebuilds the rows.
    for (int row = 0; sameRooms && row < table_->rowCount(); ++row) {
        sameRooms = table_->item(row, kName)->data(Qt::UserRole).toString() == clients[row].id;
    }
    if (!sameRooms) {
        // Dropping to zero rows first means no row of the old set is reused for the new one.
        table_->setRowCount(0);
        table_->setRowCount(int(clients.size()));
        for (int row = 0; row < int(clients.size()); ++row) {
            const QString id = clients[row].id;
            auto* name = new QTableWidgetItem;
            // The client id is kept in the name item's UserRole data for the comparison above.
            name->setData(Qt::UserRole, id);
            table_->setItem(row, kName, name);
            table_->setItem(row, kConnected, new QTableWidgetItem);
            auto* volume = new QSpinBox;
            volume->setSuffix(QStringLiteral(" %"));
            // With keyboard tracking off, the volume is sent once typing ends, not on each digit.
            volume->setKeyboardTracking(false);
            auto* mute = new QCheckBox;
            table_->setCellWidget(row, kVolume, volume);
            table_->setCellWidget(row, kMute, mute);
            // Each handler reads the other widget's current value, because setClientVolume takes
            // volume and mute together.
            connect(volume, &QSpinBox::valueChanged, this, [this, id, mute](int value) {
                control_.setClientVolume(id, value, mute->isChecked());
            });
            connect(mute, &QCheckBox::toggled, this, [this, id, volume](bool muted) {
                control_.setClientVolume(id, volume->value(), muted);
            });
        }
    }
    for (int row = 0; row < int(clients.size()); ++row) {
        const SnapcastClient& client = clients[row];
        table_->item(row, kName)->setText(RoomCaption(clients, client));
        table_->item(row, kConnected)->setText(client.connected ? QStringLiteral("yes")
                                                                : QStringLiteral("no"));
        auto* volume = static_cast<QSpinBox*>(table_->cellWidget(row, kVolume));
        auto* mute = static_cast<QCheckBox*>(table_->cellWidget(row, kMute));
        // Blocked while server values are written, so showing a change is not sent back as a new
        // setting.
        const QSignalBlocker quietVolume(volume);
        const QSignalBlocker quietMute(mute);
        // The range is set before the value, so a room above the limit shows the limit: with a
        // limit of 80, a volume of 95 shows as 80.
        volume->setRange(0, control_.volumeLimit());
        volume->setValue(client.volume);
        mute->setChecked(client.muted);
    }
    // Run again so the status line shows the current volume limit.
    showConnection();
}

}  // namespace platterix
