#pragma once

#include <QByteArray>
#include <QStringView>

namespace platterix {

// Collects the records of a text file: each record is written in UTF-8 and followed by a
// carriage return and a line feed. The bytes are then handed to an atomic file write.
class RecordWriter {
public:
    void write(QStringView record) {
        bytes_.append(record.toUtf8());
        bytes_.append("\r\n", 2);
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

}  // namespace platterix
