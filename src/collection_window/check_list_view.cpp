/*
 * Mirrors a SortedCheckList: display rebuilds items only when the texts differ, then sets every
 * tick, while showing_ and a signal blocker keep those writes from coming back as tickChanged. A
 * user's tick reaches the owner as tickChanged(row, ticked); gotFocus follows each focus gain.
 */
#include "check_list_view.h"

#include "catalogue/sorted_check_list.h"

#include <QSignalBlocker>

namespace platterix {

CheckListView::CheckListView(QWidget* parent) : QListWidget(parent) {
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemChanged, this, &CheckListView::onItemChanged);
}

void CheckListView::display(const SortedCheckList& model) {
    showing_ = true;
    const QSignalBlocker blocker(this);
    // When the texts match the items are kept, so selection and scroll position survive a redraw.
    bool sameEntries = count() == model.count();
    for (int i = 0; sameEntries && i < model.count(); ++i) {
        sameEntries = item(i)->text() == model.at(i);
    }
    if (!sameEntries) {
        clear();
        for (int i = 0; i < model.count(); ++i) {
            auto* entry = new QListWidgetItem(model.at(i), this);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < model.count(); ++i) {
        item(i)->setCheckState(model.isTicked(i) ? Qt::Checked : Qt::Unchecked);
    }
    showing_ = false;
}

void CheckListView::onItemChanged(QListWidgetItem* changed) {
    // Ignores changes made by display itself.
    if (showing_) return;
    emit tickChanged(row(changed), changed->checkState() == Qt::Checked);
}

void CheckListView::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    emit gotFocus();
}

}  // namespace platterix
