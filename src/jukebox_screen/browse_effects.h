#pragma once

#include "catalogue/album_art.h"
#include "screen_effects.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace platterix {

// What the album pages and the album selection do to the window, beyond the screen's
// common effects.
class BrowseEffects : public ScreenEffects {
public:
    // A page is about to be filled: the covers asked for before and not started yet are not
    // wanted first any more, and no slot waits for one.
    virtual void newCoverPage() = 0;
    // The cover of slot s (0..8) for Album `album`, whose folder holds `art`: its picture when
    // it is decoded already (true). Otherwise false, and the slot is left as it was; a picture
    // that is yet to be found or decoded (the folder's, else one the Album's songs carry) is
    // then made ready off the screen's thread and put into the slot when it is, its title
    // hidden, unless the slot has been given another cover by then.
    virtual bool showCoverPicture(int slot, int album, const AlbumArt& art) = 0;
    virtual void showDefaultCover(int slot) = 0;
    virtual void clearCover(int slot) = 0;
    virtual bool coverHasPicture(int slot) const = 0;
    // The covers of the pages the visitor may turn to next (Albums and what their folders
    // hold), made ready ahead while nobody waits for them.
    virtual void prepareCoversAhead(const QList<std::pair<int, AlbumArt>>& covers) = 0;

    // The album title `Label6(slot)` over the cover.
    virtual void setTitle(int slot, const QString& caption) = 0;
    virtual void setTitleVisible(int slot, bool visible) = 0;

    // The song list of an opened Album: the selection frame moves to the slot, the queue's
    // elements and the media player element hide, the song list and the Back button show.
    virtual void showAlbumView(int slot) = 0;
    // Empties the song list and fills it with these titles, unticked, without changing
    // whether it is visible.
    virtual void setSongList(const QStringList& titles) = 0;

    // The screen counts as on-screen while its left edge is below 10 twips.
    virtual bool isOnScreen() const = 0;
};

}  // namespace platterix
