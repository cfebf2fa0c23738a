/*
 * Shows an Album's song titles as a list with tick boxes, in which a left press anywhere on an
 * unticked row ticks it. Only a change to Checked, and not while setTitles fills the list, is
 * reported as ticked with its row. fitTickBoxesToText sizes the boxes to the current font and
 * needs calling again after the font changes.
 */
#include "song_list_view.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace platterix {

SongListView::SongListView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // untickAll emits nothing, since only a change to Checked is reported.
        if (!filling_ && item->checkState() == Qt::Checked) emit ticked(row(item));
    });
}

void SongListView::setTitles(const QStringList& titles) {
    // Creating and clearing items fires itemChanged; filling_ keeps those changes from being
    // reported as ticks.
    filling_ = true;
    clear();
    for (const QString& title : titles) {
        auto* item = new QListWidgetItem(title, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    filling_ = false;
}

void SongListView::untickAll() {
    for (int i = 0; i < count(); ++i) item(i)->setCheckState(Qt::Unchecked);
}

void SongListView::fitTickBoxesToText() {
    // The boxes are four fifths of a line's height, at least 10 pixels.
    const int side = std::max(10, QFontMetrics(font()).height() * 4 / 5);
    // The style sheet is set again only when the size has changed.
    if (side == tickBox_) return;
    tickBox_ = side;
    setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #40200a; }"
                                 "QListWidget::item { padding: 1px; }"
                                 "QListWidget::indicator { width: %1px; height: %1px;"
                                 " border: 1px solid #ff3030; background: #1d0f0a; }"
                                 "QListWidget::indicator:checked { background: #ff3030; }")
                      .arg(side));
}

void SongListView::mousePressEvent(QMouseEvent* event) {
    QListWidgetItem* item = itemAt(event->position().toPoint());
    // A press on a ticked row, or with another button, goes to the list's own handling.
    if (item && event->button() == Qt::LeftButton && item->checkState() == Qt::Unchecked) {
        item->setCheckState(Qt::Checked);  // the whole row is the tick box
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

}  // namespace platterix
