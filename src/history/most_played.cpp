/*
 * Turns the "Most Played" window's period choices and results into what it shows or saves: a
 * millisecond range for a choice, a CSV export and a played-time text. PeriodEnding builds the
 * range from a given moment, and MostPlayedCsv writes each line with CsvField quoting its text
 * fields.
 */
#include "history/most_played.h"

#include <QStringList>
#include <QTimeZone>

#include <algorithm>

namespace platterix {

const QList<PeriodChoice>& PeriodChoices() {
    static const QList<PeriodChoice> choices{
        {"Today", 0},
        {"Last 7 days", 7},
        {"Last 30 days", 30},
        {"Last 365 days", 365},
    };
    return choices;
}

HistoryPeriod PeriodEnding(const QDateTime& now, int days) {
    // Negative days count as 0. With days 0 and now at 14:30, the period starts at today's local
    // midnight.
    const QDateTime from(now.date().addDays(-std::max(days, 0)), QTime(0, 0), now.timeZone());
    // One millisecond past now, so the period, which excludes its end, still holds a play started
    // at this very moment.
    return {from.toMSecsSinceEpoch(), now.toMSecsSinceEpoch() + 1};
}

QString CsvField(const QString& text) {
    QString field = text;
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    // The apostrophe goes in before any quoting, so it ends up inside the quotes: "=a,b" becomes
    // "'=a,b" and then "\"'=a,b\"".
    if (!field.isEmpty() && kFormulaStarts.contains(field.front())) field.prepend(u'\'');
    if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
        field.contains(u'\r')) {
        field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        field = u'"' + field + u'"';
    }
    return field;
}

QString PlayedTimeText(std::int64_t ms) {
    // Anything below a whole second is dropped. For example, 7525000 ms is 7525 s, which gives 2
    // hours, 125 % 60 = 5 minutes and 25 seconds: "2:05:25".
    const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
    const auto two = [](std::int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (seconds >= 3600) {
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(two(seconds / 60 % 60), two(seconds % 60));
    }
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
}

QByteArray MostPlayedCsv(const MostPlayed& result) {
    QStringList lines{QStringLiteral("list,rank,title,album,plays,played seconds,path")};
    const auto add = [&lines](const char* list, const QList<PlayCount>& counts) {
        // Ranks restart at 1 for each list and follow the order the list already has.
        int rank = 0;
        for (const PlayCount& count : counts) {
            lines << QStringList{QLatin1String(list), QString::number(++rank), CsvField(count.title),
                                 CsvField(count.album), QString::number(count.plays),
                                 QString::number(count.playedMs / 1000), CsvField(count.key)}
                         .join(u',');
        }
    };
    add("song", result.songs);
    add("album", result.albums);
    // Every line, the last included, ends in CR LF.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

}  // namespace platterix
