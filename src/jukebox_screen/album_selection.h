#pragma once

#include "playback.h"

#include <QList>
#include <QString>

#include <functional>

namespace platterix {

class BrowseEffects;
class Catalogue;
struct ScreenState;

// Picking an Album on the jukebox screen: a click on a cover or title opens its song list; in
// the mini-player mode a right-button press queues the whole Album instead, and the click that
// follows it is swallowed.
class AlbumSelection {
public:
    // Queues the songs of a whole Album (titles with their leading blank), in order.
    using EnqueueAlbum = std::function<void(const QList<ChosenSong>& songs)>;

    AlbumSelection(ScreenState& state, const Catalogue& catalogue, BrowseEffects& effects,
                   std::function<void()> noteUserActivity, EnqueueAlbum enqueueAlbum);

    // A click on cover or title `slot` (after the button went up over it).
    void OpenAlbum(int slot);
    // A press of any mouse button on cover or title `slot`.
    void PickWholeAlbum(int slot, Qt::MouseButton button);

    // Album `album` picked among the search's hits, its page shown: opened as a click on its
    // cover opens it, even right after a whole-Album press.
    void OpenFoundAlbum(int album);
    // Album `album` held among the search's hits in the mini-player mode: queued whole as a
    // right-button press on its cover queues it (no click follows to be swallowed).
    void QueueFoundAlbum(int album);

private:
    void fillSongList();
    // The whole-Album press's own work: the songs of `album` queued in line order.
    void queueWholeAlbum(int album);

    ScreenState& state_;
    const Catalogue& catalogue_;
    BrowseEffects& effects_;
    std::function<void()> noteUserActivity_;
    EnqueueAlbum enqueueAlbum_;
};

}  // namespace platterix
