#include "jukebox_screen/cover_cache.h"
#include "jukebox_screen/cover_loader.h"
#include "jukebox_screen/cover_picture.h"
#include "platform/picture_decoder.h"
#include "support/picture_bombs.h"
#include "support/song_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/resource.h>

#include <memory>

using namespace platterix;

namespace {

QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = dir.filePath(name);
    if (!picture.save(path)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
    return file.fileName();
}

// The most memory this process has held at once, in MiB.
qint64 peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

CoverLoader::Request fileCover(int album, const QString& path) {
    AlbumArt art;
    art.picture = PictureSource::OfFile(path);
    return {album, art, {}, {}};
}

}  // namespace

class CoverLoaderTest : public QObject {
    Q_OBJECT

private slots:
    // First, while the process is small: its peak memory is what the bombs are held to. A
    // bomb of any format the toolkit reads is refused from its header, in a moment and with
    // next to no memory (a 16000 x 16000 progressive JPEG took 19.6 s and 1.5 GB before).
    void bombsAreRefusedQuicklyAndSmall() {
        QTemporaryDir dir;
        const qint64 before = peakMiB();
        for (const testing::PictureSample& bomb : testing::PictureBombs()) {
            const QString path = writeBytes(dir, QString::fromLatin1(bomb.name) + ".jpg", bomb.bytes);
            QElapsedTimer took;
            took.start();
            const QImage image = DecodePicture(PictureSource::OfFile(path), QSize(200, 200));
            // A wide margin: refusing takes microseconds; decoding any of these, seconds.
            QVERIFY2(took.elapsed() < 3000, bomb.name);
            QVERIFY2(image.isNull(), bomb.name);
            QVERIFY2(peakMiB() - before < 64, qPrintable(QString("%1: %2 MiB more")
                                                             .arg(bomb.name)
                                                             .arg(peakMiB() - before)));
        }
        QCOMPARE(DecodeBytesInUse(), 0);
    }

