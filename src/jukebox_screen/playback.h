#pragma once

#include "catalogue/model.h"
#include "jukebox_screen/play_queue.h"
#include "jukebox_screen/screen_effects.h"
#include "jukebox_screen/screen_state.h"

#include <QString>

namespace platterix {

// Random songs in a row that may end without ever starting before the jukebox gives up and
// stays quiet (a Catalogue of missing or broken files would otherwise cycle for ever).
inline constexpr int kMaxFailedRandomSongs = 20;
// Random picks that land on an empty path line before the jukebox gives up (a Catalogue
// without a single song never yields a path).
inline constexpr int kMaxRandomPicks = 1000;

// What the player's events say about the song at the head.
struct PlayerWatch {
    bool streamSinceOpen = false;  // a NewStream came after the head was opened
    bool headIsRandom = false;     // the head was picked at random, not chosen
    int failedRandomRun = 0;       // random songs in a row that failed
    bool quiet = false;            // gave up: nothing plays until a song is chosen
};

// Everything the queue's handlers work on; the window owns the parts and passes them in.
struct Playback {
    ScreenState& state;
    PlayQueue& queue;
    PlayerWatch& watch;
    const Catalogue& catalogue;
    ScreenEffects& effects;
    RandomSource& random;
};

// Appends a chosen song (the title with its leading blank) and starts playing if nothing
// plays yet; a song paused in the small player plays on.
void EnqueueSong(Playback& playback, const QString& title, const QString& path, int album);

// Opens the song at position 0.
void StartHeadSong(Playback& playback);

// Item `item` of the song list `List1(0)` was ticked; `itemText` is its text (a title line of
// `SelectedAlbum`).
void List1_ItemCheck(Playback& playback, int item, const QString& itemText);

// Song `song` (1-based) of Album `album` was picked among the search's hits: ticked as in its
// Album's song list. A song the Catalogue does not hold is nothing.
void TickFoundSong(Playback& playback, int album, int song);

// The player finished the head song, or could not play it at all. `songFailed`: the player
// ended it with an error. A song also counts as failed when it never started.
void MediaPlayer1_EndOfStream(Playback& playback, bool songFailed);
void MediaPlayer1_NewStream(Playback& playback);
void MediaPlayer1_GotFocus(ScreenEffects& effects);

// A reload: the queue emptied (paths too, so no old song comes back), nothing watched.
void ResetPlaybackForReload(Playback& playback);

}  // namespace platterix
