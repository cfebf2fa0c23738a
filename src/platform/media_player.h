#pragma once

#include <QString>
#include <QWidget>

namespace platterix {

// The embedded media player element of the jukebox screen. It has a place, a size and a
// visibility like any element; in the mini-player mode it shows a small player of its own.
//
// Events are raised from the event loop, never from inside open() or stop(), so a handler
// may open the next song at once.
class MediaPlayer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Opens a file by its drive-form path ("c:\\music\\a.mp3") and plays it at once. The empty
    // path stops the player and leaves it holding no song: no error, no end of stream.
    virtual void open(const QString& path) = 0;
    // Stops whatever plays and holds no song (what a reload calls before opening the empty path).
    virtual void stop() = 0;

signals:
    void newStream();  // a newly opened file has started
    void
    endOfStream();  // the playing file reached its end, once; also for a file that cannot be played
    void gotFocus();  // the element (or one of its controls) received the keyboard focus
};

}  // namespace platterix
