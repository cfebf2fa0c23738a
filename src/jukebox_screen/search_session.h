#pragma once

#include "catalogue/search_index.h"

#include <QString>
#include <QStringView>

#include <set>
#include <utility>
#include <vector>

namespace platterix {

// How a hit was picked: a tap or a left click, or a long press or a right click (which, as on
// a cover, queues a whole Album in the mini-player mode).
enum class HitGesture { Tap, Hold };

// What picking a hit asks of the screen.
enum class HitAction {
    Nothing,     // no such hit, or a song ticked already
    TickSong,    // tick the song as its Album's song list would
    OpenAlbum,   // open the Album as a click on its cover would
    QueueAlbum,  // queue the whole Album as a right click on its cover would
};

// The search panel's state: the query typed so far, the hits it gives (a screenful, best
// first), the songs ticked since the panel opened and the hit the keyboard's arrows point
// at. The query takes letters, digits and blanks only, at most kMaxSearchQueryLength of
// them; everything else typed is left out.
class SearchSession {
public:
    explicit SearchSession(const SearchIndex& index);

    bool isOpen() const { return open_; }
    // Opens empty: no query, no hits, nothing ticked.
    void open();
    void close();

    // Each returns whether the query changed (and with it the hits).
    bool type(QStringView text);
    bool backspace();
    bool clear();
    // Looks again with the same query: the index was built anew.
    void refresh();

    const QString& query() const { return query_; }
    const std::vector<SearchHit>& hits() const { return hits_; }
    bool isTicked(const SearchHit& hit) const;

    // The hit the keyboard's arrows point at; -1 for none. A new query points at none.
    int highlighted() const { return highlighted_; }
    void moveHighlight(int step);

    // Picking hit `row`: a song is ticked once (picking it again does nothing until the panel
    // opens anew, as a ticked row of a song list cannot be ticked again); an Album opens, or
    // is queued whole on a hold in the mini-player mode.
    HitAction pick(int row, HitGesture gesture, bool simulatorMode);

private:
    void search();

    const SearchIndex& index_;
    bool open_ = false;
    QString query_;
    std::vector<SearchHit> hits_;
    std::set<std::pair<int, int>> ticked_;  // Album and song
    int highlighted_ = -1;
};

}  // namespace platterix
