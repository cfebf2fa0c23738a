#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

namespace platterix {

// A plain window over a part of the display that the locked jukebox screen does not cover (a
// second monitor): the screen's back colour and its logo. No window manager handles it (it
// cannot be moved, minimised or stacked below anything by one), it takes no focus, and
// whatever lies under it can be neither seen nor clicked.
class DisplayCover : public QWidget {
    Q_OBJECT
public:
    DisplayCover(const QColor& back, const QColor& logo, QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor logo_;
};

// The covers of a locked jukebox screen, one for each uncovered part of the display. They
// belong to `owner` (the screen), are named "DisplayCover(0)", "DisplayCover(1)"... and are
// shown only while the screen asks for them.
class DisplayCovers {
public:
    DisplayCovers(QWidget& owner, const QColor& back, const QColor& logo);
    ~DisplayCovers();
    DisplayCovers(const DisplayCovers&) = delete;
    DisplayCovers& operator=(const DisplayCovers&) = delete;

    // One cover over each of `parts`, raised above the other windows as it comes or moves;
    // covers beyond them hidden.
    void cover(const QList<QRect>& parts);
    void uncover() { cover({}); }

private:
    QWidget& owner_;
    QColor back_;
    QColor logo_;
    std::vector<std::unique_ptr<DisplayCover>> covers_;
};

}  // namespace platterix
