/*
 * Fills a combo box with one item per drive, each carrying its letter as item data; activated,
 * raised for user picks, becomes drivePicked with that letter.
 */
#include "drive_list_view.h"

#include "platform/drive_map.h"

#include <QFileInfo>
#include <QSignalBlocker>

namespace platterix {

namespace {

QString labelOf(const Drive& drive) {
    QString name = drive.label;
    if (name.isEmpty()) name = QFileInfo(drive.root).fileName();
    if (name.isEmpty()) name = drive.root;
    return QString(drive.letter) + QStringLiteral(": [") + name + u']';
}

}  // namespace

DriveListView::DriveListView(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit drivePicked(itemData(index).toChar()); });
}

void DriveListView::display(const DriveMap& drives, QChar current) {
    const QSignalBlocker blocker(this);
    clear();
    for (const Drive& drive : drives.drives()) addItem(labelOf(drive), drive.letter);
    // findData looks for the lower-case letter; when none matches, index -1 leaves nothing
    // selected.
    setCurrentIndex(findData(current.toLower()));
}

}  // namespace platterix
