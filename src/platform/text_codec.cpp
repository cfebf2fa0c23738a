/*
 * Decodes text-file lines by trying strict UTF-8 and falling back to Windows-1252. It also escapes
 * characters that would break a one-line report. DecodeLine relies on IsValidUtf8 to choose
 * between the two decoders.
 */
#include "text_codec.h"

#include <QList>

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace platterix {

namespace {

// Bytes 0x80..0x9F of Windows-1252; the five undefined ones map to the C1 control of the
// same value, as the system's own conversion does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

bool IsValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            // Lead byte 110xxxxx takes one continuation byte and has a lowest code point of 0x80;
            // the next branches handle 1110xxxx and 11110xxx.
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte (10xxxxxx), or a lead byte from 0xF8 up.
            return false;
        }
        // The last continuation byte must lie inside the buffer: index i+extra must be below n.
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            if (!isContinuation(p[i + k])) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // E.g. C0 80 gives 0, below 0x80 (overlong); ED A0 80 gives 0xD800 (a surrogate); F4 90 80
        // 80 gives 0x110000. All three are refused.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

QString DecodeWindows1252(QByteArrayView bytes) {
    // One UTF-16 unit per byte, since every byte maps to a single code point below 0x10000.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Bytes outside 0x80..0x9F keep their own value as their code point.
        out[i] = (c >= 0x80 && c <= 0x9F) ? kWindows1252High[c - 0x80] : char16_t(c);
    }
    return text;
}

QString DecodeLine(QByteArrayView bytes) {
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    // Pure ASCII decodes the same way in each of these encodings, so the Latin-1 path serves.
    if (ascii) return QString::fromLatin1(bytes);
    if (!IsValidUtf8(bytes)) return DecodeWindows1252(bytes);
    // QString::fromUtf8 would drop a leading byte-order mark; the line keeps it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

namespace {

bool breaksTheLine(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e ||
           c == 0x200f || c == 0x061c;
}

}  // namespace

QString OneLineText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {  // whole characters, surrogate pairs joined
        if (!breaksTheLine(c)) {
            shown += QString::fromUcs4(&c, 1);
        } else if (c == u'\n') {
            shown += QStringLiteral("\\n");
        } else if (c == u'\r') {
            shown += QStringLiteral("\\r");
        } else if (c == u'\t') {
            shown += QStringLiteral("\\t");
        } else if (c <= 0xff) {
            shown += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QChar(u'0'));
        } else {
            shown += QStringLiteral("\\u{%1}").arg(static_cast<uint>(c), 4, 16, QChar(u'0'));
        }
    }
    return shown;
}

}  // namespace platterix
