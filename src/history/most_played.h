#pragma once

#include "history/play_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace platterix {

// The periods the "Most Played" window offers, as a table: its caption and how far it
// reaches back (whole local days; 0 days: today since midnight).
struct PeriodChoice {
    const char* caption;
    int days;
};
const QList<PeriodChoice>& PeriodChoices();

// The period of a choice as of `now`: from the local midnight `days` days back to the moment.
HistoryPeriod PeriodEnding(const QDateTime& now, int days);

// The lists as CSV (RFC 4180: comma, double quotes, CR LF), songs then Albums, with a header
// line. A field that a spreadsheet would take for a formula (=, +, -, @, tab, CR) gets a
// leading apostrophe, so a title from a playlist can never run as one.
QByteArray MostPlayedCsv(const MostPlayed& result);
QString CsvField(const QString& text);

// "3:25" (minutes and seconds), or "2:03:25" from an hour up.
QString PlayedTimeText(std::int64_t ms);

}  // namespace platterix
