#!/usr/bin/env bash
# The road of a song, end to end, as a person would walk it: the installed program on a real X
# server (Xvfb with a window manager), driven with real clicks and keys through xdotool.
#
#   run-e2e.sh INSTALL_PREFIX SCREENSHOT_FOLDER [WIDTHxHEIGHT ...]
#
# INSTALL_PREFIX holds bin/platterix as `cmake --install` puts it. Each step leaves a
# screenshot in SCREENSHOT_FOLDER/<size>/; a failure names the step that failed.
set -euo pipefail

prefix=$(realpath "$1")
shots=$(realpath -m "$2")
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024x768 1920x1080)
program="$prefix/bin/platterix"
[ -x "$program" ] || { echo "e2e: no program at $program" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  end_processes
  rm -rf "$work"
}
trap cleanup EXIT

step_name="setting up"
fail() {
  echo "e2e FAILED at step '$step_name' (${size:-no screen}): $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$out/failed-$(echo "$step_name" | tr ' ' '-').png" 2>/dev/null || true
  exit 1
}
shot_count=0
step() {
  step_name=$1
  echo "  - $step_name"
}
shot() {
  shot_count=$((shot_count + 1))
  import -window root "$out/$(printf '%02d' $shot_count)-$(echo "$step_name" | tr ' ' '-').png"
}
# shellcheck source=../support/x11_session.sh
source "$(dirname "$(realpath "$0")")/../support/x11_session.sh"
own_home "$work/home"

# --- The operator's files: a music folder with three kinds of playlists, covers for some,
# --- and real short songs made now.
make_library() {
  local music="$work/c/music"
  mkdir -p "$music"
  sox -n -r 22050 -c 1 "$music/first.mp3" synth 4 sine 440 2>/dev/null
  sox -n -r 22050 -c 1 "$music/second.ogg" synth 4 sine 550 2>/dev/null
  sox -n -r 22050 -c 1 "$music/third.wav" synth 4 sine 660 2>/dev/null
  [ -s "$music/first.mp3" ] || fail "sox made no mp3"
  printf '#EXTM3U\r\n#EXTINF:4,Test Band - First Tune\r\nfirst.mp3\r\n#EXTINF:4,Test Band - Third Tune\r\nthird.wav\r\n' \
    > "$music/Anthems.m3u"
  printf 'second.ogg\nfirst.mp3\n' > "$music/Basics.m3u"
  printf '[playlist]\nFile1=second.ogg\nTitle1=Test Band - Second Tune\nLength1=4\nNumberOfEntries=1\nVersion=2\n' \
    > "$music/Cool.pls"
  # Covers of odd shapes beside the square default cover; none may be stretched on any screen.
  convert -size 480x270 gradient:gold-firebrick "$music/Anthems.jpg"
  convert -size 240x400 gradient:skyblue-navy "$music/Cool.jpg"
  convert -size 600x200 gradient:palegreen-darkgreen "$music/Extra 1.jpg"
  # More albums than one page holds.
  for i in $(seq -w 1 9); do
    printf '#EXTM3U\r\n#EXTINF:4,Filler - Song %s\r\nthird.wav\r\n' "$i" > "$music/Extra $i.m3u"
  done
}

