#include "song_list_view.h"

#include <QMouseEvent>
#include <QSignalBlocker>

namespace platterix {

SongListView::SongListView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_ && item->checkState() == Qt::Checked) emit ticked(row(item));
    });
}

void SongListView::setTitles(const QStringList& titles) {
    filling_ = true;
    clear();
    for (const QString& title : titles) {
        auto* item = new QListWidgetItem(title, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    filling_ = false;
}

void SongListView::mousePressEvent(QMouseEvent* event) {
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (item && event->button() == Qt::LeftButton && item->checkState() == Qt::Unchecked) {
        item->setCheckState(Qt::Checked);  // the whole row is the tick box
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

}  // namespace platterix
