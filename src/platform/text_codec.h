#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platterix {

// Decodes one line of a text file: UTF-8 when the bytes are valid UTF-8, otherwise
// Windows-1252, the code page that older playlists and settings files were written in.
// A UTF-8 byte-order mark is kept as the character U+FEFF.
QString DecodeLine(QByteArrayView bytes);

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(QByteArrayView bytes);

QString DecodeWindows1252(QByteArrayView bytes);

// A text from outside (a file or folder name) as one line of a report, on a terminal or in a
// message: characters that would end or break the line, move the cursor, or turn the text's
// direction (control characters, line and paragraph separators, bidirectional controls) are
// shown as escapes: "\n", "\r", "\t", "\x1b", "\u{2028}". Everything else stays as it is.
QString OneLineText(const QString& text);

}  // namespace platterix
