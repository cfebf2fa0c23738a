/*
 * Runs the attract show. begin places and raises the view, and a 50 ms timer then calls advance.
 * advance asks AttractFrameAt for the cover index, the time into it and the opacity, keeps only
 * the current cover and the one fading out, and repaints the union of their old and new places.
 * Covers are asked from coverOf_ at 0.7 of the view's size and scaled once; paintEvent draws them
 * on black.
 */
#include "attract_view.h"

#include "venue/attract_mode.h"

#include <QPainter>
#include <QPaintEvent>

namespace platterix {

namespace {

constexpr int kFrameMs = 50;
// For a view of 1000 by 800, the box is 700 by 560.
constexpr double kCoverShare = 0.7;  // the box covers are decoded for, of the view

}  // namespace

AttractView::AttractView(QWidget& screen, std::function<std::int64_t()> clockMs, CoverOf coverOf)
    : QWidget(&screen), clockMs_(std::move(clockMs)), coverOf_(std::move(coverOf)) {
    setObjectName(QStringLiteral("AttractView"));
    // paintEvent fills its whole rectangle with black, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setCursor(screen.cursor());
    hide();
    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this, &AttractView::advance);
}

void AttractView::begin(const QRect& area, int firstAlbum, int albumCount, std::int64_t startMs) {
    // Indexes count from 0 in each show, so covers kept from an earlier show would be wrong.
    covers_.clear();
    firstAlbum_ = firstAlbum;
    albumCount_ = albumCount;
    startMs_ = startMs;
    setGeometry(area);
    // The first advance then repaints the whole view, hiding what lies below it.
    painted_ = rect();
    raise();
    show();
    // The first frame is drawn at once rather than after the timer's first 50 ms.
    advance();
    frames_.start();
}

void AttractView::end() {
    frames_.stop();
    hide();
    covers_.clear();  // nothing held while the wall shows
}

const QImage& AttractView::cover(int index) {
    auto found = covers_.find(index);
    if (found == covers_.end()) {
        const QSize box = (QSizeF(size()) * kCoverShare).toSize();
        QImage picture = coverOf_(AttractAlbum(firstAlbum_, index, albumCount_), box);
        // Scaled once to the size it is drawn at, small pictures too, never each frame.
        const QSize fitted = picture.size().scaled(box, Qt::KeepAspectRatio);
        if (!picture.isNull() && picture.size() != fitted) {
            picture = picture.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        // A null picture is kept as well, so coverOf_ is not asked again for that index.
        found = covers_.emplace(index, std::move(picture)).first;
    }
    return found->second;
}

QRectF AttractView::placeOf(int index, std::int64_t msIntoCover) const {
    const auto found = covers_.find(index);
    // A cover not loaded passes an empty size.
    const QSizeF picture = found == covers_.end() ? QSizeF() : QSizeF(found->second.size());
    return AttractCoverPlace(index, msIntoCover, QSizeF(size()), picture);
}

void AttractView::advance() {
    const AttractFrame frame = AttractFrameAt(clockMs_() - startMs_);
    // Only the cover shown and the one fading out beneath it are kept.
    for (auto it = covers_.begin(); it != covers_.end();) {
        // Only indexes cover-1 and cover survive.
        it = it->first < frame.cover - 1 || it->first > frame.cover ? covers_.erase(it) : std::next(it);
    }
    coverNow_ = frame.cover;
    intoCover_ = frame.intoCover;
    opacity_ = frame.opacity;
    cover(frame.cover);
    place_ = placeOf(frame.cover, frame.intoCover).toAlignedRect();
    previousPlace_ = QRect();
    if (opacity_ < 1) {
        cover(frame.cover - 1);
        // The cover fading out began one cover length earlier, hence its time plus
        // kAttractCoverMs.
        previousPlace_ = placeOf(frame.cover - 1, frame.intoCover + kAttractCoverMs).toAlignedRect();
    }
    const QRect drawn = place_ | previousPlace_;
    // The old places are repainted too, so that black covers the trail of a drifting cover.
    update(painted_ | drawn);
    painted_ = drawn;
}

void AttractView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (opacity_ < 1) {
        const auto previous = covers_.find(coverNow_ - 1);
        if (previous != covers_.end()) painter.drawImage(previousPlace_.topLeft(), previous->second);
    }
    const auto current = covers_.find(coverNow_);
    if (current != covers_.end()) {
        painter.setOpacity(opacity_);
        painter.drawImage(place_.topLeft(), current->second);
    }
}

}  // namespace platterix
