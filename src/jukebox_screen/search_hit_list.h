#pragma once

#include "jukebox_screen/search_session.h"
#include "jukebox_screen/touch_gesture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

namespace platterix {

// The search's hits, one row each, best first: the Album's cover small, the title and beside
// it the Album's title (songs, with a tick box) or the number of songs (Albums). A tap or a
// left click picks a row; a long press or a right click holds it. Rows are painted as plain
// text, whatever a title holds.
class SearchHitList : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString title;
        QString detail;
        QImage cover;  // null: the default cover
        bool album = false;
        bool ticked = false;
    };

    explicit SearchHitList(QWidget* parent);

    // `emptyText` shows when there are no rows.
    void setRows(QList<Row> rows, int highlighted, const QString& emptyText);
    const QList<Row>& rows() const { return rows_; }
    // Where row `row` is drawn (one of kSearchHitRows rows of equal height).
    QRect rowRect(int row) const;

signals:
    void picked(int row, HitGesture gesture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int rowAt(QPoint at) const;
    void paintRow(QPainter& p, int row) const;

    QList<Row> rows_;
    int highlighted_ = -1;
    QString emptyText_;

    // A press: its row and button, followed as a touch would be.
    int pressedRow_ = -1;
    Qt::MouseButton pressedButton_ = Qt::NoButton;
    TouchTracker touch_;
    QElapsedTimer clock_;
    QTimer longPress_;
};

}  // namespace platterix
