#pragma once

#include "credit_ledger.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace platterix {

class OperatorNotices;
class ProgramConfig;

// The credit record in a small JSON file of its own, written atomically on every change (a
// temporary file flushed to disk, then renamed over the old one), so that a crash or a power
// cut leaves either the record before the change or the one after it. The counters are also
// written into the program's configuration, where the operator finds them, and are taken
// from there when the file is missing.
//
// A file that cannot be read as a record (damaged, edited by hand, too large, not a regular
// file) is set aside beside itself ("credits.json.unreadable-<time>") and the balance starts
// at 0; the operator is told. A failed write is told as well, and the next change writes again.
class CreditFile : public CreditStore {
public:
    // $XDG_DATA_HOME/platterix/credits.json (~/.local/share/... when unset).
    static QString defaultPath();

    CreditFile(QString path, ProgramConfig& config, OperatorNotices& notices);

    // What was stored (read once, at start).
    CreditRecord load();
    bool save(const CreditRecord& record) override;

    const QString& path() const { return path_; }
    // The file an unreadable one was set aside as (empty when none was).
    const QString& setAside() const { return setAside_; }

private:
    void mirrorCounters(const CreditCounters& counters);

    QString path_;
    ProgramConfig& config_;
    OperatorNotices& notices_;
    QString setAside_;
    QString setAsideNotice_;  // what the operator was told about an unreadable file
    bool writeFailed_ = false;
    std::optional<CreditCounters> mirrored_;
};

// The record as the file holds it, and back; nothing when the bytes are no record of ours.
QByteArray CreditRecordBytes(const CreditRecord& record);
std::optional<CreditRecord> ParseCreditRecord(const QByteArray& bytes);

// The counters in the program's configuration ("counters/since", "counters/coin1".."coin4",
// "counters/songsPaid", "counters/creditsByHand"), read leniently.
CreditCounters ReadCreditCounters(const ProgramConfig& config);
void RememberCreditCounters(ProgramConfig& config, const CreditCounters& counters);

}  // namespace platterix
