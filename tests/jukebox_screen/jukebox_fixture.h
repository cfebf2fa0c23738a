#pragma once

#include "catalogue/jukebox_list.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/jukebox_window.h"
#include "support/app_under_test.h"
#include "support/named_child.h"

#include <QImage>
#include <QMap>
#include <QPushButton>
#include <QtTest>

namespace platterix::testing {

// The covers asked for are in: the screen's cover loader has worked everything off, and what
// it announced has reached the screen.
inline void WaitForCovers(const JukeboxWindow& screen) {
    screen.coverLoader().waitUntilIdle();
    QCoreApplication::processEvents();
}

// Writes `count` playlists (album k has k songs, at most 12, named albumNN) with a picture of the
// given size for the listed album numbers, adds them all to the jukebox list and presses RELOAD;
// returns when the covers are in.
inline JukeboxWindow& ReloadedJukebox(AppUnderTest& t, int count,
                                      const QMap<int, QSize>& pictures = {}) {
    QByteArray ini = "[Songs]\r\r\n";
    for (int k = 1; k <= count; ++k) {
        const QString name = QString("album%1").arg(k, 2, 10, QChar('0'));
        QByteArray playlist = "#EXTM3U\r\n";
        const int songs = std::min(k, 12);
        for (int s = 1; s <= songs; ++s) {
            playlist +=
                QString("#EXTINF:1,Band - Song %1 of %2\r\nsong%1.mp3\r\n").arg(s).arg(songs).toUtf8();
        }
        t.drives->writeFile("c:\\m\\" + name + ".m3u", playlist);
        if (pictures.contains(k)) {
            QImage picture(pictures[k], QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(t.drives->native("c:\\m\\" + name + ".jpg"));
        }
        ini += MakeEntry(name + ".m3u", "c:\\m\\").toUtf8() + "\r\r\n";
    }
    const QByteArray existing = t.drives->readFile("c:\\Platterix.ini");
    t.drives->writeFile("c:\\Platterix.ini", ini + existing);
    PlatterixApp& app = t.start();
    QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
    WaitForCovers(app.screen());
    return app.screen();
}

// Square pictures for the listed album numbers.
inline QMap<int, QSize> SquarePictures(const QList<int>& albums) {
    QMap<int, QSize> pictures;
    for (int album : albums) pictures[album] = QSize(64, 64);
    return pictures;
}

}  // namespace platterix::testing
