#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace platterix {

// A list of texts that keeps itself sorted without regard to letter case, each entry with a
// tick mark (never stored). An entry equal to one already listed goes after it, so the order
// is that of a stable sort.
class SortedCheckList {
public:
    int add(const QString& entry);  // returns the index the entry took; it starts unticked
    void addAll(const QStringList& entries);
    void removeAt(int index);
    void removeTicked();
    void clear();

    // Keeps the entries for which keep(entry) is true; keep sees them in list order.
    template <typename Keep>
    void retain(Keep keep) {
        QStringList kept;
        QList<bool> keptTicks;
        for (qsizetype i = 0; i < entries_.size(); ++i) {
            if (!keep(entries_.at(i))) continue;
            kept.append(entries_.at(i));
            keptTicks.append(ticked_.at(i));
        }
        entries_ = std::move(kept);
        ticked_ = std::move(keptTicks);
    }

    int count() const { return static_cast<int>(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    const QString& at(int index) const { return entries_.at(index); }
    const QStringList& entries() const { return entries_; }

    bool isTicked(int index) const { return ticked_.at(index); }
    // Sets a tick mark; true when it changed.
    bool setTicked(int index, bool ticked);
    int tickedCount() const;

    bool operator==(const SortedCheckList&) const = default;

private:
    QStringList entries_;
    QList<bool> ticked_;
};

}  // namespace platterix
