#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace platterix {

// Reads text lines. A line ends at a carriage return, at a line feed, or at a carriage
// return followed by a line feed (the pair is one end). A last line without an end still
// counts; an empty input has no lines. Each line is decoded by DecodeLine.
//
// Memory and time stay bounded whatever the input: a line longer than kMaxLineBytes is cut
// there and the rest of it is skipped, and at most `maxBytes` bytes are taken from the device
// (the input ends there, as if the file ended). A sparse file of many gigabytes or an endless
// file of the kernel (a link into /proc) therefore costs a few milliseconds.
class LineReader {
public:
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;
    // Enough for 200 lines at the cap, each with its CR LF: the most any reader needs, far
    // beyond a real playlist, settings file or Collection.
    static constexpr qint64 kMaxFileBytes = 200 * (kMaxLineBytes + 2);

    explicit LineReader(QIODevice& device, qint64 maxBytes = kMaxFileBytes);

    // The next line, or false at the end of the input (or when the device fails).
    bool readLine(QString& line);

    // True when no further line can be read.
    bool atEnd();

    // True when a read of the device failed; the input counts as ended there.
    bool failed() const { return failed_; }

    // True when the input was cut at `maxBytes` (more may follow on the device).
    bool cutAtByteLimit() const { return cut_; }

    // The bytes taken from the device so far.
    qint64 bytesTaken() const { return taken_; }

private:
    bool fill();
    int peekByte();

    static constexpr qsizetype kChunkBytes = 64 * 1024;

    QIODevice& device_;
    const qint64 maxBytes_;
    qint64 taken_ = 0;
    bool cut_ = false;
    QByteArray chunk_;
    qsizetype pos_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    QByteArray line_;
};

}  // namespace platterix
