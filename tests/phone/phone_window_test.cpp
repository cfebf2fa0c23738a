// Phone requests in the program's windows: the operator's dialog turns the service on and
// off, a port in use reaches the notice line, the invitation fits the queue panel, and a
// request leaves the visitor at the screen undisturbed.
#include "collection_window/player_window.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/phone_invite.h"
#include "phone/phone_book.h"
#include "phone/phone_settings.h"
#include "settings/program_config.h"
#include "startup/phone_service.h"
#include "jukebox_screen/jukebox_fixture.h"
#include "support/app_under_test.h"
#include "support/jukebox_elements.h"
#include "support/modal.h"
#include "support/tone.h"
#include "support/named_child.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTcpServer>
#include <QtTest>

namespace platterix {

using testing::Named;

class PhoneWindowTest : public QObject {
    Q_OBJECT

private:
    testing::AppUnderTest t_;

    // A port nobody listens on now.
    static int FreePort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }
    void turnOn(int port) {
        ProgramConfig config(t_.drives->configFile());
        PhoneSettings phones;
        phones.enabled = true;
        phones.port = port;
        RememberPhoneSettings(config, phones);
    }

    // Albums of the given numbers of songs ("Band - Song s of n"), every song the same real
    // tone, long enough to play on through the test (the null output in real time): the queue
    // changes only as the test asks. RELOAD pressed; the screen shown and released.
    JukeboxWindow& reloaded(const QList<int>& albums) {
        using namespace testing;
        qputenv("PLATTERIX_AUDIO", "null");
        QDir().mkpath(t_.drives->native("c:\\m"));
        if (!MakeTone(t_.drives->native("c:\\m\\long.ogg"), 300, 8000, 1)) qFatal("sox failed");
        QByteArray ini = "[Songs]\r\r\n";
        for (int a = 0; a < albums.size(); ++a) {
            const int songs = albums[a];
            const QString name = QStringLiteral("album%1").arg(a + 1, 2, 10, QLatin1Char('0'));
            QByteArray playlist = "#EXTM3U\r\n";
            for (int s = 1; s <= songs; ++s) {
                playlist += QStringLiteral("#EXTINF:1,Band - Song %1 of %2\r\nlong.ogg\r\n")
                                .arg(s).arg(songs).toUtf8();
            }
            t_.drives->writeFile("c:\\m\\" + name + ".m3u", playlist);
            ini += MakeEntry(name + ".m3u", "c:\\m\\").toUtf8() + "\r\r\n";
        }
        t_.drives->writeFile("c:\\Platterix.ini", ini + t_.drives->readFile("c:\\Platterix.ini"));
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        JukeboxWindow& screen = app.screen();
        WaitForCovers(screen);
        screen.releaseScreen();
        screen.comeForward();
        return screen;
    }

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void offByDefaultAndNothingListens() {
        PlatterixApp& app = t_.start();
        QVERIFY(app.phoneService());
        QVERIFY(!app.phoneService()->running());
        QVERIFY(!app.screen().findChild<PhoneInvite*>() ||
                !app.screen().findChild<PhoneInvite*>()->isVisible());
    }

    void aPortInUseIsOnTheNoticeLineAndTheDialogStartsItElsewhere() {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        turnOn(taken.serverPort());
        PlatterixApp& app = t_.start();
        QVERIFY(!app.phoneService()->running());
        auto* notice = Named<QLabel>(app.player(), "NoticeLine");
        QTRY_VERIFY(notice->text().contains(QStringLiteral("in use")));

        const int port = FreePort();
        QString outcome;
        testing::AnswerNextModal([&](QWidget* dialog) {
            Named<QSpinBox>(*dialog, "port")->setValue(port);
            Named<QPushButton>(*dialog, "apply")->click();
            outcome = Named<QLabel>(*dialog, "outcome")->text();
            const QString code = Named<QLabel>(*dialog, "code")->text();
            Named<QPushButton>(*dialog, "renewCode")->click();
            QVERIFY(Named<QLabel>(*dialog, "code")->text() != code || code.isEmpty());
            static_cast<QDialog*>(dialog)->reject();
        });
        Named<QAction>(app.player(), "phoneRequests")->trigger();
        QVERIFY2(outcome.contains(QStringLiteral("127.0.0.1:%1").arg(port)), qPrintable(outcome));
        QVERIFY(app.phoneService()->running());
        QCOMPARE(app.phoneService()->port(), port);
        QTRY_VERIFY(!notice->text().contains(QStringLiteral("in use")));
        auto* invite = app.screen().findChild<PhoneInvite*>();
        QVERIFY(invite && !invite->isHidden());
        QVERIFY(invite->accessibleName().contains(app.phoneService()->currentCode()));
        // Kept in the program's configuration.
        QCOMPARE(ReadPhoneSettings(ProgramConfig(t_.drives->configFile())).port, port);

        // Turned off: nothing listens and the invitation goes.
        testing::AnswerNextModal([&](QWidget* dialog) {
            Named<QCheckBox>(*dialog, "enabled")->setChecked(false);
            Named<QPushButton>(*dialog, "apply")->click();
            static_cast<QDialog*>(dialog)->reject();
        });
        Named<QAction>(app.player(), "phoneRequests")->trigger();
        QVERIFY(!app.phoneService()->running());
        QVERIFY(invite->isHidden());
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(!probe.waitForConnected(2000));
    }

