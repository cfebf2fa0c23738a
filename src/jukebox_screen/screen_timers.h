#pragma once

#include "jukebox_screen/play_queue.h"
#include "jukebox_screen/screen_effects.h"
#include "jukebox_screen/screen_state.h"

namespace platterix {

inline constexpr int kMarqueeWidth = 18;  // characters of the now-playing label
// The blink counters run 1..700, then 8, 9, ...
inline constexpr int kBlinkWrapAt = 700;
inline constexpr int kBlinkWrapTo = 7;
inline constexpr int kAlbumViewTimeoutTicks = 3;  // the open song list closes on this tick
inline constexpr int kIdleTimeoutTicks = 2;       // the user counts as gone on this tick

// A user action on the screen: the user is active, and the idle timeout starts a new
// interval (its tick count stays).
void NoteUserActivity(ScreenState& state, ScreenEffects& effects);

// Marquee, every 300 ms: a long text crawls through the now-playing label and the task-bar
// caption; a short one shows the playing title and blinks.
void Timer1_Timer(ScreenState& state, const PlayQueue& queue, ScreenEffects& effects);

// Album-view timeout, every 30 s: the queue view comes back on the third tick counted.
void Timer2_Timer(ScreenState& state, ScreenEffects& effects);

// Idle timeout, every 45 s: the user counts as gone on the second tick counted.
void Timer4_Timer(ScreenState& state, ScreenEffects& effects);

// Frame blink, every 500 ms: the frame around the playing Album's slot, and the turn to its
// page once the user is idle.
void Timer5_Timer(ScreenState& state, const PlayQueue& queue, ScreenEffects& effects);

}  // namespace platterix
