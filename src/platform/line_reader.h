#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace platterix {

// Reads text lines. A line ends at a carriage return, at a line feed, or at a carriage
// return followed by a line feed (the pair is one end). A last line without an end still
// counts; an empty input has no lines. Each line is decoded by DecodeLine.
//
// Memory stays bounded whatever the input: a line longer than kMaxLineBytes is cut there
// and the rest of it is skipped.
class LineReader {
public:
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    explicit LineReader(QIODevice& device);

    // The next line, or false at the end of the input (or when the device fails).
    bool readLine(QString& line);

    // True when no further line can be read.
    bool atEnd();

    // True when a read of the device failed; the input counts as ended there.
    bool failed() const { return failed_; }

private:
    bool fill();
    int peekByte();

    static constexpr qsizetype kChunkBytes = 64 * 1024;

    QIODevice& device_;
    QByteArray chunk_;
    qsizetype pos_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    QByteArray line_;
};

}  // namespace platterix
