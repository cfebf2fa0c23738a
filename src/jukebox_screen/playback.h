#pragma once

#include "catalogue/model.h"
#include "jukebox_screen/play_queue.h"
#include "jukebox_screen/screen_effects.h"
#include "jukebox_screen/screen_state.h"
#include "jukebox_screen/song_memory.h"
#include "venue/credit_ledger.h"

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
    bool sounding = false;         // a song started (NewStream) and has not ended yet
    bool attractSong = false;      // the head is attract mode's song, alone in the queue
    // The random song drawn ahead for when the queue runs dry, so that the player can make
    // it ready behind the last chosen song.
    std::optional<RandomSongLine> upcoming;
};

// Everything the queue's handlers work on; the window owns the parts and passes them in.
struct Playback {
    ScreenState& state;
    PlayQueue& queue;
    PlayerWatch& watch;
    const Catalogue& catalogue;
    ScreenEffects& effects;
    RandomSource& random;
    // The songs that played lately, which random play keeps away from; none: no memory.
    SongMemory* memory = nullptr;
    // The guests' credits; none, or credits off: free play.
    CreditLedger* credits = nullptr;
};

// A song a visitor chose: its title with the leading blank, its path line and its Album.
struct ChosenSong {
    QString title;
    QString path;
    int album = 0;
};

// Appends a chosen song (the title with its leading blank) and starts playing if nothing
// plays yet; a song paused in the small player plays on. With credits on the song costs the
// song price: when the balance is short nothing is queued, the screen says so and the result
// is false. A song that the full queue drops costs nothing.
bool EnqueueSong(Playback& playback, const QString& title, const QString& path, int album);

// A whole Album at once (the mini player's right click, a long press), as EnqueueSong does
// each song. With credits on, the songs that fit into the queue cost their price one by one,
// or the Album's set price (never more than one by one), split over them; when the balance is
// short nothing is queued and the screen says so (false).
bool EnqueueWholeAlbum(Playback& playback, const QList<ChosenSong>& songs);

// Opens the song at position 0.
void StartHeadSong(Playback& playback);

// Item `item` of the song list `List1(0)` was ticked; `itemText` is its text (a title line of
// `SelectedAlbum`).
void List1_ItemCheck(Playback& playback, int item, const QString& itemText);

// Song `song` (1-based) of Album `album` was picked among the search's hits: ticked as in its
// Album's song list. A song the Catalogue does not hold is nothing.
void TickFoundSong(Playback& playback, int album, int song);

// What became of a song asked for from outside the screen (a guest's phone).
enum class RequestOutcome { Queued, QueueFull, NoSuchSong };
// Song `song` (1-based) of Album `album` asked for from a phone: queued as a tick queues it
// (same labels, same order, same 33 songs), free of charge. A full queue drops nothing and
// shows nothing: the phone is told instead.
RequestOutcome RequestSong(Playback& playback, int album, int song);

// The player finished the head song, or could not play it at all. `songFailed`: the player
// ended it with an error. A song also counts as failed when it never started.
void MediaPlayer1_EndOfStream(Playback& playback, bool songFailed);
void MediaPlayer1_NewStream(Playback& playback);
void MediaPlayer1_GotFocus(ScreenEffects& effects);

// The desktop's "next": the head ends as if it had finished and the next song plays.
void SkipHeadSong(Playback& playback);

// A reload: the queue emptied (paths too, so no old song comes back), nothing watched. Credits
// paid for songs that did not play to their end come back.
void ResetPlaybackForReload(Playback& playback);

// Whether a visitor's song plays or waits.
bool ChoicesPending(const Playback& playback);
// Whether nothing plays at all: before the first chosen song, or after giving up.
bool JukeboxSilent(const Playback& playback);
// Attract mode's song: one random song while the jukebox is silent, its end leaving it silent
// again; a song chosen meanwhile takes its place at once. False when none could be picked (or
// the jukebox is not silent).
bool PlayAttractSong(Playback& playback);

}  // namespace platterix
