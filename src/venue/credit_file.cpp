/*
 * Stores the credit balance and the coin counters as a small JSON record, and mirrors the counters
 * into the program configuration. ParseCreditRecord accepts the layout that CreditRecordBytes
 * writes. It refuses anything oversized, of another format, with a missing field, a fraction, a
 * negative number or a value above its limit. CreditFile::load reads the counters from the
 * configuration, then prefers the file's record; an unreadable file is renamed aside and a notice
 * raised. save writes the record, keeps the Credits notice in step with failed writes, and updates
 * only the configuration keys whose values changed.
 */
#include "credit_file.h"

#include "platform/atomic_file.h"
#include "platform/operator_notices.h"
#include "settings/program_config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>

namespace platterix {

namespace {

// A record is a few hundred bytes; anything much larger is not ours.
constexpr qint64 kMaxRecordBytes = 64 * 1024;
// A record with a missing format reads it as -1 and is refused like any other format.
constexpr int kFormat = 1;

const QString kSinceKey = QStringLiteral("counters/since");
const QString kSongsPaidKey = QStringLiteral("counters/songsPaid");
const QString kByHandKey = QStringLiteral("counters/creditsByHand");

// Keys number the inputs from 1, so input 0 is stored under counters/coin1.
QString CoinKey(int input) {
    return QStringLiteral("counters/coin%1").arg(input + 1);
}

// A whole number within [0, most], or nothing.
std::optional<std::int64_t> WholeNumber(const QJsonValue& value, std::int64_t most) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // Only a finite whole number in range passes. 3.0 gives 3, while 3.5, -1, NaN or a value above
    // `most` give nothing.
    if (!std::isfinite(number) || number < 0 || number > double(most) ||
        number != std::floor(number)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
}

std::int64_t CountIn(const ProgramConfig& config, const QString& key) {
    bool ok = false;
    const qlonglong value = config.value(key).trimmed().toLongLong(&ok);
    // A missing or non-numeric value reads as 0, and an out-of-range value is clamped, so "-5"
    // gives 0.
    return ok ? std::clamp<std::int64_t>(value, 0, kMaxCount) : 0;
}

}  // namespace

QByteArray CreditRecordBytes(const CreditRecord& record) {
    QJsonArray coins;
    for (std::int64_t count : record.counters.coins) coins.append(double(count));
    const QJsonObject counters{
        {QStringLiteral("since"), record.counters.since.toString(Qt::ISODate)},
        {QStringLiteral("coins"), coins},
        {QStringLiteral("songsPaid"), double(record.counters.songsPaid)},
        {QStringLiteral("creditsByHand"), double(record.counters.creditsByHand)},
    };
    const QJsonObject root{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("balance"), record.credits.balance},
        {QStringLiteral("held"), record.credits.held},
        {QStringLiteral("counters"), counters},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<CreditRecord> ParseCreditRecord(const QByteArray& bytes) {
    // The size is checked before parsing, so an oversized input is refused without being parsed.
    if (bytes.size() > kMaxRecordBytes) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    // The check also refuses a record without a format field, because the default -1 never
    // matches.
    if (root.value(QStringLiteral("format")).toInt(-1) != kFormat) return std::nullopt;

    const auto balance = WholeNumber(root.value(QStringLiteral("balance")), kMaxCredits);
    const auto held = WholeNumber(root.value(QStringLiteral("held")), kMaxCredits);
    const QJsonObject counters = root.value(QStringLiteral("counters")).toObject();
    const QJsonArray coins = counters.value(QStringLiteral("coins")).toArray();
    const auto songsPaid = WholeNumber(counters.value(QStringLiteral("songsPaid")), kMaxCount);
    const auto byHand = WholeNumber(counters.value(QStringLiteral("creditsByHand")), kMaxCount);
    const QDate since = QDate::fromString(counters.value(QStringLiteral("since")).toString(),
                                          Qt::ISODate);
    // One bad field discards the whole record, so stored values are never mixed with defaults.
    if (!balance || !held || !songsPaid || !byHand || coins.size() != kCoinInputs ||
        !since.isValid()) {
        return std::nullopt;
    }
    CreditRecord record;
    record.credits = {int(*balance), int(*held)};
    record.counters.since = since;
    record.counters.songsPaid = *songsPaid;
    record.counters.creditsByHand = *byHand;
    for (int i = 0; i < kCoinInputs; ++i) {
        const auto count = WholeNumber(coins.at(i), kMaxCount);
        // A single bad coin count refuses the record as well.
        if (!count) return std::nullopt;
        record.counters.coins[std::size_t(i)] = *count;
    }
    return record;
}

CreditCounters ReadCreditCounters(const ProgramConfig& config) {
    CreditCounters counters;
    // A missing or malformed date gives an invalid QDate.
    counters.since = QDate::fromString(config.value(kSinceKey), Qt::ISODate);
    for (int i = 0; i < kCoinInputs; ++i) counters.coins[std::size_t(i)] = CountIn(config, CoinKey(i));
    counters.songsPaid = CountIn(config, kSongsPaidKey);
    counters.creditsByHand = CountIn(config, kByHandKey);
    return counters;
}

void RememberCreditCounters(ProgramConfig& config, const CreditCounters& counters) {
    // Only what changed: every change rewrites the whole file.
    const auto set = [&config](const QString& key, const QString& value) {
        if (config.value(key) != value) config.setValue(key, value);
    };
    set(kSinceKey, counters.since.toString(Qt::ISODate));
    for (int i = 0; i < kCoinInputs; ++i) {
        set(CoinKey(i), QString::number(counters.coins[std::size_t(i)]));
    }
    set(kSongsPaidKey, QString::number(counters.songsPaid));
    set(kByHandKey, QString::number(counters.creditsByHand));
}

QString CreditFile::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/platterix/credits.json");
}

CreditFile::CreditFile(QString path, ProgramConfig& config, OperatorNotices& notices)
    : path_(std::move(path)), config_(config), notices_(notices) {}

CreditRecord CreditFile::load() {
    CreditRecord fresh;
    fresh.counters = ReadCreditCounters(config_);
    // mirrored_ starts as what the configuration holds, so a later save rewrites only counters
    // that differ from it.
    mirrored_ = fresh.counters;
    const QFileInfo info(path_);
    // A broken symlink does not exist but does count as present here, so it goes on to the reading
    // and set-aside path below.
    if (!info.exists() && !info.isSymLink()) return fresh;

    QFile file(path_);
    std::optional<CreditRecord> stored;
    // Only a regular file within the limit is read. One byte more than the limit is read, so a
    // file that grew after the size check fails parsing.
    if (info.isFile() && info.size() <= kMaxRecordBytes && file.open(QIODevice::ReadOnly)) {
        stored = ParseCreditRecord(file.read(kMaxRecordBytes + 1));
    }
    // The record returned here comes from the file; if its counters differ from the
    // configuration's, the next save mirrors them.
    if (stored) return *stored;

    // The file is closed first, since it may still be open from the failed read.
    file.close();
    // The UTC timestamp to the second keeps one set-aside file from replacing an earlier one.
    const QString aside = path_ + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmss"));
    if (QFile::rename(path_, aside)) {
        setAside_ = aside;
        setAsideNotice_ = QStringLiteral("Credits: the balance file %1 could not be read; it was "
                                         "set aside as %2 and the balance starts at 0.")
                              .arg(path_, aside);
    } else {
        setAsideNotice_ = QStringLiteral("Credits: the balance file %1 could not be read nor set "
                                         "aside; the balance starts at 0.")
                              .arg(path_);
    }
    // The text is kept in setAsideNotice_ so that save can show it again once a failed write
    // recovers.
    notices_.raise(NoticeTopic::Credits, setAsideNotice_);
    return fresh;
}

bool CreditFile::save(const CreditRecord& record) {
    // The folder is created first; if that fails, the write below fails and is reported there.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const bool written = ReplaceFileAtomically(path_, CreditRecordBytes(record), 0600);
    // Only the first success after a failure touches the notice, while every failed write raises
    // the failure notice again.
    if (written && writeFailed_) {
        // Back to what the operator was told before the write failed, if anything.
        writeFailed_ = false;
        if (setAsideNotice_.isEmpty()) {
            notices_.clear(NoticeTopic::Credits,
                           QStringLiteral("Credits: the balance file is written again."));
        } else {
            notices_.raise(NoticeTopic::Credits, setAsideNotice_);
        }
    } else if (!written) {
        writeFailed_ = true;
        notices_.raise(NoticeTopic::Credits,
                       QStringLiteral("Credits: the balance file %1 cannot be written; the "
                                      "credits are kept while the program runs.")
                           .arg(path_));
    }
    // Counters are mirrored even when the file write failed, so the configuration still keeps
    // them.
    mirrorCounters(record.counters);
    return written;
}

void CreditFile::mirrorCounters(const CreditCounters& counters) {
    // Equal counters leave the configuration untouched.
    if (mirrored_ == counters) return;
    RememberCreditCounters(config_, counters);
    mirrored_ = counters;
}

}  // namespace platterix
