#pragma once

#include "platform/snapcast_control.h"
#include "platform/sound_choices.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace platterix {

// "Rooms...": every room (Snapcast client) of the all-rooms server with its name, whether it
// is connected, its volume and its mute, kept current from the server's notifications (a
// change made in a Snapcast app shows up). Volumes go no higher than the venue's limit.
class RoomsDialog : public QDialog {
    Q_OBJECT
public:
    RoomsDialog(const SnapcastTarget& target, int volumeLimit, QWidget* parent = nullptr);

    SnapcastControl& control() { return control_; }
    QTableWidget* table() const { return table_; }
    QLabel* statusLine() const { return status_; }

    enum Column { kName, kConnected, kVolume, kMute, kColumns };

private:
    void showRooms();
    void showConnection();

    SnapcastControl control_;
    QString server_;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
};

}  // namespace platterix
