#pragma once

#include <QImage>
#include <QWidget>

#include <atomic>

struct mpv_handle;
struct mpv_render_context;

namespace platterix {

// The picture of a video file, drawn by libmpv into memory and painted by this plain widget.
// No native window is handed to libmpv: the toolkit destroys native windows when it makes a
// top-level window anew, and libmpv quits (or takes the process down) when its window goes
// from under it. libmpv can therefore never open a window of its own either.
class MpvVideoView : public QWidget {
    Q_OBJECT
public:
    explicit MpvVideoView(QWidget* parent = nullptr);
    ~MpvVideoView() override;

    // Connects to a core that has been initialised; false when libmpv refuses.
    bool attach(mpv_handle* mpv);
    // Disconnects; must happen before the core is destroyed.
    void detach();

    // The last picture drawn, null when there is none.
    QImage picture() const { return picture_; }
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static void frameWaiting(void* context);
    void drawFrame(bool always);

    mpv_render_context* render_ = nullptr;
    std::atomic<bool> posted_{false};
    QImage picture_;
};

}  // namespace platterix
