// Phone requests in the program's windows: the operator's dialog turns the service on and
// off, a port in use reaches the notice line, and the invitation fits the queue panel.
#include "collection_window/player_window.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/phone_invite.h"
#include "phone/phone_settings.h"
#include "settings/program_config.h"
#include "startup/phone_service.h"
#include "support/app_under_test.h"
#include "support/modal.h"
#include "support/named_child.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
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
