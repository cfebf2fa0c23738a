/*
 * Keeps two parallel lists, entries_ and ticked_, in step: each method here that inserts or
 * removes an entry does the same at the same index in both, so isTicked(i) belongs to at(i). Order
 * ignores letter case; add finds its slot by binary search, while addAll rebuilds both lists in
 * one pass.
 */
#include "sorted_check_list.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace platterix {

namespace {

bool sortsBefore(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

}  // namespace

int SortedCheckList::add(const QString& entry) {
    // upper_bound puts the entry after every entry that compares equal without regard to case, so
    // adding "abc" to a list holding only "ABC" gives index 1.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, sortsBefore);
    const auto index = static_cast<int>(at - entries_.begin());
    entries_.insert(index, entry);
    ticked_.insert(index, false);
    return index;
}

void SortedCheckList::addAll(const QStringList& entries) {
    // Appending and sorting stably gives the order of adding one at a time.
    std::vector<std::pair<QString, bool>> all;
    all.reserve(entries_.size() + entries.size());
    // Existing entries go first with their ticks, new ones after them unticked, so the stable sort
    // keeps old entries ahead of equal new ones, as add would.
    for (qsizetype i = 0; i < entries_.size(); ++i) all.emplace_back(entries_.at(i), ticked_.at(i));
    for (const QString& e : entries) all.emplace_back(e, false);
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return sortsBefore(a.first, b.first); });
    entries_.clear();
    ticked_.clear();
    entries_.reserve(all.size());
    ticked_.reserve(all.size());
    for (auto& [text, ticked] : all) {
        entries_.append(std::move(text));
        ticked_.append(ticked);
    }
}

void SortedCheckList::removeAt(int index) {
    entries_.removeAt(index);
    ticked_.removeAt(index);
}

void SortedCheckList::removeTicked() {
    QStringList kept;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (!ticked_.at(i)) kept.append(entries_.at(i));
    }
    entries_ = std::move(kept);
    // Every entry kept was unticked, so all marks start false again.
    ticked_ = QList<bool>(entries_.size(), false);
}

void SortedCheckList::clear() {
    entries_.clear();
    ticked_.clear();
}

bool SortedCheckList::setTicked(int index, bool ticked) {
    // The index must be a valid row; an unchanged mark is not written and gives false.
    if (ticked_.at(index) == ticked) return false;
    ticked_[index] = ticked;
    return true;
}

int SortedCheckList::tickedCount() const {
    return static_cast<int>(std::count(ticked_.begin(), ticked_.end(), true));
}

}  // namespace platterix