run_at() {
  size=$1
  out="$shots/$size"
  rm -rf "$out" "$work/c"
  mkdir -p "$out"
  shot_count=0
  make_library
  local w=${size%x*} h=${size#*x}

  step "start the display"
  start_display "$size"

  step "splash"
  PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$program" >"$out/program.log" 2>&1 &
  local app=$!
  pids+=($app)
  find_window 10 '^Platterix$' >/dev/null || fail "no splash window"
  shot
  step "collection manager"
  local player
  player=$(find_window 15 '^Platterix [0-9][0-9.]*$') || fail "no collection-manager window"
  no_window 10 '^Platterix$' || fail "the splash did not close"
  local px py pw ph
  read -r px py pw ph < <(client_area "$player")
  local inner=$((ph - 24))  # below the menu bar
  # A point of the window's inner area given in thousandths of its width and height.
  at() { echo $((px + pw * $1 / 1000)) $((py + 24 + inner * $2 / 1000)); }
  shot

  step "browse to the music folder"
  # The folder list shows c:\ and its folders; open "music" with the keyboard.
  click $(at 100 95)
  local before
  before=$(screen_sum)
  xdotool key Down Return
  changed_since "$before" || fail "the folder list did not open the music folder"
  shot

  step "tick the playlists and add them"
  click $(at 120 953)   # "Select All" under the playlist list
  click $(at 500 800)   # ADD
  shot

  step "reload"
  click $(at 500 100)   # RELOAD
  local screen
  screen=$(find_window 10 '^800x600$') || fail "the jukebox screen did not come forward"
  local sx sy sw sh
  read -r sx sy sw sh < <(client_area "$screen")
  [ "$sx $sy $sw $sh" = "0 0 $w $h" ] || fail "the jukebox screen is ${sw}x${sh} at $sx,$sy, not the full screen"
  # The task-bar window: its caption crawls the product's name until a song plays.
  local proxy
  proxy=$(find_window 20 --name '·') || fail "no task-bar window with the crawling caption"
  shot

  # Points of the jukebox screen, in thousandths of the screen.
  sp() { echo $((w * $1 / 1000)) $((h * $2 / 1000)); }
  proxy_title() { xdotool getwindowname "$proxy"; }
  # Waits until the proxy's crawling caption has shown the text.
  caption_shows() {
    local end=$((SECONDS + $2))
    while [ $SECONDS -lt $end ]; do
      proxy_title | tr -s ' ' | grep -q "$1" && return 0
      sleep 0.25
    done
    return 1
  }

  # The first row of an opened album's song list: the list's top depends on the display band.
  local list_top=196
  [ "$w" -ge 1600 ] && list_top=172
  [ "$w" -gt 1024 ] && [ "$w" -le 1152 ] && list_top=185  # a portrait 1080x1920 screen
  first_song() { echo $((w * 760 / 1000)) $((h * list_top / 1000 + 10)); }

  step "open an album and tick a song"
  click $(sp 121 195)   # the first cover: Anthems
  shot
  click $(first_song)   # its first song
  caption_shows "First" 12 || fail "the first song is not playing (caption: $(proxy_title))"
  shot

  step "tick a second song"
  click $(sp 571 195)   # the third cover: Cool
  click $(first_song)
  caption_shows "Second" 15 || fail "the second song did not follow (caption: $(proxy_title))"
  shot

  step "turn a page"
  local wall="$((w * 680 / 1000))x$((h * 880 / 1000))+0+$((h * 40 / 1000))" changed
  import -window root -crop "$wall" "$work/before.png"
  click $(sp 671 968)   # the page bar's right arrow
  # The covers of the wall change as the page turns.
  page_turned() {
    import -window root -crop "$wall" "$work/after.png"
    changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
    awk -v n="${changed%% *}" 'BEGIN { exit !(n + 0 > 1000) }'
  }
  wait_until 5 page_turned || fail "the page did not turn ($changed pixels changed)"
  shot

  step "put the screen away"
  click $(sp 974 25)    # Minimize
  no_window 20 '^800x600$' || fail "the jukebox screen did not go away"
  shot

  step "choose the simulator mode"
  xdotool windowactivate --sync "$player"
  xdotool key ctrl+s
  mode_is() { tr '\r' '\n' < "$work/c/Platterix.ini" | grep -A1 '^\[Mode\]$' | tail -1 | grep -qx "$1"; }
  wait_until 5 mode_is On || fail "the mode switch did not write the settings file"

  step "set a password"
  local menu_before dialog
  menu_before=$(screen_sum)
  xdotool key alt+m
  changed_since "$menu_before" || fail "Alt+M opened no menu"
  xdotool key w
  dialog=$(find_window 20 '^Password$') || fail "no password dialog"
  local dx dy dw dh
  read -r dx dy dw dh < <(client_area "$dialog")
  click $((dx + 64)) $((dy + 94))    # 1
  click $((dx + 96)) $((dy + 94))    # 2
  click $((dx + 128)) $((dy + 94))   # 3
  click $((dx + 266)) $((dy + 19))   # Enabled
  shot
  click $((dx + 290)) $((dy + 113))  # OK
  no_window 20 '^Password$' || fail "the password dialog did not close"
  grep -aq $'^\[Password\]\r' "$work/c/Platterix.ini" || fail "the settings file has no password section"

  step "come back through the task bar"
  xdotool windowactivate "$proxy" 2>/dev/null || true
  find_window 10 '^800x600$' >/dev/null || fail "the task-bar window did not bring the screen back"
  shot

  step "the locked screen keeps the keyboard"
  # Brought back through the task bar, the screen locks once it has been left and activated
  # again (the window manager may already have done that while it came forward).
  focused() { xdotool getwindowfocus getwindowname; }
  screen_focused() { [ "$(focused)" = "800x600" ]; }
  click $(sp 840 600)
  wait_until 20 screen_focused || fail "a click did not activate the jukebox screen"
  xdotool key alt+Tab
  # Nothing to wait for: the focus must stay where it is.
  sleep 0.7
  if ! screen_focused; then
    # Not locked yet: left now, it locks when it is activated again.
    click $(sp 840 600)
    wait_until 20 screen_focused || fail "a click did not activate the jukebox screen again"
    xdotool key alt+Tab
    sleep 0.7
  fi
  screen_focused || fail "Alt+Tab left the locked screen for '$(focused)'"
  shot

  step "a wrong password keeps the screen"
  click $(sp 974 25)
  find_window 20 '^Password$' >/dev/null || fail "Minimize did not ask for the password"
  xdotool type --delay 80 "999"
  shot
  xdotool key Return
  # The prompt closes with its verdict; the screen must still be there after that.
  no_window 20 '^Password$' || fail "a wrong password did not close the prompt"
  find_window 0 '^800x600$' >/dev/null || fail "a wrong password put the screen away"
  shot

  step "the right password puts it away"
  click $(sp 974 25)
  find_window 20 '^Password$' >/dev/null || fail "Minimize did not ask for the password again"
  xdotool type --delay 80 "123"
  xdotool key Return
  no_window 20 '^800x600$' || fail "the right password did not put the screen away"
  shot

  step "back once more, then exit"
  xdotool windowactivate "$proxy" 2>/dev/null || true
  find_window 10 '^800x600$' >/dev/null || fail "the screen did not come back a second time"
  shot
  click $(sp 974 25)
  find_window 20 '^Password$' >/dev/null || fail "no password prompt"
  xdotool type --delay 80 "123"
  xdotool key Return
  no_window 20 '^800x600$' || fail "the right password did not put the screen away a second time"
  xdotool windowactivate --sync "$player"
  menu_before=$(screen_sum)
  xdotool key alt+c
  changed_since "$menu_before" || fail "Alt+C opened no menu"
  xdotool key x
  local code=0
  wait_until 10 sh -c "! kill -0 $app 2>/dev/null" || fail "the program did not end"
  wait "$app" || code=$?
  [ "$code" = 0 ] || fail "the program ended with exit code $code"

  step "the settings file"
  local ini="$work/c/Platterix.ini"
  local lines
  lines=$(tr '\r' '\n' < "$ini")
  for name in Anthems.m3u Basics.m3u Cool.pls "Extra 9.m3u"; do
    grep -q "^$name  *\*c:\\\\music\\\\\$" <<<"$lines" || fail "the jukebox list lacks $name"
  done
  grep -A1 '^\[Password\]$' <<<"$lines" | tail -1 | grep -Eq '^[0-9a-f]{32}:[0-9a-f]{64}$' ||
    fail "the password is not kept in its stored form"
  grep -A2 '^\[Password\]$' <<<"$lines" | tail -1 | grep -qx 'On' || fail "the lock is not switched on"
  grep -A1 '^\[Mode\]$' <<<"$lines" | tail -1 | grep -qx 'On' || fail "the mode is not the simulator mode"
  grep -qx '123' <<<"$lines" && fail "the password's digits are in the settings file"

  end_processes
  unset DISPLAY
  echo "e2e passed at $size"
}

for size in "${sizes[@]}"; do
  echo "e2e at $size"
  run_at "$size"
done