    // Someone with many addresses guesses the code: the notice line says so once the bound is
    // reached, and a new code takes the notice away.
    void manyWrongCodesReachTheNoticeLine() {
        const int port = FreePort();
        turnOn(port);
        PlatterixApp& app = t_.start();
        QVERIFY(app.phoneService()->running());
        auto* notice = Named<QLabel>(app.player(), "NoticeLine");
        const QByteArray body = "code=nope";
        const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
        const QByteArray request = "POST /api/code HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                                   "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        for (int i = 0; i < kWrongCodesInAll; ++i) {
            QVERIFY(!notice->text().contains(QStringLiteral("wrong codes")));
            QTcpSocket phone;  // each address as many wrong codes as it may type
            QVERIFY(phone.bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i / kWrongCodesPerWindow))));
            phone.connectToHost(QHostAddress::LocalHost, quint16(port));
            QVERIFY(phone.waitForConnected(10000));
            phone.write(request);
            QTRY_VERIFY_WITH_TIMEOUT(phone.state() == QAbstractSocket::UnconnectedState, 20000);
            QVERIFY2(phone.readAll().contains(" 403 "), qPrintable(QString::number(i)));
        }
        QTRY_VERIFY(notice->text().contains(QStringLiteral("%1 wrong codes").arg(kWrongCodesInAll)));

        testing::AnswerNextModal([](QWidget* dialog) {
            Named<QPushButton>(*dialog, "renewCode")->click();
            static_cast<QDialog*>(dialog)->reject();
        });
        Named<QAction>(app.player(), "phoneRequests")->trigger();
        QTRY_VERIFY(!notice->text().contains(QStringLiteral("wrong codes")));
    }

    void theInvitationFitsTheQueuePanel() {
        turnOn(FreePort());
        PlatterixApp& app = t_.start();
        QVERIFY(app.phoneService()->running());
        JukeboxWindow& screen = app.screen();
        screen.comeForward();
        auto* invite = screen.findChild<PhoneInvite*>();
        QVERIFY(invite && !invite->isHidden());
        const QRect panel = Named<QLabel>(screen, "Label3")->geometry();
        QVERIFY2(panel.contains(invite->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                                .arg(invite->x()).arg(invite->y()).arg(invite->width()).arg(invite->height())
                                .arg(panel.x()).arg(panel.y()).arg(panel.width()).arg(panel.height())));
        QVERIFY(screen.rect().contains(invite->geometry()));
        // At least two pixels a module (a code of 25 modules and its quiet zone), so that a
        // phone's camera reads it from a few steps.
        QVERIFY2(invite->qrSide() >= 2 * 33, qPrintable(QString::number(invite->qrSide())));
        QVERIFY(invite->qrSide() <= invite->width());
    }

    void aFullQueueStaysClearOfTheInvitation_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("simulator") << QByteArray();
        QTest::newRow("mini player") << QByteArray("[Mode]\r\nOff\r\n");
    }
    // 33 songs queued from phones: every queue line drawn lies clear of the invitation, which
    // lies clear of the small player; the lines left out are the last ones, and few.
    void aFullQueueStaysClearOfTheInvitation() {
        using namespace testing;
        QFETCH(QByteArray, mode);
        if (!mode.isEmpty()) t_.drives->writeFile("c:\\Platterix.ini", mode);
        turnOn(FreePort());
        JukeboxWindow& screen = reloaded({12, 11, 10});
        PhoneService& phones = *t_.app->phoneService();
        QVERIFY(phones.running());
        for (int album = 1; album <= 3; ++album) {
            for (int song = 1; song <= 13 - album; ++song) {
                QCOMPARE(phones.queueSong(album, song), PhoneRefusal::None);
            }
        }
        QCOMPARE(screen.playQueue().QueueLast(), kLastQueuePosition);

        auto* invite = screen.findChild<PhoneInvite*>();
        QVERIFY(invite && !invite->isHidden());
        const QRect qr = invite->geometry();
        const auto where = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        QVERIFY2(Label3(screen)->geometry().contains(qr), qPrintable(where(qr)));
        if (!MediaPlayer1(screen)->isHidden()) {
            QVERIFY2(!MediaPlayer1(screen)->geometry().intersects(qr),
                     qPrintable(where(MediaPlayer1(screen)->geometry()) + " over " + where(qr)));
        }
        int shown = 0;
        for (int line = 1; line <= kLastQueuePosition; ++line) {
            const QLabel* label = Label2(screen, line);
            if (label->isHidden()) continue;
            QCOMPARE(line, shown + 1);  // the first lines, without a gap
            ++shown;
            QVERIFY2(!label->geometry().intersects(qr),
                     qPrintable(QStringLiteral("line %1 at %2 under the code at %3")
                                    .arg(line).arg(where(label->geometry()), where(qr))));
        }
        QVERIFY2(shown >= 20, qPrintable(QString::number(shown)));
        QVERIFY2(invite->qrSide() >= 2 * 29, qPrintable(QString::number(invite->qrSide())));

        // An open song list has the panel to itself; Back brings the invitation and the lines.
        QTest::mouseClick(Image1(screen, 0), Qt::LeftButton);
        QVERIFY(!List1(screen)->isHidden() && invite->isHidden());
        QTest::mouseClick(Command2(screen), Qt::LeftButton);
        QVERIFY(!invite->isHidden());
        QVERIFY(!Label2(screen, shown)->isHidden() && Label2(screen, shown + 1)->isHidden());
    }

    // A guest has an Album's song list open, scrolled and with a row chosen, while phones fill
    // the queue: the list stays as it is; the requests are in the queue, in order, and their
    // lines show when the list closes.
    void requestsLeaveAnOpenSongListAsItIs() {
        using namespace testing;
        JukeboxWindow& screen = reloaded({60, 3});
        PlatterixApp& app = *t_.app;
        QTest::mouseClick(Image1(screen, 0), Qt::LeftButton);  // the 60 songs
        SongListView* list = List1(screen);
        QVERIFY(!list->isHidden());
        QCOMPARE(list->count(), 60);
        QScrollBar* scroll = list->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);  // once the list has laid its rows out
        scroll->setValue(scroll->maximum() / 2);
        list->setCurrentRow(30);
        list->setFocus();
        const int scrolled = scroll->value();
        QWidget* focused = screen.focusWidget();

        PhoneService& phones = *app.phoneService();
        QCOMPARE(phones.queueSong(1, 40), PhoneRefusal::None);  // a song of the open list
        QCOMPARE(phones.queueSong(2, 3), PhoneRefusal::None);
        for (int s = 1; s <= 31; ++s) QCOMPARE(phones.queueSong(1, s), PhoneRefusal::None);
        QCOMPARE(phones.queueSong(1, 50), PhoneRefusal::QueueFull);

        QVERIFY(!list->isHidden() && !Command2(screen)->isHidden());
        QVERIFY(!Shape1(screen, 0)->isHidden());
        QCOMPARE(list->count(), 60);
        QCOMPARE(scroll->value(), scrolled);
        QCOMPARE(list->currentRow(), 30);
        for (int row = 0; row < list->count(); ++row) {
            QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);  // a tick is the guest's
        }
        QCOMPARE(screen.focusWidget(), focused);
        QVERIFY(Named<QTimer>(screen, "Timer2")->isActive());  // it closes when it would have
        for (int i = 0; i <= kLastQueuePosition; ++i) QVERIFY(Label2(screen, i)->isHidden());

        const PlayQueue& queue = screen.playQueue();
        QCOMPARE(queue.QueueLast(), kLastQueuePosition);
        QCOMPARE(queue.QueueTitles(0), QStringLiteral("  Song 40 of 60"));
        QCOMPARE(queue.QueueTitles(1), QStringLiteral("  Song 3 of 3"));
        QCOMPARE(queue.QueueTitles(kLastQueuePosition), QStringLiteral("  Song 31 of 60"));

        QTest::mouseClick(Command2(screen), Qt::LeftButton);  // Back
        QVERIFY(list->isHidden());
        for (int i = 0; i <= kLastQueuePosition; ++i) {
            QVERIFY(!Label2(screen, i)->isHidden());
            QCOMPARE(Label2(screen, i)->text(), queue.QueueTitles(i).trimmed());
        }
    }

    void theQrSideIsWholePixelsPerModuleWithinItsShare() {
        const struct {
            int width, height, modules, side;
        } cases[] = {{236, 522, 29, 87}, {100, 1000, 29, 29}, {50, 50, 29, 29}, {600, 2000, 29, 232}, {300, 300, 0, 0}};
        for (const auto& c : cases) {
            QCOMPARE(PhoneInviteQrSide(c.width, c.height, c.modules), c.side);
        }
    }
};

}  // namespace platterix

QTEST_MAIN(platterix::PhoneWindowTest)
#include "phone_window_test.moc"
