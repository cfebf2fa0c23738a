#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <atomic>

namespace platterix {

// Decodes an encoded picture right at the size it is shown, fitted into `box` with its
// proportions kept, so that a large file costs little more than a small one (JPEG files decode
// at a fraction of their full size). Within bounds, whatever the bytes:
// - only JPEG, PNG, GIF and BMP are decoded, told by their content;
// - the header is read first and a picture beyond the bounds of picture_header.h is refused
//   before anything is decoded (libjpeg's own buffers are counted, which the toolkit's
//   allocation limit does not see), and the toolkit's own reading of the size must agree;
// - the decodings of all threads together take at most kMaxDecodeBytes: a decoding waits for
//   its share;
// - `cancelled` (when given) ends the waiting and the reading at once.
// A null image when the picture is refused, cannot be decoded or was cancelled. Safe on any
// thread.
QImage DecodePictureBytes(const QByteArray& bytes, const QSize& box,
                          const std::atomic<bool>* cancelled = nullptr);

// The memory the decodings under way have taken (for tests and measurements).
qint64 DecodeBytesInUse();

}  // namespace platterix
