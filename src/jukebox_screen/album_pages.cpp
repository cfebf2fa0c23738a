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

std::array<AlbumArt, kAlbumsPerPage> AlbumPages::artOf(int page, QList<int>& songAlbums) const {
    std::array<AlbumArt, kAlbumsPerPage> arts;
    for (int slot = 0; slot < kAlbumsPerPage && holdsAlbum(page, slot); ++slot) {
        arts[slot] = FindAlbumArt(catalogue_.AlbumPaths[AlbumOfSlot(page, slot)], fs_);
        if (arts[slot].songsNext) songAlbums.append(AlbumOfSlot(page, slot));
    }
    return arts;
}

QList<PictureSource> AlbumPages::picturesOf(const std::array<AlbumArt, kAlbumsPerPage>& arts) {
    QList<PictureSource> pictures;
    for (const AlbumArt& art : arts) {
        if (art.picture) pictures.append(*art.picture);
    }
    return pictures;
}

void AlbumPages::FillAlbumPage(int page) {
    // Each folder is listed once for the lookups of the three pages below, however many
    // names are looked for in it.
    const FileSystem::ListingCacheScope listings(fs_);
    QList<int> songAlbums;
    std::array<AlbumArt, kAlbumsPerPage> arts = artOf(page, songAlbums);
    // Albums without a picture file: the pictures their songs carry.
    const QList<std::optional<PictureSource>> inSongs = effects_.songPictures(songAlbums);
    for (qsizetype i = 0; i < songAlbums.size(); ++i)
        arts[SlotOfAlbum(songAlbums[i])].picture = inSongs[i];
    effects_.preparePictures(picturesOf(arts));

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
        if (art.picture && effects_.showCoverPicture(slot, *art.picture)) {
            effects_.setTitleVisible(slot, false);
            continue;
        }
        // No picture of its own, or one that cannot be decoded: the default cover, titled.
        effects_.setTitle(slot, art.title);
        effects_.setTitleVisible(slot, true);
        effects_.showDefaultCover(slot);
    }

    // The pages on either side are the likeliest next turns.
    if (page >= 1 && page <= PageCount(catalogue_.AlbumCount)) {
        QList<int> songAlbumsAhead;
        const auto next = artOf(page + 1, songAlbumsAhead);
        const auto before = artOf(page - 1, songAlbumsAhead);
        effects_.decodePicturesAhead(picturesOf(next) + picturesOf(before), songAlbumsAhead);
    }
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
