#pragma once

#include <QListWidget>

namespace platterix {

// The song list of an opened Album (`List1(0)`): a tick box per song. On the jukebox screen a
// visitor ticks a song by clicking anywhere on its row; each tick is reported with the row.
class SongListView : public QListWidget {
    Q_OBJECT
public:
    explicit SongListView(QWidget* parent);

    void setTitles(const QStringList& titles);
    // Every song unticked again (a tick that queued nothing).
    void untickAll();
    // Tick boxes as high as the rows' letters, after a change of the font.
    void fitTickBoxesToText();
    int tickBoxSize() const { return tickBox_; }

signals:
    void ticked(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool filling_ = false;
    int tickBox_ = 0;
};

}  // namespace platterix
