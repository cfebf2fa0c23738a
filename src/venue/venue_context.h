#pragma once

#include "credit_file.h"
#include "credit_ledger.h"
#include "venue_settings.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace platterix {

class OperatorNotices;
class ProgramConfig;

// The venue's clock: the local date and time. Tests give it a simulated one.
struct VenueClock {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    std::int64_t ms() const { return now().toMSecsSinceEpoch(); }
    QTime timeOfDay() const { return now().time(); }
    QDate today() const { return now().date(); }
};

// What the windows share of the venue's features for the whole run: the operator's choices,
// the credits (read back from their file at start) and the clock.
class VenueContext : public QObject {
    Q_OBJECT
public:
    VenueContext(ProgramConfig& config, OperatorNotices& notices,
                 const QString& creditFilePath = CreditFile::defaultPath());

    const VenueSettings& settings() const { return settings_; }
    // The operator's new choices: written into the configuration, then in force everywhere.
    void change(const VenueSettings& settings);

    VenueClock clock;
    CreditFile creditFile;
    CreditLedger credits;

signals:
    void settingsChanged();

private:
    ProgramConfig& config_;
    VenueSettings settings_;
};

}  // namespace platterix
