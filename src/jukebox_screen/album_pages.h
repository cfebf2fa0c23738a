#pragma once

#include "catalogue/album_art.h"
#include "catalogue/album_art_memo.h"
#include "catalogue/model.h"

#include <QList>

#include <array>

namespace platterix {

class BrowseEffects;
class Catalogue;
class FileSystem;
struct ScreenState;

// Album pages: nine Albums at a time in the 3 by 3 grid, turned with the page scroll bar.
class AlbumPages {
public:
    AlbumPages(ScreenState& state, const Catalogue& catalogue, const FileSystem& fs,
               BrowseEffects& effects);

    // Shows the covers and titles of page `page`; slots past the last Album stay empty. A page
    // outside the Catalogue fills nothing but empty slots.
    void FillAlbumPage(int page);

    // The page scroll bar's change, whatever moved it. The first change after a load and after
    // each reload is swallowed until the Minimize label is first clicked.
    void HScroll1_Change(int value);

    // Titles stay only over covers that hold a picture (their own or the default one).
    void hideTitlesWithoutPicture();

    // What the Albums' folders hold is looked up again (at a RELOAD).
    void forgetArt() { arts_.clear(); }
    const AlbumArtMemo& artMemo() const { return arts_; }

    // The Back button: from a song list back to the queue.
    void Command2_MouseUp();
    void Command2_Click();

private:
    bool holdsAlbum(int page, int slot) const;
    // What the folders of the Albums of a page hold (by slot), for the slots that hold one.
    std::array<AlbumArt, kAlbumsPerPage> artOf(int page) const;
    // The same with each Album's number, for the covers made ready ahead.
    QList<std::pair<int, AlbumArt>> coversOf(int page) const;

    ScreenState& state_;
    const Catalogue& catalogue_;
    const FileSystem& fs_;
    BrowseEffects& effects_;
    mutable AlbumArtMemo arts_;
};

}  // namespace platterix
