#include "mpv_video_view.h"

#include <QPainter>
#include <QtEndian>

#include <mpv/client.h>
#include <mpv/render.h>

namespace platterix {

MpvVideoView::MpvVideoView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks go to the element, which takes the focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MpvVideoView::~MpvVideoView() {
    detach();
}

bool MpvVideoView::attach(mpv_handle* mpv) {
    detach();
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&render_, mpv, params) < 0) {
        render_ = nullptr;
        return false;
    }
    mpv_render_context_set_update_callback(render_, &MpvVideoView::frameWaiting, this);
    return true;
}

void MpvVideoView::detach() {
    if (!render_) return;
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_render_context_free(render_);  // waits for libmpv to let go of the video
    render_ = nullptr;
}

void MpvVideoView::clear() {
    picture_ = QImage();
    update();
}

void MpvVideoView::frameWaiting(void* context) {
    // Called from libmpv's threads, where no libmpv function may be called: only posts.
    auto* view = static_cast<MpvVideoView*>(context);
    if (view->posted_.exchange(true)) return;
    QMetaObject::invokeMethod(
        view, [view] { view->drawFrame(false); }, Qt::QueuedConnection);
}

void MpvVideoView::drawFrame(bool always) {
    posted_.store(false);
    if (!render_) return;
    const bool waiting = mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME;
    if (!waiting && !(always && !picture_.isNull())) return;

    // Drawn at the widget's size in device pixels: the picture keeps its shape, with bars.
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize().expandedTo({1, 1});
    QImage image(size, QImage::Format_RGB32);
    int extent[2] = {size.width(), size.height()};
    size_t stride = static_cast<size_t>(image.bytesPerLine());
    // Format_RGB32 holds 0xffRRGGBB words: the bytes run B, G, R, 0 in little-endian order.
    char format[] = {'b', 'g', 'r', '0', '\0'};
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) qstrcpy(format, "0rgb");
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, extent},    {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(render_, params) < 0) return;
    image.setDevicePixelRatio(devicePixelRatioF());
    picture_ = image;
    update();
}

void MpvVideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) painter.drawImage(rect(), picture_);
}

void MpvVideoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drawFrame(true);  // the same frame at the new size
}

}  // namespace platterix
