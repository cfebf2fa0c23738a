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
