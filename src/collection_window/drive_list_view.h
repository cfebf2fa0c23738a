#pragma once

#include <QComboBox>

namespace platterix {

class DriveMap;

// The drive list: one line per drive of the drive map, such as "c: [ann]" or "d: [MUSIC]"
// (the volume's label, else the root folder's name, in brackets; a volume that is not
// mounted is listed too). Picking a drive is reported; the owner decides.
class DriveListView : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListView(QWidget* parent = nullptr);

    void display(const DriveMap& drives, QChar current);

signals:
    void drivePicked(QChar drive);
};

}  // namespace platterix
