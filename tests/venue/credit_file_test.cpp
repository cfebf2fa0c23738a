/*
 * Checks how CreditFile keeps the credit record in a JSON file: saving and reloading across
 * instances, the file's permissions, copying the counters into the program configuration, and how
 * faults are handled. Faults are shown by setting an unreadable file aside and by raising a
 * Credits operator notice. A fixture gives each test a temporary folder with a configuration file
 * and a notice collector. The credit file sits two folders deep, so those folders must be created.
 * The last test reads venue settings back from the configuration, including values that must fall
 * back or be bounded.
 */
#include "platform/operator_notices.h"
#include "settings/program_config.h"
#include "venue/credit_file.h"
#include "venue/venue_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace platterix {
namespace {

// A fixed day, so the counters' "since" value compares equal after a save and a reload.
const QDate kToday(2026, 3, 1);

class CreditFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.path() + QStringLiteral("/data/platterix/credits.json"); }
    // Creates the missing folders, then replaces the file's whole content with the given bytes.
    void write(const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path()).path());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Lists credits.json and any file whose name begins with it, which includes a copy set aside
    // next to it.
    QStringList besides() const {
        return QDir(QFileInfo(path()).path()).entryList({QStringLiteral("credits.json*")}, QDir::Files);
    }

    // dir must be declared before config, because members are initialised in declaration order and
    // config's path is built from dir.path().
    QTemporaryDir dir;
    ProgramConfig config{dir.path() + QStringLiteral("/platterix.conf")};
    OperatorNotices notices;
};

TEST_F(CreditFileTest, TheRecordSurvivesARestartAndTheCountersReachTheConfiguration) {
    CreditRecord record;
    record.credits = {12, 3};
    // A coin count of 9'000'000'000 is beyond the 32-bit range, so it must survive as a 64-bit
    // value through both the file and the configuration text.
    record.counters = {kToday, {4, 0, 2, 9'000'000'000}, 7, 5};
    {
        CreditFile file(path(), config, notices);
        // With no file yet, load gives an empty record and raises no notice, as the later check on
        // notices confirms.
        EXPECT_EQ(file.load(), CreditRecord{});  // none yet
        ASSERT_TRUE(file.save(record));
    }
    // The saved file must not be readable by its group or by other users.
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    CreditFile again(path(), config, notices);
    EXPECT_EQ(again.load(), record);
    EXPECT_FALSE(notices.isRaised(NoticeTopic::Credits));
    EXPECT_EQ(ProgramConfig(config.path()).value(QStringLiteral("counters/coin4")),
              QStringLiteral("9000000000"));
    EXPECT_EQ(ReadCreditCounters(ProgramConfig(config.path())), record.counters);
}

TEST_F(CreditFileTest, AnUnreadableFileIsSetAsideAndTheBalanceStartsAtZero) {
    CreditRecord good;
    good.credits = {5, 0};
    good.counters.since = kToday;
    // The broken cases are made by editing this serialized text, so they depend on its exact
    // spacing, such as "\"balance\": 5".
    const QByteArray whole = CreditRecordBytes(good);
    QByteArray negative = whole;
    negative.replace("\"balance\": 5", "\"balance\": -5");
    QByteArray fraction = whole;
    fraction.replace("\"balance\": 5", "\"balance\": 5.5");
    QByteArray huge = whole;
    huge.replace("\"balance\": 5", "\"balance\": 1e300");
    QByteArray otherFormat = whole;
    otherFormat.replace("\"format\": 1", "\"format\": 2");
    // Guards against a replace that found nothing, which would quietly turn that case into the
    // good file.
    ASSERT_NE(negative, whole);
    ASSERT_NE(otherFormat, whole);
    const QByteArray cases[] = {
        whole.left(whole.size() / 2),  // cut short
        QByteArray(),                  // empty
        "[1, 2, 3]",
        negative, fraction, huge, otherFormat,
        QByteArray(70 * 1024, ' ') + whole,  // too large to be ours
    };
    // The counters kept in the configuration survive a lost balance file.
    RememberCreditCounters(config, {kToday, {3, 0, 0, 0}, 1, 0});
    // Each case starts from a removed folder and a freshly written file, so no earlier case's file
    // or set-aside copy remains.
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        QDir(QFileInfo(path()).path()).removeRecursively();
        write(bytes);
        OperatorNotices told;
        CreditFile file(path(), config, told);
        const CreditRecord loaded = file.load();
        EXPECT_EQ(loaded.credits, CreditBalance{});
        // The good record's own counters are all zero, so a value of 3 here shows the counters
        // come from the configuration when the file cannot be read.
        EXPECT_EQ(loaded.counters.coins[0], 3);
        EXPECT_TRUE(told.isRaised(NoticeTopic::Credits));
        // Nothing lost: the bytes are kept aside for the operator, and the next write is new.
        EXPECT_FALSE(QFileInfo::exists(path()));
        // Exactly one copy is set aside. setAside() returns its path, and the copy must hold the
        // bytes unchanged.
        ASSERT_EQ(besides().size(), 1);
        QFile aside(file.setAside());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bytes);
        // A save after the loss works, because the unreadable file is no longer in the way.
        EXPECT_TRUE(file.save(loaded));
    }
}