    void realCoversAreDecodedAtTheSizeShown() {
        QTemporaryDir dir;
        for (const testing::PictureSample& cover : testing::RealCovers()) {
            const QString path = writeBytes(dir, QString::fromLatin1(cover.name), cover.bytes);
            const QImage image = DecodePicture(PictureSource::OfFile(path), QSize(200, 200));
            QVERIFY2(!image.isNull(), cover.name);
            QCOMPARE(image.size(), cover.claimed.scaled(QSize(200, 200), Qt::KeepAspectRatio)
                                       .boundedTo(cover.claimed));
        }
    }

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
        // A PNG named .jpg is decoded by what it is.
        const QString named = writePicture(dir, "named.png", QSize(50, 50), Qt::red);
        QVERIFY(QFile::rename(named, dir.filePath("named.jpg")));
        QCOMPARE(DecodePicture(PictureSource::OfFile(dir.filePath("named.jpg")), QSize(20, 20)).size(),
                 QSize(20, 20));
    }

    void theCacheKeepsEachVersionAndIsBoundedLeastRecentlyUsedFirst() {
        QTemporaryDir dir;
        const QSize box(100, 100);  // 40 000 bytes a picture
        CoverCache cache(130000);
        QList<PictureSource> sources;
        for (int i = 0; i < 4; ++i) {
            sources.append(PictureSource::OfFile(
                writePicture(dir, QString("p%1.png").arg(i), box, QColor(i * 60, 0, 0))));
        }
        for (int i = 0; i < 3; ++i) cache.store(sources[i], box, DecodePicture(sources[i], box));
        QCOMPARE(cache.count(), 3);
        QVERIFY(cache.find(sources[0], box));  // used again: now the second is the oldest
        cache.store(sources[3], box, DecodePicture(sources[3], box));
        QCOMPARE(cache.count(), 3);
        QVERIFY(cache.bytes() <= 130000);
        QVERIFY(!cache.find(sources[1], box));
        QVERIFY(cache.find(sources[0], box) && cache.find(sources[3], box));

        // Rewritten with another size: not kept any more. A null answer is kept as well.
        writePicture(dir, "p0.png", QSize(60, 30), Qt::blue);
        QVERIFY(!cache.find(PictureSource::OfFile(sources[0].path), box));
        cache.store(sources[3], QSize(9, 9), QImage());
        const auto kept = cache.find(sources[3], QSize(9, 9));
        QVERIFY(kept && kept->isNull());
        cache.clear();
        QCOMPARE(cache.count(), 0);
        QCOMPARE(cache.bytes(), 0);
    }

    // The covers asked for are worked off on other threads and announced on the caller's;
    // those of the page shown come before those asked ahead, and all are kept.
    void coversAreWorkedOffTheScreensThread() {
        QTemporaryDir dir;
        const QSize box(64, 64);
        QList<CoverLoader::Request> page;
        QList<CoverLoader::Request> next;
        for (int i = 1; i <= 9; ++i) {
            page.append(fileCover(i, writePicture(dir, QString("c%1.jpg").arg(i), QSize(640, 480),
                                                  QColor(0, 0, 250))));
            next.append(fileCover(9 + i, writePicture(dir, QString("n%1.jpg").arg(i), QSize(48, 64),
                                                      QColor(250, 0, 0))));
        }
        next.append(fileCover(30, dir.filePath("missing.jpg")));
        CoverLoader loader(1);  // one worker: the order shows
        QList<int> order;
        QList<QThread*> threads;
        connect(&loader, &CoverLoader::coverDone, this, [&](int album, const QImage&) {
            order.append(album);
            threads.append(QThread::currentThread());
        });
        QCOMPARE(loader.cover(1, page[0].art, box).state, CoverLoader::Cover::State::Pending);
        loader.ahead(next, box);
        loader.showNow(page, box);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 19, 20000);
        // The one taken before the page was asked for may be one of the next page's.
        for (int album = 1; album <= 9; ++album) QVERIFY(order.mid(0, 10).contains(album));
        for (QThread* thread : threads) QCOMPARE(thread, QThread::currentThread());
        const CoverLoader::Cover first = loader.cover(1, page[0].art, box);
        QCOMPARE(first.state, CoverLoader::Cover::State::Ready);
        QCOMPARE(first.picture.size(), QSize(64, 48));
        QCOMPARE(loader.cover(30, next.last().art, box).state, CoverLoader::Cover::State::None);
        QCOMPARE(loader.cache().count(), 19);
        // Asked again: nothing to work off. (A worker may still be between announcing its
        // last cover and taking up the next job: wait for it first.)
        loader.waitUntilIdle();
        loader.showNow(page, box);
        QVERIFY(loader.isIdle());

        // A clear forgets them, and what was asked and not started is not announced.
        loader.clear();
        QCOMPARE(loader.cover(1, page[0].art, box).state, CoverLoader::Cover::State::Pending);
        order.clear();
        loader.ahead(next, box);
        loader.clear();
        loader.waitUntilIdle();
        QCoreApplication::processEvents();
        QCOMPARE(order.size(), 0);
    }

    void thePictureASongCarriesIsFoundOnceAndDecoded() {
        QTemporaryDir dir;
        const QSize box(40, 40);
        // Album 1: the picture is in its second song; album 2: no song carries one.
        QList<CoverLoader::Request> albums = {{1, {}, {}, {}}, {2, {}, {}, {}}};
        for (int album = 1; album <= 2; ++album) {
            albums[album - 1].art.songsNext = true;
            for (int k = 1; k <= 2; ++k) {
                const QString song = dir.filePath(QString("%1-%2.flac").arg(album).arg(k));
                QVERIFY(testing::MakeSong(song));
                albums[album - 1].songs.append(PictureSource::InSong(song));
            }
        }
        QVERIFY(testing::EmbedPicture(albums[0].songs[1].path,
                                      testing::PictureBytes("PNG", 0x0000ff, 40), "image/png"));
        CoverLoader loader;
        QSignalSpy done(&loader, &CoverLoader::coverDone);
        loader.ahead(albums, box);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 20000);
        QVERIFY(loader.songsKnown(1) && loader.songsKnown(2));
        QCOMPARE(loader.songPicture(1), albums[0].songs[1]);
        QVERIFY(!loader.songPicture(2));
        const CoverLoader::Cover one = loader.cover(1, albums[0].art, box);
        QCOMPARE(one.state, CoverLoader::Cover::State::Ready);
        QCOMPARE(one.picture.pixelColor(20, 20), QColor(Qt::blue));
        QCOMPARE(loader.cover(2, albums[1].art, box).state, CoverLoader::Cover::State::None);

        // Known answers stay until cleared, even when the songs change.
        QVERIFY(testing::EmbedPicture(albums[1].songs[0].path,
                                      testing::PictureBytes("PNG", 0xff0000, 40), "image/png"));
        loader.waitUntilIdle();
        loader.showNow({albums[1]}, box);
        QVERIFY(loader.isIdle());
        QVERIFY(!loader.songPicture(2));
        loader.clear();
        loader.showNow({albums[1]}, box);
        QTRY_COMPARE_WITH_TIMEOUT(loader.cover(2, albums[1].art, box).state,
                                  CoverLoader::Cover::State::Ready, 20000);
        QCOMPARE(loader.songPicture(2), albums[1].songs[0]);
    }

    // Which songs exist is looked up on disk: by a worker, once per Album, never by the
    // thread that asks (the screen's, in the middle of a page turn).
    void theSongsAreFoundByAWorkerOnce() {
        QTemporaryDir dir;
        const QSize box(40, 40);
        const QString song = dir.filePath("1.flac");
        QVERIFY(testing::MakeSong(song));
        QVERIFY(testing::EmbedPicture(song, testing::PictureBytes("PNG", 0x00ff00, 40),
                                      "image/png"));
        std::atomic<int> calls{0};
        std::atomic<bool> onCaller{false};
        QThread* const caller = QThread::currentThread();
        CoverLoader::Request request{1, {}, {}, [&] {
                                         ++calls;
                                         if (QThread::currentThread() == caller) onCaller = true;
                                         return QList<PictureSource>{PictureSource::InSong(song)};
                                     }};
        request.art.songsNext = true;
        CoverLoader loader;
        QSignalSpy done(&loader, &CoverLoader::coverDone);
        loader.showNow({request}, box);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
        QCOMPARE(loader.cover(1, request.art, box).picture.pixelColor(20, 20), QColor(Qt::green));
        loader.ahead({request, request}, box);
        loader.waitUntilIdle();
        QCOMPARE(calls.load(), 1);
        QVERIFY(!onCaller);
    }

    // Leaving while a large picture is decoded does not wait for the decoding: it is
    // cancelled at its next read. Held against the decoding's own time, so that a loaded
    // machine slows both alike.
    void leavingCancelsADecodingUnderWay() {
        QTemporaryDir dir;
        const QSize size(5000, 5000);  // a large PNG that real covers hardly reach
        QImage noise(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < size.width(); ++x) line[x] = qRgb((x * 7) ^ y, x ^ (y * 3), x + y);
        }
        const QString path = dir.filePath("large.png");
        QVERIFY(noise.save(path, "PNG"));
        QVERIFY(QFileInfo(path).size() < kMaxPictureBytes);
        noise = QImage();
        QElapsedTimer whole;
        whole.start();
        QVERIFY(!DecodePicture(PictureSource::OfFile(path), QSize(300, 300)).isNull());
        const qint64 decoding = whole.elapsed();

        auto loader = std::make_unique<CoverLoader>();
        loader->showNow({fileCover(1, path)}, QSize(300, 300));
        QTRY_VERIFY_WITH_TIMEOUT(DecodeBytesInUse() > 0, 20000);
        QElapsedTimer leaving;
        leaving.start();
        loader.reset();
        const qint64 left = leaving.elapsed();
        QVERIFY2(left * 3 < decoding, qPrintable(QString("%1 ms to leave, %2 ms to decode").arg(left).arg(decoding)));
        QCOMPARE(DecodeBytesInUse(), 0);
    }
};

QTEST_MAIN(CoverLoaderTest)
#include "cover_loader_test.moc"
