/*
 * Holds the search's state between keystrokes. Every change to the query runs search(), which
 * replaces the hits with a fresh screenful from the index and clears the highlight. Ticks stay
 * until close(), and open() calls close() first. The index is held by reference and must outlive
 * the session.
 */
#include "jukebox_screen/search_session.h"

#include <algorithm>

namespace platterix {

SearchSession::SearchSession(const SearchIndex& index) : index_(index) {}

void SearchSession::open() {
    close();
    open_ = true;
}

void SearchSession::close() {
    open_ = false;
    query_.clear();
    hits_.clear();
    ticked_.clear();
    highlighted_ = -1;
}

bool SearchSession::type(QStringView text) {
    const qsizetype before = query_.size();
    for (QChar c : text) {
        // Stops at kMaxSearchQueryLength even in the middle of the text; other characters are
        // skipped without a word.
        if (query_.size() >= kMaxSearchQueryLength) break;
        if (c.isLetterOrNumber() || c == u' ') query_.append(c);
    }
    // Text that adds nothing, such as punctuation only, returns false and triggers no search.
    if (query_.size() == before) return false;
    search();
    return true;
}

bool SearchSession::backspace() {
    if (query_.isEmpty()) return false;
    query_.chop(1);
    search();
    return true;
}

bool SearchSession::clear() {
    if (query_.isEmpty()) return false;
    query_.clear();
    search();
    return true;
}

void SearchSession::refresh() {
    search();
}

void SearchSession::search() {
    hits_ = index_.find(query_, kSearchScreenful);
    highlighted_ = -1;
}

bool SearchSession::isTicked(const SearchHit& hit) const {
    return ticked_.count({hit.album, hit.song}) > 0;
}

void SearchSession::moveHighlight(int step) {
    const int count = static_cast<int>(hits_.size());
    if (count == 0) return;
    // With 8 hits and none highlighted, Down goes to 0 and Up to 7. From there the highlight stops
    // at the ends rather than wrapping.
    highlighted_ = highlighted_ < 0 ? (step > 0 ? 0 : count - 1)
                                    : std::clamp(highlighted_ + step, 0, count - 1);
}

HitAction SearchSession::pick(int row, HitGesture gesture, bool simulatorMode) {
    if (row < 0 || row >= static_cast<int>(hits_.size())) return HitAction::Nothing;
    const SearchHit& hit = hits_[static_cast<std::size_t>(row)];
    if (hit.isAlbum()) {
        // A hold queues the Album only outside simulator mode; in simulator mode, and on a tap, it
        // opens.
        return gesture == HitGesture::Hold && !simulatorMode ? HitAction::QueueAlbum
                                                             : HitAction::OpenAlbum;
    }
    // Songs are keyed by their Album and song numbers, so the same song reached by another query
    // still counts as ticked.
    if (!ticked_.insert({hit.album, hit.song}).second) return HitAction::Nothing;
    return HitAction::TickSong;
}

}  // namespace platterix
