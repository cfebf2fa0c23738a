#include "jukebox_screen/cover_cache.h"
#include "jukebox_screen/cover_picture.h"
#include "jukebox_screen/song_covers.h"
#include "support/song_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace platterix;

namespace {

QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = dir.filePath(name);
    if (!picture.save(path)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

}  // namespace

class CoverCacheTest : public QObject {
    Q_OBJECT

private slots:
    void picturesAreFittedIntoTheirCell_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("cell");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("square in wide") << QSize(170, 170) << QRect(10, 20, 300, 200)
                                        << QRect(60, 20, 200, 200);
        QTest::newRow("square in tall") << QSize(500, 500) << QRect(0, 0, 235, 557)
                                        << QRect(0, 161, 235, 235);
        QTest::newRow("wide in square") << QSize(300, 100) << QRect(0, 0, 90, 90)
                                        << QRect(0, 30, 90, 30);
        QTest::newRow("small grows") << QSize(10, 20) << QRect(0, 0, 100, 100)
                                     << QRect(25, 0, 50, 100);
        QTest::newRow("a sliver stays visible") << QSize(10000, 1) << QRect(0, 0, 100, 100)
                                                << QRect(0, 49, 100, 1);
        QTest::newRow("no picture") << QSize() << QRect(0, 0, 100, 100) << QRect();
        QTest::newRow("no cell") << QSize(10, 10) << QRect(0, 0, 0, 100) << QRect();
    }
    void picturesAreFittedIntoTheirCell() {
        QFETCH(QSize, picture);
        QFETCH(QRect, cell);
        QFETCH(QRect, shown);
        QCOMPARE(FitPictureInto(picture, cell), shown);
    }

    void decodedAtTheSizeShownInTheirOwnProportions() {
        QTemporaryDir dir;
        const QString wide = writePicture(dir, "wide.jpg", QSize(1200, 400), Qt::red);
        QCOMPARE(DecodePicture(PictureSource::OfFile(wide), QSize(200, 200)).size(), QSize(200, 66));
        const QString small = writePicture(dir, "small.png", QSize(40, 80), Qt::red);
        QCOMPARE(DecodePicture(PictureSource::OfFile(small), QSize(200, 200)).size(), QSize(40, 80));
        QVERIFY(DecodePicture(PictureSource::OfFile(dir.filePath("none.jpg")), QSize(9, 9)).isNull());
    }

