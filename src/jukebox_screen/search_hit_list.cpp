/*
 * Paints up to kSearchHitRows search hits, one evenly sized row each, and turns mouse and touch
 * input into picked(row, gesture). A left press starts a TouchTracker and a single-shot long-press
 * timer, and the timer emits Hold while the finger stays down. A release on the pressed row with
 * the same button emits Hold for the right button, or Tap when the tracker calls the left press a
 * tap. The rows, highlight and empty-list text all come from setRows(), and the widget keeps no
 * selection of its own.
 */
#include "jukebox_screen/search_hit_list.h"

#include "jukebox_screen/cover_picture.h"
#include "jukebox_screen/search_layout.h"
#include "jukebox_screen/search_look.h"
#include "platform/artwork.h"

#include <QMouseEvent>
#include <QPainter>

namespace platterix {

SearchHitList::SearchHitList(QWidget* parent) : QWidget(parent) {
    KeepOnScreen(*this);
    // Taking no focus leaves the keyboard with the search panel.
    setFocusPolicy(Qt::NoFocus);
    clock_.start();
    longPress_.setSingleShot(true);
    longPress_.setTimerType(Qt::PreciseTimer);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        // Held in place: the row is held while the finger is still down.
        if (touch_.takeLongPress(clock_.elapsed())) {
            emit picked(pressedRow_, HitGesture::Hold);
        } else if (const qint64 wait = touch_.untilLongPress(clock_.elapsed()); touch_.isDown() && wait > 0) {
            longPress_.start(int(wait));
        }
    });
}

void SearchHitList::setRows(QList<Row> rows, int highlighted, const QString& emptyText) {
    rows_ = std::move(rows);
    highlighted_ = highlighted;
    emptyText_ = emptyText;
    update();
}

QRect SearchHitList::rowRect(int row) const {
    // Each row's top is height * row / kSearchHitRows, and its height reaches the next row's top.
    // The rows therefore tile the widget with no gaps, and the rounding is spread across rows.
    const int top = height() * row / kSearchHitRows;
    return QRect(0, top, width(), height() * (row + 1) / kSearchHitRows - top);
}

int SearchHitList::rowAt(QPoint at) const {
    if (!rect().contains(at)) return -1;
    // max(1, height) avoids dividing by zero. A point below the last filled row gives -1.
    const int row = at.y() * kSearchHitRows / std::max(1, height());
    return row < rows_.size() ? row : -1;
}

void SearchHitList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (rows_.isEmpty()) {
        QFont font = p.font();
        // The message is sized like a row title: two fifths of a row's height, at least 10 px.
        font.setPixelSize(std::max(10, rowRect(0).height() * 2 / 5));
        p.setFont(font);
        p.setPen(search_look::kDim);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
        return;
    }
    // Rows beyond kSearchHitRows are never drawn, even when setRows() was given more.
    for (int row = 0; row < rows_.size() && row < kSearchHitRows; ++row) paintRow(p, row);
}

