#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QString>
#include <QWidget>

namespace platterix {

// The small player's controls, drawn with QPainter so that they stay usable a few pixels high.

// Play/pause: a triangle while nothing plays, two bars while a song plays.
class PlayPauseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlayPauseButton(QWidget* parent = nullptr);

    bool isPlaying() const { return playing_; }
    void setPlaying(bool playing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool playing_ = false;
};

// A slider as a thin bar with a knob (the position) or as a wedge that fills (the volume).
// A click jumps to the place clicked. Every change the user makes (click, drag, wheel, keys)
// comes through actionTriggered(), with the new place in sliderPosition(); setValue() from code
// raises no action.
class MiniSlider : public QAbstractSlider {
    Q_OBJECT
public:
    enum class Shape { Bar, Wedge };
    explicit MiniSlider(Shape shape, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int knobWidth() const;
    int valueAt(double x) const;
    double xOf(int value) const;

    Shape shape_;
};

// One line of text, as large as it fits up to a pixel size: shrunk to fit (the time) or cut
// short with an ellipsis (a song's name).
class FittedText : public QWidget {
    Q_OBJECT
public:
    enum class Overflow { Shrink, Elide };
    explicit FittedText(Overflow overflow, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setMaxPixelSize(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Overflow overflow_;
    QString text_;
    int maxPixelSize_ = 8;
};

}  // namespace platterix