    void keptUntilTheFileChangesOrTheCacheIsCleared() {
        QTemporaryDir dir;
        const QString path = writePicture(dir, "a.png", QSize(50, 50), Qt::red);
        const QSize box(40, 40);
        CoverCache cache;
        const QImage first = cache.picture(PictureSource::OfFile(path), box);
        QCOMPARE(first.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(cache.picture(PictureSource::OfFile(path), box).cacheKey(), first.cacheKey());
        QCOMPARE(cache.count(), 1);
        QCOMPARE(cache.bytes(), first.sizeInBytes());

        // Rewritten with another size: decoded afresh.
        writePicture(dir, "a.png", QSize(60, 30), Qt::blue);
        const PictureSource changed = PictureSource::OfFile(path);
        QVERIFY(!cache.cached(changed, box));
        const QImage second = cache.picture(changed, box);
        QCOMPARE(second.pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(second.size(), QSize(40, 20));
        QCOMPARE(cache.count(), 1);

        // A file that cannot be decoded is answered from the cache too.
        QFile broken(dir.filePath("broken.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        QVERIFY(cache.picture(PictureSource::OfFile(broken.fileName()), box).isNull());
        const auto kept = cache.cached(PictureSource::OfFile(broken.fileName()), box);
        QVERIFY(kept && kept->isNull());

        cache.clear();
        QCOMPARE(cache.count(), 0);
        QCOMPARE(cache.bytes(), 0);
    }

    void boundedByBytesLeastRecentlyUsedFirst() {
        QTemporaryDir dir;
        const QSize box(100, 100);  // 40 000 bytes a picture
        CoverCache cache(130000);
        QList<PictureSource> sources;
        for (int i = 0; i < 4; ++i) {
            sources.append(PictureSource::OfFile(
                writePicture(dir, QString("p%1.png").arg(i), box, QColor(i * 60, 0, 0))));
        }
        cache.pictures(sources.mid(0, 3), box);
        QCOMPARE(cache.count(), 3);
        cache.picture(sources[0], box);  // used again: now the second is the oldest
        cache.picture(sources[3], box);
        QCOMPARE(cache.count(), 3);
        QVERIFY(cache.bytes() <= 130000);
        QVERIFY(!cache.cached(sources[1], box));
        QVERIFY(cache.cached(sources[0], box) && cache.cached(sources[3], box));
    }

    void decodedAheadOnTheWorkerAndSideBySide() {
        QTemporaryDir dir;
        const QSize box(64, 64);
        QList<PictureSource> sources;
        for (int i = 0; i < 9; ++i) {
            sources.append(PictureSource::OfFile(writePicture(dir, QString("c%1.jpg").arg(i),
                                                              QSize(640, 480), QColor(0, 0, 250))));
        }
        CoverCache cache;
        cache.decodeAhead(sources.mid(0, 5), box);
        cache.waitForDecodingAhead();
        for (int i = 0; i < 5; ++i) QVERIFY(cache.cached(sources[i], box));
        QVERIFY(!cache.cached(sources[5], box));
        // The rest at once, over the cores; each in its place.
        const QList<QImage> all = cache.pictures(sources, box);
        QCOMPARE(all.size(), 9);
        for (const QImage& image : all) QCOMPARE(image.size(), QSize(64, 48));
        QCOMPARE(cache.count(), 9);
        // A clear drops what was asked ahead and not yet decoded.
        cache.clear();
        cache.decodeAhead(sources, box);
        cache.clear();
        cache.waitForDecodingAhead();
        QCOMPARE(cache.count(), 0);
    }

    void thePictureASongCarriesIsDecodedAndKeptAsAFileIs() {
        QTemporaryDir dir;
        const QString song = dir.filePath("1.mp3");
        QVERIFY(testing::MakeSong(song));
        QVERIFY(testing::EmbedPicture(song, testing::PictureBytes("PNG", 0x00ff00, 300), "image/png"));
        const QSize box(100, 50);
        const PictureSource source = PictureSource::InSong(song);
        CoverCache cache;
        const QImage first = cache.picture(source, box);
        QCOMPARE(first.size(), QSize(50, 50));
        QCOMPARE(first.pixelColor(25, 25), QColor(Qt::green));
        QCOMPARE(cache.picture(source, box).cacheKey(), first.cacheKey());
        // The song's file read as a picture is another picture, and none.
        QVERIFY(!cache.cached(PictureSource::OfFile(song), box));
        QVERIFY(cache.picture(PictureSource::OfFile(song), box).isNull());

        // Bytes in the song that are no picture: no image, and that answer is kept as well.
        const QString broken = dir.filePath("2.ogg");
        QVERIFY(testing::MakeSong(broken));
        QVERIFY(testing::EmbedPicture(broken, "not a picture", "image/jpeg"));
        QVERIFY(cache.picture(PictureSource::InSong(broken), box).isNull());
        QVERIFY(cache.cached(PictureSource::InSong(broken), box));
    }

    void songPicturesLookedUpOnceAndAheadUntilCleared() {
        QTemporaryDir dir;
        const QSize box(40, 40);
        // Album 1: the picture is in its second song; album 2: no song carries one.
        QList<SongCovers::Album> albums = {{1, {}}, {2, {}}};
        for (int album = 1; album <= 2; ++album) {
            for (int k = 1; k <= 2; ++k) {
                const QString song = dir.filePath(QString("%1-%2.flac").arg(album).arg(k));
                QVERIFY(testing::MakeSong(song));
                albums[album - 1].songs.append(PictureSource::InSong(song));
            }
        }
        QVERIFY(testing::EmbedPicture(albums[0].songs[1].path,
                                      testing::PictureBytes("PNG", 0x0000ff, 40), "image/png"));
        CoverCache cache;
        SongCovers songs(cache);
        songs.findAhead(albums, box);
        songs.waitForFindingAhead();
        cache.waitForDecodingAhead();
        QVERIFY(songs.isKnown(1) && songs.isKnown(2));
        QCOMPARE(songs.picture(1), albums[0].songs[1]);
        QVERIFY(!songs.picture(2));
        const auto decoded = cache.cached(*songs.picture(1), box);
        QVERIFY(decoded && decoded->pixelColor(20, 20) == QColor(Qt::blue));

        // Known answers stay until cleared, even when the songs change.
        QVERIFY(testing::EmbedPicture(albums[1].songs[0].path,
                                      testing::PictureBytes("PNG", 0xff0000, 40), "image/png"));
        songs.find({albums[1]});  // asked again: the answer kept is not replaced by a lookup
        QVERIFY(!songs.picture(2));
        songs.clear();
        QVERIFY(!songs.isKnown(1) && !songs.isKnown(2));
        songs.find(albums);
        QCOMPARE(songs.picture(2), albums[1].songs[0]);
    }
};

QTEST_MAIN(CoverCacheTest)
#include "cover_cache_test.moc"
