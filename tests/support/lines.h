#pragma once

#include "platform/line_reader.h"

#include <QBuffer>
#include <QStringList>

namespace platterix::testing {

// The lines of some bytes as the program's line rule reads them.
inline QStringList ReadLines(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LineReader reader(buffer);
    QStringList lines;
    QString line;
    while (reader.readLine(line)) lines.append(line);
    return lines;
}

}  // namespace platterix::testing
