/*
 * Handles picking an Album on the current page: a click opens its song list, and a right-button
 * press outside simulator mode queues all its songs instead. AlbumClickState in ScreenState
 * carries the press over to the click that follows it, so that this one click is swallowed. The
 * search's entry points check the Album number and then take the same paths. Titles come from the
 * Catalogue's even lines, and the line after each title goes along with it.
 */
#include "album_selection.h"

#include "browse_effects.h"
#include "catalogue/model.h"
#include "screen_state.h"

#include <QStringList>

namespace platterix {

AlbumSelection::AlbumSelection(ScreenState& state, const Catalogue& catalogue,
                               BrowseEffects& effects, std::function<void()> noteUserActivity,
                               EnqueueAlbum enqueueAlbum)
    : state_(state),
      catalogue_(catalogue),
      effects_(effects),
      noteUserActivity_(std::move(noteUserActivity)),
      enqueueAlbum_(std::move(enqueueAlbum)) {}

namespace {

// The Album in a slot of the current page; 0 when that names no table slot.
int albumAt(const ScreenState& state, int slot) {
    // Pages outside the Catalogue give numbers below 1 or past the table; 0 stands for no Album,
    // and every caller tests it before indexing AlbumPaths.
    const int album = AlbumOfSlot(state.CurrentPage, slot);
    return album >= 1 && album < kAlbumSlots ? album : 0;
}

}  // namespace

void AlbumSelection::fillSongList() {
    QStringList titles;
    const int album = state_.SelectedAlbum;
    for (int n = 2; n <= catalogue_.AlbumLineCounts[album]; n += 2) {
        titles.append(catalogue_.AlbumLines(album, n));
    }
    effects_.setSongList(titles);
}

void AlbumSelection::OpenAlbum(int slot) {
    // The state is reset here so that only the one click after a press is swallowed.
    if (state_.AlbumClickState == kWholeAlbumPressed) {  // the click that follows a whole-Album press
        state_.AlbumClickState = kNoWholeAlbumPress;
        return;
    }
    state_.AlbumClickState = kNoWholeAlbumPress;
    state_.SelectedSlot = slot;
    noteUserActivity_();
    state_.SelectedAlbum = albumAt(state_, slot);
    // An empty slot opens nothing, yet focus still moves to the sink below.
    if (state_.SelectedAlbum != 0 && !catalogue_.AlbumPaths[state_.SelectedAlbum].isEmpty()) {
        effects_.restartTimer(ScreenTimer::Timer2);
        effects_.showAlbumView(slot);
        fillSongList();
    }
    effects_.focusSink();
}

void AlbumSelection::PickWholeAlbum(int slot, Qt::MouseButton button) {
    // Other buttons, or any button in simulator mode, fall through to the click that OpenAlbum
    // handles.
    if (effects_.simulatorMode() || button != Qt::RightButton) return;
    state_.AlbumClickState = kWholeAlbumPressed;
    state_.SelectedSlot = slot;
    queueWholeAlbum(albumAt(state_, slot));
}

void AlbumSelection::OpenFoundAlbum(int album) {
    // OpenAlbum works by slot of the current page, so a hit on another page is ignored; the reset
    // below keeps a pending press from swallowing this open.
    if (album < 1 || album >= kAlbumSlots || PageOfAlbum(album) != state_.CurrentPage) return;
    state_.AlbumClickState = kNoWholeAlbumPress;
    OpenAlbum(SlotOfAlbum(album));
}

void AlbumSelection::QueueFoundAlbum(int album) {
    if (album < 1 || album >= kAlbumSlots) return;
    queueWholeAlbum(album);
}

void AlbumSelection::queueWholeAlbum(int album) {
    noteUserActivity_();
    state_.SelectedAlbum = album;
    // Album 0 is tested first, so AlbumPaths is never indexed with it.
    const bool loaded = album != 0 && !catalogue_.AlbumPaths[album].isEmpty();
    if (loaded) fillSongList();
    effects_.focusSink();
    effects_.stopTimer(ScreenTimer::Timer2);
    noteUserActivity_();
    if (!loaded) return;  // an empty slot has no lines: nothing to queue
    QList<ChosenSong> songs;
    // The second bound keeps each title's following line inside the table, so a title whose next
    // line would pass kLastAlbumLine is not queued.
    for (int n = 2; n <= catalogue_.AlbumLineCounts[album] && n + 1 <= kLastAlbumLine; n += 2) {
        songs.append({u' ' + catalogue_.AlbumLines(album, n), catalogue_.AlbumLines(album, n + 1),
                      album});
    }
    enqueueAlbum_(songs);
}

}  // namespace platterix
