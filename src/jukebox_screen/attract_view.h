#pragma once

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>

namespace platterix {

// Attract mode on the jukebox screen: the covers one by one, each drifting slowly and fading
// in over the one before, on black, over the album wall or the whole screen. A child of the
// screen above its elements, so that the screen's lock and windows stay as they are. When it
// shows is AttractMode's rule; where each cover is, AttractCoverPlace's.
class AttractView : public QWidget {
    Q_OBJECT
public:
    // The picture of Album `album`, decoded to fit `box` (the default cover with the Album's
    // title when it has none).
    using CoverOf = std::function<QImage(int album, QSize box)>;

    AttractView(QWidget& screen, std::function<std::int64_t()> clockMs, CoverOf coverOf);

    // Begins the show over `area` of the screen, from Album `firstAlbum` of `albumCount`.
    void begin(const QRect& area, int firstAlbum, int albumCount, std::int64_t startMs);
    // Takes it away at once; the screen below is as it was.
    void end();
    bool showing() const { return isVisible(); }

    // The cover shown now (counted from 0 since it began), and where.
    int coverNow() const { return coverNow_; }
    QRect coverPlace() const { return place_; }

    // Moves everything to the clock's time now (every 50 ms while it shows).
    void advance();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& cover(int index);
    QRectF placeOf(int index, std::int64_t msIntoCover) const;

    std::function<std::int64_t()> clockMs_;
    CoverOf coverOf_;
    QTimer frames_;
    std::int64_t startMs_ = 0;
    int firstAlbum_ = 1;
    int albumCount_ = 0;
    std::map<int, QImage> covers_;  // the cover shown and the one before it, by index

    int coverNow_ = 0;
    std::int64_t intoCover_ = 0;
    double opacity_ = 1;
    QRect place_;
    QRect previousPlace_;
    QRect painted_;  // what the last frame drew
};

}  // namespace platterix
