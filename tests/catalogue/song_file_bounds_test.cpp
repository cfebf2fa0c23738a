// Songs from a stranger's stick, read for their tags and pictures within bounds: no tag larger
// than the picture cap is read, a tag that lies about its size costs a bounded read, and a FIFO
// or device named like a song is never opened for reading.
#include "catalogue/album_art.h"
#include "catalogue/embedded_picture.h"
#include "catalogue/picture_source.h"
#include "catalogue/song_tags.h"
#include "support/picture_bombs.h"
#include "support/song_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace platterix {
namespace {

qint64 peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// An MP3 whose ID3v2.3 tag holds one front cover of `pictureBytes` bytes (zeros, written as a
// hole in the file) and whose header says the tag is `claimedTagBytes` long.
QString writeTaggedSong(const QTemporaryDir& dir, const QString& name, quint32 pictureBytes,
                        quint32 claimedTagBytes) {
    const QByteArray head = testing::PictureTag({}, 14 + pictureBytes, claimedTagBytes);
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head);
    EXPECT_TRUE(file.resize(head.size() + pictureBytes + 4096));
    return file.fileName();
}

TEST(SongFileBoundsTest, APictureLargerThanTheCapIsNeverRead) {
    QTemporaryDir dir;
    const quint32 picture = static_cast<quint32>(kMaxPictureBytes) + (6u << 20);  // 70 MiB
    const QString song = writeTaggedSong(dir, "large.mp3", picture, picture + 24);
    const qint64 before = peakMiB();
    EXPECT_EQ(EmbeddedPictureSize(song), 0);
    EXPECT_TRUE(ReadEmbeddedPicture(song).isEmpty());
    EXPECT_FALSE(FindSongPicture({PictureSource::InSong(song)}));
    EXPECT_TRUE(ReadSongTags(song).title.isEmpty());
    EXPECT_LT(peakMiB() - before, 32) << "the tag was read";

    // One within the cap is found, and read once it is wanted.
    const QString small = writeTaggedSong(dir, "small.mp3", 1 << 20, (1 << 20) + 24);
    EXPECT_EQ(EmbeddedPictureSize(small), 1 << 20);
    EXPECT_EQ(ReadEmbeddedPicture(small).size(), 1 << 20);
}

TEST(SongFileBoundsTest, ATagThatLiesAboutItsSizeCostsABoundedRead) {
    QTemporaryDir dir;
    // Tags that claim 256 MiB, with frames that claim more than the file holds.
    for (quint32 picture : {64u, 1u << 20, 0x0fffffffu}) {
        const QString song = writeTaggedSong(dir, QString("lying%1.mp3").arg(picture), 64, 0x0fffffff);
        QFile file(song);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(14);  // the frame's size
        const char size[] = {char(picture >> 24), char(picture >> 16), char(picture >> 8), char(picture)};
        file.write(size, 4);
        file.close();
        QElapsedTimer took;
        took.start();
        EmbeddedPictureSize(song);
        ReadEmbeddedPicture(song);
        ReadSongTags(song);
        EXPECT_LT(took.elapsed(), 5000);  // a wide margin: these take milliseconds
    }
}

// An ASF (WMA) header: the two objects TagLib requires (file and stream properties, zeros) and
// a list of tag fields holding the album's title, whose count and size can be made to lie.
QByteArray asfSong(quint16 claimedFields, quint64 objectSizeAdded) {
    const auto put = [](QByteArray& b, quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i) b += char((value >> (8 * i)) & 0xff);
    };
    const QByteArray name = QByteArray("W\0M\0/\0A\0l\0b\0u\0m\0T\0i\0t\0l\0e\0\0\0", 28);
    const QByteArray value = QByteArray("S\0l\0e\0e\0v\0e\0\0\0", 14);
    QByteArray fields;
    put(fields, claimedFields, 2);
    put(fields, name.size(), 2);
    fields += name;
    put(fields, 0, 2);  // a text
    put(fields, value.size(), 2);
    fields += value;
    QByteArray object = QByteArray::fromHex("40a4d0d207e3d21197f000a0c95ea850");
    put(object, 24 + fields.size() + objectSizeAdded, 8);
    object += fields;
    QByteArray properties = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
    put(properties, 104, 8);
    properties += QByteArray(80, '\0');
    properties += QByteArray::fromHex("9107dcb7b7a9cf118ee600c00c205365");
    put(properties, 102, 8);
    properties += QByteArray(78, '\0');
    QByteArray song = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
    put(song, 30 + properties.size() + object.size(), 8);
    put(song, 3, 4);
    put(song, 0x0201, 2);
    return song + properties + object;
}

// TagLib believes the counts of an ASF header: a few hundred bytes claiming 30,000 tag fields
// cost it a second and 70 MB. Such a header is read as a song without tags.
TEST(SongFileBoundsTest, AnAsfHeaderThatLiesIsReadAsNoTags) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QByteArray bytes;
        QString album;
    };
    const Case cases[] = {
        {"one field", asfSong(1, 0), "Sleeve"},
        {"30000 fields claimed", asfSong(30000, 0), ""},
        {"a field list larger than its header", asfSong(1, 4096), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(dir.filePath(QString::fromLatin1(c.what) + ".wma"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(ReadSongTags(file.fileName()).album, c.album);
    }
}

TEST(SongFileBoundsTest, AFifoNamedLikeASongIsNeverOpenedForReading) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Run where a blocked read cannot hold the test: a writer that opens the FIFO releases it.
    auto reading = std::async(std::launch::async, [&] {
        return EmbeddedPictureSize(fifo) == 0 && ReadEmbeddedPicture(fifo).isEmpty() &&
               !ReadSongTags(fifo).readable;
    });
    const bool done = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!done) {
        ADD_FAILURE() << "a read blocked on the FIFO";
        std::_Exit(1);  // the blocked reader would hold the process for good
    }
    EXPECT_TRUE(reading.get());
}

}  // namespace
}  // namespace platterix
