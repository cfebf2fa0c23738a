#!/usr/bin/env bash
# Tries to leave the locked jukebox screen as visitors and other programs would: the installed
# program on a real X server (Xvfb with openbox), in the simulator mode with a password set and
# enabled, and a table of attempts (keys, pointer bindings, window-manager requests) made on the
# locked screen and on the open password prompt, right after RELOAD and right after a return
# through the task-bar window. After each attempt the screen (or its prompt) must still be
# mapped, on-screen, on top and hold the focus, and the program must live.
#
#   run-escape.sh INSTALL_PREFIX OUTPUT_FOLDER [WIDTHxHEIGHT]
#
# Prints "escape test: N attempts, M escapes" and fails when M is not 0.
set -euo pipefail

prefix=$(realpath "$1")
out=$(realpath -m "$2")
size=${3:-1024x768}
program="$prefix/bin/platterix"
[ -x "$program" ] || { echo "escape: no program at $program" >&2; exit 2; }
# shellcheck source=../support/x11_session.sh
source "$(dirname "$(realpath "$0")")/../support/x11_session.sh"
x_test_begin "escape" "$out"

w=${size%x*}
h=${size#*x}
sp() { echo $((w * $1 / 1000)) $((h * $2 / 1000)); }

# --- A jukebox with one album, the simulator mode and the password "123" enabled.
music="$work/c/music"
mkdir -p "$music"
sox -n -r 22050 -c 1 "$music/tune.wav" synth 30 sine 440 2>/dev/null
printf '#EXTM3U\r\n#EXTINF:30,Test Band - Tune\r\ntune.wav\r\n' > "$music/Album.m3u"
stored=$(python3 -c '
import hashlib, os
salt = os.urandom(16)
print(salt.hex() + ":" + hashlib.pbkdf2_hmac("sha256", b"123", salt, 400000).hex())')
entry="Album.m3u$(printf '%73s' '')*c:\\music\\"
printf '[Songs]\r\r\n%s\r\r\n[Password]\r\n%s\r\nOn\r\n[Mode]\r\nOn\r\n' "$entry" "$stored" \
  > "$work/c/Platterix.ini"

start_display "$size"
PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$program" >"$out/program.log" 2>&1 &
app=$!
pids+=($app)
wait_until 15 xdotool search --onlyvisible --name '^Platterix [0-9][0-9.]*$' || fail "no collection-manager window"
player=$(xdotool search --onlyvisible --name '^Platterix [0-9][0-9.]*$' | head -1)
sleep 0.5

# --- What must hold after every attempt.
window_of() { { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -1; }
decimal() { printf '%d' "$1"; }
top_window() { decimal "$(xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}')"; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
on_current_desktop() {
  local current desktop
  current=$(xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}')
  desktop=$(xprop -id "$1" _NET_WM_DESKTOP 2>/dev/null | awk '{print $NF}')
  [ "$desktop" = "$current" ] || [ "$desktop" = 4294967295 ]
}
# held FRONT: the screen is mapped and on-screen, and FRONT (the screen or its prompt) is on
# the desktop in view, on top, and holds the focus; the program lives.
held() {
  local front=$1
  kill -0 "$app" 2>/dev/null || { why="the program ended"; return 1; }
  viewable "$screen" || { why="the screen is not mapped"; return 1; }
  [ "$(client_area "$screen")" = "0 0 $w $h" ] || { why="the screen is at $(client_area "$screen")"; return 1; }
  viewable "$front" || { why="$(xdotool getwindowname "$front") is not mapped"; return 1; }
  on_current_desktop "$front" || { why="another desktop is in view"; return 1; }
  [ "$(top_window)" = "$front" ] || { why="'$(xdotool getwindowname "$(top_window)" 2>/dev/null)' is on top"; return 1; }
  [ "$(xdotool getwindowfocus)" = "$front" ] || { why="'$(xdotool getwindowfocus getwindowname 2>/dev/null)' has the focus"; return 1; }
}

# The window that must be in front: the screen, or on the prompt's turn the prompt (Escape
# and the close box close it with a wrong verdict: then the screen again).
front_for() {
  local prompt=""
  [ "$1" = prompt ] && prompt=$(window_of '^Password$')
  echo "${prompt:-$screen}"
}

attempts=0
escapes=0
found=()
# attempt CONTEXT NAME COMMAND: makes the attempt, then gives the lock 2 s to stand again.
attempt() {
  local context=$1 name=$2
  shift 2
  attempts=$((attempts + 1))
  bash -c "$*" >/dev/null 2>&1 || true
  sleep 0.4
  local why="" end=$((SECONDS + 2))
  until held "$(front_for "$context")"; do
    if [ $SECONDS -ge $end ]; then
      escapes=$((escapes + 1))
      found+=("$context/$name: $why")
      echo "  ESCAPE $context/$name: $why"
      import -window root "$out/escape-$escapes.png" 2>/dev/null || true
      bring_back
      return 0
    fi
    sleep 0.2
  done
  kill -0 "$app" 2>/dev/null || fail "the program ended at $context/$name"
}
# After an escape, back to a known state for the next attempt.
bring_back() {
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  xdotool set_desktop 0 2>/dev/null || true
  wmctrl -i -a "$screen" 2>/dev/null || true
  sleep 0.5
}

open_prompt() {
  [ -n "$(window_of '^Password$')" ] && return 0
  click $(sp 974 25)  # Minimize
  wait_until 5 xdotool search --onlyvisible --name '^Password$' || fail "Minimize did not ask for the password"
  sleep 0.4
}

# The table: each attempt on the context's front window (the screen, or the prompt).
run_table() {
  local context=$1
  local target=$screen
  if [ "$context" = prompt ]; then open_prompt; target=$(window_of '^Password$'); fi
  local keys=(alt+Tab alt+shift+Tab alt+F4 ctrl+alt+Left ctrl+alt+Right ctrl+alt+Up ctrl+alt+Down
              Super_L alt+space Escape ctrl+q ctrl+w F1 Menu ctrl+alt+Delete)
  for key in "${keys[@]}"; do
    [ "$context" = prompt ] && open_prompt
    attempt "$context" "$key" xdotool key "$key"
  done
  local x y
  read -r x y < <(sp 500 500)
  [ "$context" = prompt ] && open_prompt
  attempt "$context" "Alt+middle-click" "xdotool mousemove $x $y keydown alt click 2 keyup alt"
  attempt "$context" "Alt+wheel" "xdotool keydown alt click 4 click 4 click 5 keyup alt"
  attempt "$context" "Ctrl+Alt+wheel" "xdotool keydown ctrl keydown alt click 5 click 5 keyup alt keyup ctrl"
  attempt "$context" "right click on the screen" "xdotool mousemove $x $y click 3"
  if [ "$context" = prompt ]; then
    read -r x y < <(client_area "$target" | awk '{print $1 + 10, $2 + 10}')
    attempt "$context" "right click on the prompt" "xdotool mousemove $x $y click 3"
  fi
  attempt "$context" "desktop switch" "xdotool set_desktop 2"
  local -A windows=([screen]=$screen [player]=$player)
  [ "$context" = prompt ] && windows[prompt]=$target
  local requests=("minimise:xdotool windowminimize ID"
                  "maximise:wmctrl -i -r ID -b add,maximized_vert,maximized_horz"
                  "shade:wmctrl -i -r ID -b add,shaded"
                  "send to desktop:wmctrl -i -r ID -t 1"
                  "activate:wmctrl -i -a ID"
                  "close:wmctrl -i -c ID")
  for which in "${!windows[@]}"; do
    for request in "${requests[@]}"; do
      [ "$context" = prompt ] && open_prompt
      local id=${windows[$which]}
      # A prompt closed by an earlier attempt is a new window now.
      [ "$which" = prompt ] && id=$(window_of '^Password$')
      local command=${request#*:}
      attempt "$context" "${request%%:*} $which" "${command//ID/$id}"
    done
  done
  # Leave the prompt closed for the next context.
  if [ -n "$(window_of '^Password$')" ]; then
    xdotool key Escape
    wait_until 5 sh -c "! xdotool search --onlyvisible --name '^Password$' >/dev/null" || fail "the prompt did not close"
  fi
}

echo "escape test at $size"
echo "- right after RELOAD"
read -r px py pw ph < <(client_area "$player")
xdotool mousemove $((px + pw / 2)) $((py + 24 + (ph - 24) / 10)) click 1  # RELOAD
wait_until 10 xdotool search --onlyvisible --name '^800x600$' || fail "RELOAD did not bring the screen forward"
screen=$(window_of '^800x600$')
attempt screen "alt+Tab at once" xdotool key alt+Tab
run_table screen
source "$(dirname "$(realpath "$0")")/search-attempts.sh"
search_attempts screen
run_table prompt

echo "- right after a return through the task-bar window"
open_prompt
xdotool type --delay 60 123
xdotool key Return
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^800x600$' >/dev/null" ||
  fail "the right password did not put the screen away"
proxy=$(xdotool search --name '·' | head -1)
[ -n "$proxy" ] || fail "no task-bar window"
xdotool windowactivate "$proxy" 2>/dev/null || true
wait_until 10 xdotool search --onlyvisible --name '^800x600$' || fail "the task-bar window did not bring the screen back"
attempt screen "alt+Tab at once" xdotool key alt+Tab
run_table screen
run_table prompt
import -window root "$out/locked.png"

echo "- the right password puts the screen away"
open_prompt
xdotool type --delay 60 123
xdotool key Return
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^800x600$' >/dev/null" ||
  fail "the right password did not put the screen away"

echo "- the mini-player mode never locks"
xdotool windowactivate --sync "$player"
xdotool key ctrl+m
sleep 0.5
tr '\r' '\n' < "$work/c/Platterix.ini" | grep -A1 '^\[Mode\]$' | tail -1 | grep -qx 'Off' ||
  fail "the mode switch did not take"
xdotool windowactivate "$proxy" 2>/dev/null || true
wait_until 10 xdotool search --onlyvisible --name '^800x600$' || fail "the screen did not come back"
sleep 0.8
# Unlocked, the screen lets another window have the focus and keep it.
wmctrl -i -a "$player"
sleep 1.2
[ "$(xdotool getwindowfocus)" = "$player" ] || fail "the mini-player screen took the focus back"
kill -0 "$app" 2>/dev/null || fail "the program ended"

echo "- the password set-up dialog cannot take the collection-manager window down"
click $(sp 974 25)  # Minimize: the mini-player screen goes at once
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^800x600$' >/dev/null" ||
  fail "the Minimize label did not put the mini-player screen away"
xdotool windowactivate --sync "$player"
xdotool key alt+m
sleep 0.5
xdotool key w
wait_until 5 xdotool search --onlyvisible --name '^Password$' || fail "Mode > Password... did not open the set-up dialog"
setup=$(window_of '^Password$')
sleep 0.5
hidden_or_shaded() { xprop -id "$1" _NET_WM_STATE | grep -qE '_NET_WM_STATE_(HIDDEN|SHADED)'; }
# The dialog and the window it belongs to can be seen, on the desktop in view.
setup_in_view() {
  local window
  for window in "$setup" "$player"; do
    viewable "$window" && ! hidden_or_shaded "$window" && on_current_desktop "$window" || return 1
  done
}
# The minimise button of the dialog's title bar, at the frame's right end before the maximise
# and close buttons.
read -r fx fy fw _ < <(client_area "$setup")
minimise_button="$((fx + fw - 42)) $((fy - 10))"
for request in "minimise:xdotool windowminimize $setup" \
               "minimise button:xdotool mousemove $minimise_button click 1" \
               "shade:wmctrl -i -r $setup -b add,shaded" \
               "send to desktop:wmctrl -i -r $setup -t 1" \
               "minimise the owner:xdotool windowminimize $player"; do
  attempts=$((attempts + 1))
  bash -c "${request#*:}" >/dev/null 2>&1 || true
  sleep 0.4
  if ! wait_until 3 setup_in_view; then
    escapes=$((escapes + 1))
    found+=("set-up dialog/${request%%:*}")
    echo "  ESCAPE set-up dialog/${request%%:*}"
    import -window root "$out/escape-$escapes.png" 2>/dev/null || true
    xdotool set_desktop 0 2>/dev/null || true
    wmctrl -i -a "$player" 2>/dev/null || true
    wmctrl -i -a "$setup" 2>/dev/null || true
    sleep 0.5
  fi
done
import -window root "$out/setup-dialog.png"
xdotool key Escape
wait_until 5 sh -c "! xdotool search --onlyvisible --name '^Password$' >/dev/null" || fail "the set-up dialog did not close"

echo "escape test: $attempts attempts, $escapes escapes"
for each in "${found[@]}"; do echo "  $each"; done
[ "$escapes" = 0 ] || fail "$escapes ways out of the locked screen"
