/*
 * Tests the line splitting and decoding used for text files such as playlists. Most cases go
 * through testing::ReadLines. The byte-limit cases drive LineReader directly on a QBuffer and call
 * readLine until it returns false. They then check what the reader says about itself:
 * cutAtByteLimit, bytesTaken and failed. DecodeLine is checked on its own: a line is UTF-8 when
 * its bytes are valid UTF-8, and Windows-1252 otherwise.
 */
#include "platform/line_reader.h"
#include "platform/text_codec.h"
#include "support/lines.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace platterix {
namespace {

QStringList readAll(const QByteArray& bytes) {
    return testing::ReadLines(bytes);
}

struct LineCase {
    const char* name;
    QByteArray input;
    QStringList lines;
};

// Each table row is checked independently. A final line end adds no empty line, so "a\nb\n" gives
// two lines. CR then LF is one end, but LF then CR is two. So "a\n\rb" gives "a", "", "b". In
// "[Songs]\r\r\n", the first CR ends "[Songs]" and the CR LF pair ends an empty line.
TEST(LineReader, LineEndsAreCrLfOrTheirPair) {
    const std::vector<LineCase> cases = {
        {"empty input has no lines", "", {}},
        {"last line without an end", "a", {"a"}},
        {"crlf is one end", "a\r\nb\r\n", {"a", "b"}},
        {"cr alone", "a\rb\r", {"a", "b"}},
        {"lf alone", "a\nb\n", {"a", "b"}},
        {"written records: cr cr lf gives an empty line",
         "[Songs]\r\r\nx\r\r\n",
         {"[Songs]", "", "x", ""}},
        {"lf then cr are two ends", "a\n\rb", {"a", "", "b"}},
        {"blank lines", "\r\n\r\n", {"", ""}},
        {"mixed ends", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(readAll(c.input), c.lines) << c.name;
    }
}

TEST(LineReader, CrLfSplitAcrossReadsIsStillOneEnd) {
    // The reader takes 64 KiB at a time: put the CR last in the first read.
    const QByteArray first(64 * 1024 - 1, 'x');
    // The CR is byte 65535, the last of the first read, and the LF starts the next read. Three
    // lines here would mean the pair was split into two ends.
    const QStringList lines = readAll(first + "\r\nsecond");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), first.size());
    EXPECT_EQ(lines[1], "second");
}

TEST(LineReader, OverlongLineIsCutAndItsRestSkipped) {
    // A 200 KiB line keeps only its first kMaxLineBytes bytes. The rest up to the LF is dropped
    // without making more lines, and "next" still comes through whole.
    const QStringList lines = readAll(QByteArray(200 * 1024, 'a') + "\nnext\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), LineReader::kMaxLineBytes);
    EXPECT_EQ(lines[1], "next");
}

TEST(LineReader, TakesAtMostItsByteLimitFromTheDevice) {
    struct Case {
        const char* name;
        QByteArray input;
        qint64 limit;
        QStringList lines;
    };
    // The limit counts bytes, not lines. Limit 4 on "ab\ncd\nef\n" takes "ab\nc", giving "ab" and
    // "c". Limit 3 on "ab\r\ncd" takes "ab\r", so the CR alone ends the line and the LF is never
    // read.
    const std::vector<Case> cases = {
        {"the limit cuts the last line", "ab\ncd\nef\n", 4, {"ab", "c"}},
        {"a limit on a line end", "ab\ncd\n", 3, {"ab"}},
        {"nothing at a zero limit", "ab\n", 0, {}},
        {"a long line skipped up to the limit", QByteArray(100 * 1024, 'x') + "\nnext\n",
         80 * 1024, {QString(LineReader::kMaxLineBytes, u'x')}},
        {"a crlf split by the limit ends the line", "ab\r\ncd", 3, {"ab"}},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.input;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        LineReader reader(buffer, c.limit);
        QStringList lines;
        QString line;
        while (reader.readLine(line)) lines.append(line);
        EXPECT_EQ(lines, c.lines) << c.name;
        // Every row stops short of its input, including the zero limit, so each row must report
        // the cut.
        EXPECT_TRUE(reader.cutAtByteLimit()) << c.name;
        // bytesTaken is min(limit, size), and the buffer position matches it. So the reader pulls
        // nothing past the limit from the device, even when its own read size is larger.
        EXPECT_EQ(reader.bytesTaken(), std::min<qint64>(c.limit, c.input.size())) << c.name;
        EXPECT_EQ(buffer.pos(), reader.bytesTaken()) << c.name;
    }
    // The file limit is room for 200 lines of the longest kept length, each with a two-byte CR LF.
    EXPECT_EQ(LineReader::kMaxFileBytes, 200 * (LineReader::kMaxLineBytes + 2));
}

// An unopened QBuffer makes readLine return false just as empty input would. failed() is what
// tells the two apart.
TEST(LineReader, ReadsLineByLineFromAFailingDevice) {
    QBuffer closed;  // never opened: every read fails
    LineReader reader(closed);
    QString line;
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_TRUE(reader.failed());
}

// Overlong forms, surrogates and a truncated sequence all make the whole line fall back to
// Windows-1252, one character per byte. Byte 0x81, undefined there, maps to U+0081. A UTF-8
// byte-order mark is not stripped but kept as U+FEFF.
TEST(DecodeLine, Utf8WhenValidElseWindows1252) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const std::vector<Case> cases = {
        {"ascii", "Rock.m3u", "Rock.m3u"},
        {"utf-8", "caf\xC3\xA9", QString::fromUtf8("café")},
        {"windows-1252 letter", "caf\xE9", QString::fromUtf8("café")},
        {"windows-1252 euro and quotes", "\x80\x93\x94", QString::fromUtf8("€“”")},
        {"undefined 1252 byte stays a control", "\x81", QString(QChar(0x81))},
        {"overlong utf-8 is not utf-8", "\xC0\xAF", QString::fromUtf8("À¯")},
        {"surrogate in utf-8 is not utf-8", "\xED\xA0\x80", QString::fromUtf8("í\xC2\xA0€")},
        {"truncated sequence", "ab\xE2\x82", QString::fromUtf8("abâ‚")},
        {"byte-order mark is kept", "\xEF\xBB\xBF#EXTM3U", QChar(0xFEFF) + QString("#EXTM3U")},
        {"four-byte utf-8", "\xF0\x9F\x8E\xB5", QString::fromUtf8("\xF0\x9F\x8E\xB5")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeLine(c.bytes), c.text) << c.name;
    }
}

}  // namespace
}  // namespace platterix
