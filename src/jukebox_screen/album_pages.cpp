#include "album_pages.h"

#include "browse_effects.h"
#include "catalogue/album_art.h"
#include "catalogue/model.h"
#include "platform/file_system.h"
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

std::array<AlbumArt, kAlbumsPerPage> AlbumPages::artOf(int page) const {
    std::array<AlbumArt, kAlbumsPerPage> arts;
    for (int slot = 0; slot < kAlbumsPerPage && holdsAlbum(page, slot); ++slot)
        arts[slot] = arts_.find(catalogue_.AlbumPaths[AlbumOfSlot(page, slot)], fs_);
    return arts;
}

QList<std::pair<int, AlbumArt>> AlbumPages::coversOf(int page) const {
    QList<std::pair<int, AlbumArt>> covers;
    const std::array<AlbumArt, kAlbumsPerPage> arts = artOf(page);
    for (int slot = 0; slot < kAlbumsPerPage && holdsAlbum(page, slot); ++slot)
        covers.append({AlbumOfSlot(page, slot), arts[slot]});
    return covers;
}

void AlbumPages::FillAlbumPage(int page) {
    // What each Album's folder holds is kept from turn to turn while the folder is unchanged;
    // a folder looked into is listed once for the three pages below, however many names are
    // looked for in it.
    const FileSystem::ListingCacheScope listings(fs_);
    const std::array<AlbumArt, kAlbumsPerPage> arts = artOf(page);
    effects_.newCoverPage();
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
        if (effects_.showCoverPicture(slot, AlbumOfSlot(page, slot), art)) {
            effects_.setTitleVisible(slot, false);
            continue;
        }
        // No picture of its own, one that cannot be decoded, or one not ready yet (it takes
        // the default cover's place when it is): the default cover, titled.
        effects_.setTitle(slot, art.title);
        effects_.setTitleVisible(slot, true);
        effects_.showDefaultCover(slot);
    }

    // The pages on either side are the likeliest next turns.
    if (page >= 1 && page <= PageCount(catalogue_.AlbumCount))
        effects_.prepareCoversAhead(coversOf(page + 1) + coversOf(page - 1));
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
