#!/usr/bin/env bash
# Music that flows, tried as the operator would: an album of four tracks cut from one long
# tone, queued whole on the jukebox screen (mini-player mode: a right-click on its cover), its
# sound written into a file through libmpv's PCM output (PLATTERIX_AUDIO=pcm:FILE), and the
# Most Played window after the jukebox played on at random for a while. Checks that the four
# tracks sound end to end without a gap or a click, and leaves screenshots.
#
#   try-music-flow.sh PROGRAM SCREENSHOT_FOLDER PCM_CHECKER
set -euo pipefail

program=$(realpath "$1")
shots=$(realpath -m "$2")
checker=$(realpath "$3")
mkdir -p "$shots"
work=$(mktemp -d)
pids=()
cleanup() {
  end_processes
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "try-music-flow FAILED: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$shots/failed.png" 2>/dev/null || true
  exit 1
}
# shellcheck source=../support/x11_session.sh
source "$(dirname "$(realpath "$0")")/../support/x11_session.sh"

# One 8 s tone, cut into four 2 s tracks at exact sample positions.
music="$work/c/music"
mkdir -p "$music"
sox -n -r 44100 -c 2 "$work/tone.wav" synth 8 sine 440 gain -6
for i in 1 2 3 4; do
  sox "$work/tone.wav" "$music/track$i.flac" trim "$(( (i - 1) * 88200 ))s" 88200s
done
printf '#EXTM3U\r\n' > "$music/Tone Album.m3u"
for i in 1 2 3 4; do printf '#EXTINF:2,The Tone - Part %s\r\ntrack%s.flac\r\n' "$i" "$i" >> "$music/Tone Album.m3u"; done
convert -size 300x300 gradient:orange-purple "$music/Tone Album.jpg"
entry="Tone Album.m3u$(printf '%73s' '')*c:\\music\\"
printf '[Songs]\r\r\n%s\r\r\n[Password]\r\r\r\r\n[Mode]\rOff\r\r\n' "$entry" > "$work/c/Platterix.ini"

start_display 1024x768
export PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO="pcm:$work/out.raw"
own_home "$work/home"
"$program" >"$shots/program.log" 2>&1 &
pids+=($!)
player=$(find_window 15 '^Platterix [0-9][0-9.]*$') || fail "no collection-manager window"
read -r px py pw ph < <(client_area "$player")
inner=$((ph - 24))
at() { echo $((px + pw * $1 / 1000)) $((py + 24 + inner * $2 / 1000)); }

click $(at 500 100)   # RELOAD
find_window 10 '^800x600$' >/dev/null || fail "the jukebox screen did not come forward"
settled_shot "$shots/1-jukebox-screen.png"
# A right-click on the first cover queues the whole album, in order.
xdotool mousemove $((1024 * 121 / 1000)) $((768 * 195 / 1000))
sleep 0.2
xdotool click 3
wait_until 10 test -s "$work/out.raw" || fail "no sound came out"
sleep 3   # random songs of the album keep playing, as fast as they decode
import -window root "$shots/2-playing.png"
"$checker" "$work/out.raw" 4 2.0 || fail "the album did not sound end to end"

# The operator puts the screen away (its Minimize label) and looks at what played:
# Mode > Most Played...
click $((1024 * 974 / 1000)) $((768 * 25 / 1000))
no_window 20 '^800x600$' || fail "the jukebox screen did not go away"
xdotool windowactivate --sync "$player" 2>/dev/null || true
before=$(screen_sum)
xdotool key alt+m
changed_since "$before" || fail "Alt+M opened no menu"
xdotool key p
find_window 10 '^Most Played$' >/dev/null || fail "no Most Played window"
settled_shot "$shots/3-most-played.png"
echo "try-music-flow: the album sounded end to end; screenshots in $shots"
