#include "line_reader.h"

#include "text_codec.h"

#include <QIODevice>

#include <algorithm>

namespace platterix {

LineReader::LineReader(QIODevice& device, qint64 maxBytes)
    : device_(device), maxBytes_(std::max<qint64>(0, maxBytes)) {}

bool LineReader::fill() {
    if (ended_) return false;
    const qint64 want = std::min<qint64>(kChunkBytes, maxBytes_ - taken_);
    chunk_.resize(kChunkBytes);
    const qint64 got = want > 0 ? device_.read(chunk_.data(), want) : 0;
    if (got > 0) taken_ += got;
    if (got <= 0) {
        failed_ = got < 0;
        cut_ = want <= 0;
        ended_ = true;
        chunk_.clear();
        pos_ = 0;
        return false;
    }
    chunk_.resize(got);
    pos_ = 0;
    return true;
}

int LineReader::peekByte() {
    if (pos_ >= chunk_.size() && !fill()) return -1;
    return static_cast<unsigned char>(chunk_[pos_]);
}

bool LineReader::atEnd() {
    return peekByte() < 0;
}

bool LineReader::readLine(QString& line) {
    if (atEnd()) return false;
    // A line that lies within the chunk is decoded from there; only a line that runs over
    // the chunk's end is gathered in line_ (whose capacity is kept from line to line).
    line_.resize(0);
    bool gathered = false;
    for (;;) {
        if (pos_ >= chunk_.size() && !fill()) break;  // last line without an end
        const char* begin = chunk_.constData() + pos_;
        const char* end = chunk_.constData() + chunk_.size();
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        const qsizetype room = kMaxLineBytes - line_.size();
        const qsizetype take = std::min<qsizetype>(stop - begin, room);
        if (stop != end && !gathered) {
            line = DecodeLine(QByteArrayView(begin, take));
            pos_ += stop - begin + 1;
            if (*stop == '\r' && peekByte() == '\n') ++pos_;
            return true;
        }
        line_.append(begin, take);
        gathered = true;
        pos_ += stop - begin;
        if (stop == end) continue;
        ++pos_;
        if (*stop == '\r' && peekByte() == '\n') ++pos_;
        break;
    }
    line = DecodeLine(line_);
    return true;
}

}  // namespace platterix
