#pragma once

#include <QListWidget>

namespace platterix {

class SortedCheckList;

// A list with a tick box per entry, showing a SortedCheckList. The entries' text is shown
// without eliding and without a horizontal scroll bar, so the folder part of a jukebox entry
// stays beyond the visible width. The user's tick changes are reported, never applied here:
// the owner applies them to the model and shows the model again.
class CheckListView : public QListWidget {
    Q_OBJECT
public:
    explicit CheckListView(QWidget* parent = nullptr);

    // Shows the model's entries and tick marks, raising no signal.
    void display(const SortedCheckList& model);

signals:
    void tickChanged(int index, bool ticked);
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void onItemChanged(QListWidgetItem* item);
    bool showing_ = false;
};

}  // namespace platterix
