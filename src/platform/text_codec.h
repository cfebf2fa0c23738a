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

}  // namespace platterix