void SearchHitList::paintRow(QPainter& p, int row) const {
    const Row& hit = rows_[row];
    const QRect box = rowRect(row);
    if (row == highlighted_) p.fillRect(box, search_look::kHighlight);
    p.setPen(search_look::kBorder);
    p.drawLine(box.bottomLeft(), box.bottomRight());

    // The cover, small, at the left; a tick box at the right for a song.
    const int gap = std::max(2, box.height() / 10);
    // The cover is a square inset by `gap` on every side. Example: a 50 px row has a gap of 5 and
    // a 40 px cover.
    const int side = box.height() - 2 * gap;
    const QRect coverCell(box.left() + gap, box.top() + gap, side, side);
    // Loaded once, on the first row that is painted.
    static const QImage defaultCover = artwork::DefaultCover();
    const QImage& cover = hit.cover.isNull() ? defaultCover : hit.cover;
    p.drawImage(FitPictureInto(cover.size(), coverCell), cover);
    int right = box.right() - gap;
    // Song rows get a tick box, filled when ticked, and the text ends before it.
    if (!hit.album) {
        const int tick = std::max(8, box.height() * 2 / 5);
        const QRect tickBox(right - tick, box.center().y() - tick / 2, tick, tick);
        p.setPen(QPen(search_look::kTick, 2));
        p.setBrush(hit.ticked ? QBrush(search_look::kTick) : QBrush(Qt::NoBrush));
        p.drawRect(tickBox);
        right = tickBox.left() - gap;
    }

    // The title and, after it or under it when the row has room, the Album's title or the
    // number of songs. Drawn as plain text, cut to the row.
    const QRect text(coverCell.right() + 2 * gap, box.top(), std::max(0, right - coverCell.right() - 2 * gap), box.height());
    QFont titleFont = font();
    titleFont.setBold(true);
    // Rows of 44 px or more use two lines. Example: a 50 px row has a 15 px title over a 12 px
    // detail. A 40 px row uses one line, with a 16 px title and a 12 px detail.
    const bool twoLines = box.height() >= 44;
    titleFont.setPixelSize(std::max(9, box.height() * (twoLines ? 30 : 42) / 100));
    QFont detailFont = font();
    detailFont.setPixelSize(std::max(8, box.height() * (twoLines ? 24 : 32) / 100));
    const QColor titleColour = hit.album ? search_look::kYellow : search_look::kGreen;
    if (twoLines) {
        const QRect upper(text.left(), text.top() + gap, text.width(), text.height() / 2 - gap);
        const QRect lower(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2 - gap);
        p.setFont(titleFont);
        p.setPen(titleColour);
        p.drawText(upper, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(titleFont).elidedText(hit.title, Qt::ElideRight, upper.width()));
        p.setFont(detailFont);
        p.setPen(search_look::kDim);
        p.drawText(lower, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(detailFont).elidedText(hit.detail, Qt::ElideRight, lower.width()));
        return;
    }
    const QFontMetrics titleMetrics(titleFont);
    // On one line, the title is cut to two thirds of the text width. The detail fills what is left
    // after the title plus two gaps.
    const QString title = titleMetrics.elidedText(hit.title, Qt::ElideRight, text.width() * 2 / 3);
    p.setFont(titleFont);
    p.setPen(titleColour);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, title);
    const int used = titleMetrics.horizontalAdvance(title) + gap * 2;
    const QRect rest(text.left() + used, text.top(), std::max(0, text.width() - used), text.height());
    p.setFont(detailFont);
    p.setPen(search_look::kDim);
    p.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(detailFont).elidedText(hit.detail, Qt::ElideRight, rest.width()));
}

void SearchHitList::mousePressEvent(QMouseEvent* event) {
    event->accept();
    pressedRow_ = rowAt(event->position().toPoint());
    pressedButton_ = event->button();
    // The row and button are recorded for every press, but only a left press on a row starts the
    // tracker and the long-press timer.
    if (pressedRow_ < 0 || pressedButton_ != Qt::LeftButton) return;
    touch_.begin(event->position(), clock_.elapsed());
    longPress_.start(int(TouchThresholds().longPressMs));
}

void SearchHitList::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (touch_.isDown()) touch_.move(event->position());
}

void SearchHitList::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The timer stops first, so no Hold can fire after the release.
    longPress_.stop();
    const int row = rowAt(event->position().toPoint());
    const Qt::MouseButton button = pressedButton_;
    pressedButton_ = Qt::NoButton;
    // A release off the rows, on a different row, or with a different button cancels the press and
    // resets the tracker.
    if (row < 0 || row != pressedRow_ || event->button() != button) {
        touch_ = TouchTracker();
        return;
    }
    if (button == Qt::RightButton) {
        // A right click counts as holding the row.
        emit picked(row, HitGesture::Hold);
    } else if (button == Qt::LeftButton &&
               touch_.end(event->position(), clock_.elapsed()) == TouchGesture::Tap) {
        emit picked(row, HitGesture::Tap);
    }
}

}  // namespace platterix
