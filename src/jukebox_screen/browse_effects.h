#pragma once

#include "catalogue/picture_source.h"
#include "screen_effects.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace platterix {

// What the album pages and the album selection do to the window, beyond the screen's
// common effects.
class BrowseEffects : public ScreenEffects {
public:
    // The cover of slot s (0..8): a picture (false when it cannot be read or decoded, and
    // then the slot is left as it was), the default cover, or nothing at all.
    virtual bool showCoverPicture(int slot, const PictureSource& picture) = 0;
    virtual void showDefaultCover(int slot) = 0;
    virtual void clearCover(int slot) = 0;
    virtual bool coverHasPicture(int slot) const = 0;
    // The pictures carried by the songs of these Albums (none where no song carries one), for
    // Albums without a picture file; looked up now where they are not known yet.
    virtual QList<std::optional<PictureSource>> songPictures(const QList<int>& albums) = 0;
    // The pictures of the page about to be shown, decoded together before its slots are
    // filled; and those of the pages the visitor may turn to next, decoded ahead while nobody
    // waits for them, with the pictures of these Albums' songs looked up ahead first.
    virtual void preparePictures(const QList<PictureSource>& pictures) = 0;
    virtual void decodePicturesAhead(const QList<PictureSource>& pictures,
                                     const QList<int>& songAlbums) = 0;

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
