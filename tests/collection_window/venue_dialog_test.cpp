// The operator's dialog for credits, volume and attract mode: behind the lock password, coin
// keys learnt by pressing them, counters, credits by hand, the choices kept in the program's
// configuration.
#include "collection_window/player_window.h"
#include "collection_window/venue_dialog.h"
#include "password/stored_password.h"
#include "settings/program_config.h"
#include "support/app_under_test.h"
#include "support/modal.h"
#include "support/named_child.h"
#include "venue/venue_context.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace platterix;
using namespace platterix::testing;

class VenueDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void aWrongPasswordOpensNothing() {
        PlatterixApp& app = start("4711");
        bool dialogShown = false;
        answerPrompt("1234", [&dialogShown](QWidget* dialog) {
            dialogShown = true;
            dialog->close();
        });
        Named<QAction>(app.player(), "venue")->trigger();
        QVERIFY(!dialogShown);
        QCOMPARE(app.context().venue.settings(), VenueSettings{});
    }

    void theOperatorSetsPricesLearnsKeysAndAddsCredits() {
        PlatterixApp& app = start("4711");
        VenueContext& venue = app.context().venue;
        bool answered = false;
        QSize size;
        answerPrompt("4711", [&](QWidget* shown) {
            auto* dialog = qobject_cast<VenueDialog*>(shown);
            QVERIFY(dialog);
            size = dialog->sizeHint();
            Named<QCheckBox>(*dialog, "creditsEnabled")->setChecked(true);
            Named<QSpinBox>(*dialog, "creditsPerCoin2")->setValue(5);
            auto* songPrice = Named<QSpinBox>(*dialog, "songPrice");
            songPrice->setValue(1);
            QCOMPARE(songPrice->text(), QStringLiteral("1 credit"));
            songPrice->setValue(2);
            QCOMPARE(songPrice->text(), QStringLiteral("2 credits"));

            // Learnt by pressing: a command key is refused, a coin board's key is taken, and
            // one key cannot serve two inputs.
            auto* key1 = Named<CoinKeyButton>(*dialog, "coinKey1");
            auto* key2 = Named<CoinKeyButton>(*dialog, "coinKey2");
            QTest::mouseClick(key1, Qt::LeftButton);
            QTest::keyClick(key1, Qt::Key_M, Qt::ControlModifier);
            QCOMPARE(key1->key(), 0);
            QVERIFY(!Named<QLabel>(*dialog, "coinKeyNote")->text().isEmpty());
            QTest::mouseClick(key1, Qt::LeftButton);
            QTest::keyClick(key1, Qt::Key_F9);
            QCOMPARE(key1->key(), int(Qt::Key_F9));
            QTest::mouseClick(key2, Qt::LeftButton);
            QTest::keyClick(key2, Qt::Key_F9);
            QCOMPARE(key2->key(), 0);
            QTest::keyClick(key2, Qt::Key_F10);  // not learning any more: no key taken
            QCOMPARE(key2->key(), 0);
            QTest::mouseClick(key2, Qt::LeftButton);
            QTest::keyClick(key2, Qt::Key_F10);
            QCOMPARE(key2->key(), int(Qt::Key_F10));

            // Credits by hand and the counters' reset take effect at once.
            Named<QSpinBox>(*dialog, "creditsByHand")->setValue(7);
            QTest::mouseClick(Named<QPushButton>(*dialog, "addCredits"), Qt::LeftButton);
            QCOMPARE(venue.credits.balance(), 7);
            QVERIFY(Named<QLabel>(*dialog, "counters")->text().contains("Credits added by hand: 7"));
            QTest::mouseClick(Named<QPushButton>(*dialog, "resetCounters"), Qt::LeftButton);
            QCOMPARE(venue.credits.counters().creditsByHand, 0);
            QCOMPARE(venue.credits.balance(), 7);

            Named<QSpinBox>(*dialog, "maximumVolume")->setValue(70);
            dialog->accept();
            answered = true;
        });
        Named<QAction>(app.player(), "venue")->trigger();
        QVERIFY(answered);
        // All of it, OK and Cancel too, on a 1024x768 display below its title bar.
        QVERIFY2(size.width() <= 1024 && size.height() <= 768 - 40,
                 qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));

        const VenueSettings& settings = venue.settings();
        QVERIFY(settings.credits.enabled);
        QCOMPARE(settings.credits.creditsPerCoin[1], 5);
        QCOMPARE(settings.credits.songPrice, 2);
        QCOMPARE(settings.coinKeys, (CoinKeyCodes{Qt::Key_F9, Qt::Key_F10, 0, 0}));
        QCOMPARE(settings.volume.maximum, 70);
        QVERIFY(venue.credits.enabled());
        // In the program's configuration, for the next start.
        QCOMPARE(ReadVenueSettings(ProgramConfig(t_.drives->configFile())), settings);
    }

private:
    PlatterixApp& start(const QString& password) {
        t_.drives->writeFile("c:\\Platterix.ini",
                             "[Password]\r\n" + stored_password::Make(password).toUtf8() + "\r\nOn\r\n");
        return t_.start();
    }

    // Types `entry` into the password prompt; if the dialog follows, `dialog` answers it.
    void answerPrompt(const QString& entry, std::function<void(QWidget*)> dialog) {
        AnswerNextModal([entry, dialog](QWidget* prompt) {
            QCOMPARE(prompt->objectName(), QString("pedida"));
            QTest::keyClicks(prompt->findChild<QLineEdit*>("Text1(0)"), entry);
            AnswerNextModal(dialog);
            QTest::mouseClick(prompt->findChild<QPushButton*>("Command3"), Qt::LeftButton);
        });
    }

    testing::AppUnderTest t_;
};

QTEST_MAIN(VenueDialogTest)
#include "venue_dialog_test.moc"