TEST_F(CreditFileTest, AFolderInItsPlaceOrNoWayToWriteIsTold) {
    // A folder occupies the file's path. Loading gives a zero balance and raises a notice.
    QDir().mkpath(path());  // a folder where the file belongs
    CreditFile file(path(), config, notices);
    EXPECT_EQ(file.load().credits, CreditBalance{});
    EXPECT_TRUE(notices.isRaised(NoticeTopic::Credits));

    const QString blocked = dir.path() + QStringLiteral("/blocked");
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(blocked).open(QIODevice::WriteOnly);  // a file where the folder should be
    OperatorNotices told;
    CreditFile nowhere(blocked + QStringLiteral("/credits.json"), config, told);
    nowhere.load();
    // A load that finds nothing stays silent, but the save that cannot create the folder fails and
    // raises the notice.
    EXPECT_FALSE(told.isRaised(NoticeTopic::Credits));  // missing is no fault
    CreditRecord record;
    record.credits.balance = 4;
    EXPECT_FALSE(nowhere.save(record));
    EXPECT_TRUE(told.isRaised(NoticeTopic::Credits));
}

TEST(VenueSettingsTest, ChoicesRoundTripAndBadValuesFallBack) {
    QTemporaryDir dir;
    ProgramConfig config(dir.path() + QStringLiteral("/platterix.conf"));
    EXPECT_EQ(ReadVenueSettings(config), VenueSettings{});  // off by default: free play
    EXPECT_FALSE(VenueSettings{}.credits.enabled);
    EXPECT_EQ(VenueSettings{}.attract.idleSeconds, 0);

    VenueSettings chosen;
    chosen.credits.enabled = true;
    chosen.credits.creditsPerCoin = {1, 2, 5, 10};
    chosen.credits.songPrice = 3;
    chosen.credits.albumPricing = AlbumPricing::SetPrice;
    chosen.credits.albumPrice = 20;
    chosen.coinKeys = {Qt::Key_F9, Qt::Key_F10, 0, Qt::Key_5};
    chosen.attract = {60, AttractStyle::FullScreen, 600, 25};
    chosen.volume = {80, true, QTime(23, 30), QTime(6, 0), 30};
    // Every field chosen here must read back equal through a fresh ProgramConfig on the same file.
    RememberVenueSettings(config, chosen);
    EXPECT_EQ(ReadVenueSettings(ProgramConfig(config.path())), chosen);

    struct Bad {
        const char* key;
        const char* value;
    };
    const Bad bad[] = {
        {"credits/songPrice", "0"},        // at least 1
        {"credits/coin1", "100000"},       // at most 100
        {"credits/coin2Key", "garbage"},   // no number: the default, no key
        {"credits/coin3Key", "16777216"},  // Escape: never a coin key
        {"credits/coin4Key", "16777272"},  // F9 again: the first input keeps it
        {"volume/maximum", "-4"},
        {"volume/quietStart", "25:99"},
        {"attract/idleSeconds", "1"},      // too short to be meant: the shortest
        {"credits/albumPricing", "free"},
    };
    // Raw strings are written straight into the configuration, bypassing RememberVenueSettings, so
    // the reader meets them unchecked.
    for (const Bad& each : bad) config.setValue(QLatin1String(each.key), QLatin1String(each.value));
    const VenueSettings read = ReadVenueSettings(config);
    EXPECT_EQ(read.credits.songPrice, 1);
    // 100000 credits per coin is brought down to kMaxCreditsPerCoin.
    EXPECT_EQ(read.credits.creditsPerCoin[0], kMaxCreditsPerCoin);
    // coin1Key keeps F9. coin2Key (garbage text), coin3Key (Escape) and coin4Key (F9 again) each
    // fall back to 0.
    EXPECT_EQ(read.coinKeys, (CoinKeyCodes{Qt::Key_F9, 0, 0, 0}));
    // A negative maximum volume becomes 0.
    EXPECT_EQ(read.volume.maximum, 0);
    EXPECT_EQ(read.volume.quietStart, VolumeSettings{}.quietStart);
    EXPECT_EQ(read.attract.idleSeconds, AttractSettings::kMinIdleSeconds);
    EXPECT_EQ(read.credits.albumPricing, AlbumPricing::BySongs);
}

}  // namespace
}  // namespace platterix
