#include "album_pages.h"

#include "browse_effects.h"
#include "catalogue/album_art.h"
#include "catalogue/model.h"
#include "screen_state.h"

#include <array>

namespace platterix {

AlbumPages::AlbumPages(ScreenState& state, const Catalogue& catalogue, const FileSystem& fs,
                       BrowseEffects& effects)
    : state_(state), catalogue_(catalogue), fs_(fs), effects_(effects) {}

bool AlbumPages::holdsAlbum(int page, int slot) const {
    const int album = AlbumOfSlot(page, slot);
    return page >= 1 && album < kAlbumSlots && !catalogue_.AlbumPaths[album].isEmpty();
}

QStringList AlbumPages::picturesOf(int page) const {
    QStringList pictures;
    for (int slot = 0; slot < kAlbumsPerPage && holdsAlbum(page, slot); ++slot) {
        const AlbumArt art = FindAlbumArt(catalogue_.AlbumPaths[AlbumOfSlot(page, slot)], fs_);
        if (!art.picture.isEmpty()) pictures.append(art.picture);
    }
    return pictures;
}

void AlbumPages::FillAlbumPage(int page) {
    std::array<AlbumArt, kAlbumsPerPage> arts;
    QStringList pictures;
    for (int slot = 0; slot < kAlbumsPerPage && holdsAlbum(page, slot); ++slot) {
        arts[slot] = FindAlbumArt(catalogue_.AlbumPaths[AlbumOfSlot(page, slot)], fs_);
        if (!arts[slot].picture.isEmpty()) pictures.append(arts[slot].picture);
    }
    effects_.preparePictures(pictures);

    for (int slot = 0; slot < kAlbumsPerPage; ++slot) {
        if (!holdsAlbum(page, slot)) {
            // The Catalogue has no gaps: this slot and every later one are empty.
            for (int rest = slot; rest < kAlbumsPerPage; ++rest) {
                effects_.clearCover(rest);
                effects_.setTitleVisible(rest, false);
            }
            break;
        }
        const AlbumArt& art = arts[slot];
        if (!art.picture.isEmpty() && effects_.showCoverPicture(slot, art.picture)) {
            effects_.setTitleVisible(slot, false);
            continue;
        }
        // No picture of its own, or one that cannot be decoded: the default cover, titled.
        effects_.setTitle(slot, art.title);
        effects_.setTitleVisible(slot, true);
        effects_.showDefaultCover(slot);
    }

    // The pages on either side are the likeliest next turns.
    if (page >= 1 && page <= PageCount(catalogue_.AlbumCount))
        effects_.decodePicturesAhead(picturesOf(page + 1) + picturesOf(page - 1));
}

void AlbumPages::HScroll1_Change(int value) {
    if (state_.ScrollGuardArmed && state_.ScrollGuardPending) {
        state_.ScrollGuardPending = false;
        return;
    }
    effects_.ShowQueueView();
    if (effects_.isOnScreen()) effects_.focusSink();
    state_.CurrentPage = value;
    if (value >= 1 && value <= PageCount(catalogue_.AlbumCount)) FillAlbumPage(value);
    hideTitlesWithoutPicture();
}

void AlbumPages::hideTitlesWithoutPicture() {
    for (int slot = 0; slot < kAlbumsPerPage; ++slot) {
        if (!effects_.coverHasPicture(slot)) effects_.setTitleVisible(slot, false);
    }
}

void AlbumPages::Command2_MouseUp() {
    effects_.ShowQueueView();
}

void AlbumPages::Command2_Click() {
    effects_.ShowQueueView();
    effects_.focusSink();
}

}  // namespace platterix
