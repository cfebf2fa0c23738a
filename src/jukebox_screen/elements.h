#pragma once

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineF>
#include <QScrollBar>
#include <QWidget>

#include <functional>

namespace platterix {

// Small drawn elements of the jukebox screen. Each is a widget so that it can be shown,
// hidden and placed on its own; none takes the keyboard focus.

// Whether one line of text in this font, centred in `height` pixels as a label centres it,
// keeps the ink of accented capitals and of descenders inside.
bool LineFitsHeight(const QFontMetrics& metrics, int height);

// The font made smaller, half a point at a time and not below `smallest` points (a font sized
// in pixels: a pixel at a time, not below `smallest` pixels), until `fits` says its text fits.
QFont ShrunkToFit(QFont font, const std::function<bool(const QFontMetrics&)>& fits,
                  double smallest = 4);

// The page scroll bar: the screen's own colours, a yellow thumb, and buttons at each end that
// are at least a finger wide and show which way they turn the pages. With the letters button
// it also has an "A-Z" button before the next-page button: the letter jump.
class PageScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit PageScrollBar(QWidget* parent);
    void setButtonWidth(int pixels);
    int buttonWidth() const { return buttonWidth_; }
    void setLettersButton(bool shown);
    // Where the buttons are, in the bar's coordinates (the letters button's empty without it).
    QRect previousButton() const;
    QRect nextButton() const;
    QRect lettersButton() const;

signals:
    void lettersPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyStyle();
    // The letters button is half as wide again as the page buttons: its text is longer.
    int lettersWidth() const { return buttonWidth_ * 3 / 2; }

    int buttonWidth_ = 0;
    bool letters_ = false;
};

// A straight line of a colour and a width, centred on its path. Its geometry is set from the
// line's ends in the parent's coordinates.
class LineElement : public QWidget {
    Q_OBJECT
public:
    LineElement(const QColor& colour, int width, QWidget* parent);
    void setLine(const QLineF& line);
    void setLineWidth(int width);
    void setColour(const QColor& colour);
    int lineWidth() const { return width_; }
    const QColor& colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    QLineF line_;
    QColor colour_;
    int width_;
};

// A rectangle outline drawn inside its geometry.
class FrameElement : public QWidget {
    Q_OBJECT
public:
    FrameElement(const QColor& colour, int width, QWidget* parent);
    void setBorderWidth(int width);
    int borderWidth() const { return width_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    int width_;
};

// A filled rectangle without border: a back colour under a cross-hatch of a fill colour.
class HatchPanel : public QWidget {
    Q_OBJECT
public:
    HatchPanel(const QColor& back, const QColor& fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor back_;
    QColor fill_;
};

// Reports a mouse press at once and a click when the button is released over the element,
// for every button: the press comes first, then the click.
class ClickReporter {
public:
    virtual ~ClickReporter() = default;

protected:
    void press(QMouseEvent* event);
    void release(QWidget* self, QMouseEvent* event);
    virtual void reportPress(Qt::MouseButton button) = 0;
    virtual void reportClick() = 0;

private:
    Qt::MouseButton pressed_ = Qt::NoButton;
};

// An album cover: a picture fitted into its box with its proportions kept, centred, with a
// single-line border around it.
class CoverElement : public QWidget, private ClickReporter {
    Q_OBJECT
public:
    explicit CoverElement(QWidget* parent);
    void setPicture(const QImage& picture);
    void clearPicture();
    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }
    // Where the picture is drawn inside the element; empty without a picture.
    QRect pictureRect() const;

signals:
    void pressed(Qt::MouseButton button);
    void clicked();
    // The picture, or the element's size, changed: pictureRect() may have moved.
    void pictureRectChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override { emit pictureRectChanged(); }
    void mousePressEvent(QMouseEvent* event) override { press(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { release(this, event); }

private:
    void reportPress(Qt::MouseButton button) override { emit pressed(button); }
    void reportClick() override { emit clicked(); }
    QImage picture_;
};

// A transparent label that reports presses and clicks like a cover. Its text wraps and, when
// it would not fit its box at the font size it was given, is drawn smaller until it does.
class ClickableLabel : public QLabel, private ClickReporter {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent);

signals:
    void pressed(Qt::MouseButton button);
    void released();  // every release, over the label or not
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override { press(event); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        emit released();
        release(this, event);
    }
    void paintEvent(QPaintEvent* event) override;

private:
    void reportPress(Qt::MouseButton button) override { emit pressed(button); }
    void reportClick() override { emit clicked(); }
};

}  // namespace platterix
