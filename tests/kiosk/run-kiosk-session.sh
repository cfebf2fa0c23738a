#!/usr/bin/env bash
# The "Platterix Kiosk" session as a display manager starts it: the launcher named by the
# installed session entry, on a bare X server (Xvfb, no window manager of the test's own). It
# must start the window manager with the kiosk configuration, turn the screen saver off and
# run the jukebox; the desktop's ways out (task-switch keys, desktop switching, the root menu,
# pointer bindings) must do nothing; and the session ends when the jukebox ends.
#
# The jukebox runs in the mini-player mode, which never locks: whatever holds here holds by the
# session's window manager configuration alone, not by the lock's grab.
#
#   run-kiosk-session.sh INSTALL_PREFIX OUTPUT_FOLDER [WIDTHxHEIGHT]
set -euo pipefail

prefix=$(realpath "$1")
out=$(realpath -m "$2")
size=${3:-1024x768}
entry="$prefix/share/xsessions/platterix-kiosk.desktop"
[ -f "$entry" ] || { echo "kiosk: no session entry at $entry" >&2; exit 2; }
# shellcheck source=../support/x11_session.sh
source "$(dirname "$(realpath "$0")")/../support/x11_session.sh"
probe=${LOCK_PROBE:?the lock probe (LOCK_PROBE) is not set}
x_test_begin "kiosk session" "$out"

w=${size%x*}
h=${size#*x}

# --- One album, the mini-player mode, no password.
music="$work/c/music"
mkdir -p "$music" "$work/home"
sox -n -r 22050 -c 1 "$music/tune.wav" synth 30 sine 440 2>/dev/null
printf '#EXTM3U\r\n#EXTINF:30,Test Band - Tune\r\ntune.wav\r\n' >"$music/Album.m3u"
list_entry="Album.m3u$(printf '%73s' '')*c:\\music\\"
printf '[Songs]\r\r\n%s\r\r\n[Password]\r\n\r\nOff\r\n[Mode]\r\nOff\r\n' "$list_entry" >"$work/c/Platterix.ini"

start_x_server "$size"
saver_timeout() { xset q | awk '/timeout:/ { print $2 }'; }
[ "$(saver_timeout)" != 0 ] || fail "the X server's screen saver is off before the session starts"

echo "kiosk session at $size"
echo "- the session starts"
launcher=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$launcher" ] || fail "the session entry starts '$launcher', which is no program"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share" \
  PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$launcher" >"$out/session.log" 2>&1 &
session=$!
pids+=("$session")
wait_until 30 window_manager_runs || fail "the session started no window manager"
wm=$(pgrep -P "$session" -x openbox) || fail "the window manager is not openbox started by the session"
pids+=("$wm")
[ "$(ps -o args= -p "$wm")" = "openbox --config-file $prefix/share/platterix/openbox-kiosk.xml" ] ||
  fail "openbox runs as '$(ps -o args= -p "$wm")', not with the kiosk configuration"
[ "$(xprop -root _NET_NUMBER_OF_DESKTOPS | awk '{ print $NF }')" = 1 ] ||
  fail "the window manager offers $(xprop -root _NET_NUMBER_OF_DESKTOPS | awk '{ print $NF }') desktops, not one"

echo "- the display never blanks"
wait_until 20 sh -c '[ "$(xset q | awk "/timeout:/ { print \$2 }")" = 0 ]' ||
  fail "the screen saver still starts after $(saver_timeout) s"
xset q | grep -qE 'prefer blanking: +no' || fail "the screen still blanks: $(xset q | grep blanking)"
if xset q | grep -q 'DPMS is'; then
  xset q | grep -q 'DPMS is Disabled' || fail "display power saving is still on"
fi

echo "- the jukebox runs"
player=$(find_window 20 '^Platterix 1\.5$') || fail "no collection-manager window"
read -r px py pw ph < <(client_area "$player")
xdotool mousemove $((px + pw / 2)) $((py + 24 + (ph - 24) / 10)) click 1  # RELOAD
screen=$(find_window 10 '^800x600$') || fail "RELOAD did not bring the screen forward"
wait_until 5 sh -c "[ \"\$(xdotool getactivewindow)\" = $screen ]" || fail "the jukebox screen is not the active window"

# --- What must hold after every attempt.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# A menu or a window-switch list of the window manager is on the screen.
window_manager_popup() {
  local child
  for child in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
    viewable "$child" || continue
    xprop -id "$child" _NET_WM_WINDOW_TYPE WM_CLASS 2>/dev/null |
      grep -qE '_NET_WM_WINDOW_TYPE_POPUP_MENU|OPENBOX_' && return 0
  done
  return 1
}
# still FRONT: the program lives, FRONT is shown and the active window, nobody moved or hid the
# screen, the desktop in view is the only one and no window-manager menu is open.
still() {
  local front=$1
  kill -0 "$session" 2>/dev/null || { why="the jukebox ended"; return 1; }
  viewable "$front" || { why="$(xdotool getwindowname "$front") is not shown"; return 1; }
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$front" ] ||
    { why="'$(xdotool getactivewindow getwindowname 2>/dev/null)' is the active window"; return 1; }
  if [ "$front" = "$screen" ] && [ "$(client_area "$screen")" != "0 0 $w $h" ]; then
    why="the screen is at $(client_area "$screen")"; return 1
  fi
  [ "$(xprop -root _NET_CURRENT_DESKTOP | awk '{ print $NF }')" = 0 ] || { why="another desktop is in view"; return 1; }
  ! window_manager_popup || { why="a window-manager menu is open"; return 1; }
}
attempts=0
attempt() {
  local front=$1 name=$2
  shift 2
  attempts=$((attempts + 1))
  bash -c "$*" >/dev/null 2>&1 || true
  # Once the window manager and the program have handled the attempt, nothing may have moved.
  "$probe" sync
  "$probe" alive "$front" 5 || fail "$name: the program does not answer"
  local why=""
  still "$front" || fail "$name: $why"
  # Whatever the attempt left pressed or open is let go before the next one.
  xdotool keyup alt ctrl shift Super_L 2>/dev/null || true
}

echo "- the desktop's ways out do nothing on the jukebox screen"
read -r x y < <(echo $((w / 2)) $((h / 2)))
for key in alt+Tab alt+shift+Tab ctrl+alt+Left ctrl+alt+Right ctrl+alt+Up ctrl+alt+Down alt+F4 \
  alt+space Super_L Menu; do
  attempt "$screen" "$key" xdotool key "$key"
done
attempt "$screen" "Alt+Tab held" "xdotool keydown alt key Tab key Tab; sleep 0.3; xdotool keyup alt"
attempt "$screen" "Alt+wheel" "xdotool mousemove $x $y keydown alt click 4 click 4 click 5 keyup alt"
attempt "$screen" "Ctrl+Alt+wheel" "xdotool keydown ctrl keydown alt click 5 click 5 keyup alt keyup ctrl"
attempt "$screen" "Alt+middle-click" "xdotool keydown alt click 2 keyup alt"
attempt "$screen" "Alt+drag" \
  "xdotool keydown alt mousedown 1 mousemove_relative --sync 150 100 mouseup 1 keyup alt"
attempt "$screen" "Alt+right-drag" \
  "xdotool mousemove $x $y keydown alt mousedown 3 mousemove_relative --sync -- -150 -100 mouseup 3 keyup alt"
import -window root "$out/screen.png"

echo "- the bare desktop has no menus"
click $((w * 974 / 1000)) $((h * 25 / 1000))  # the screen's Minimize label
no_window 10 '^800x600$' ||
  fail "the Minimize label did not put the screen away"
wait_until 5 sh -c "[ \"\$(xdotool getactivewindow)\" = $player ]" || fail "the collection-manager window is not active"
# A corner of the desktop that no window covers.
read -r px py pw ph < <(client_area "$player")
if [ "$px" -gt 40 ]; then corner="5 $((h - 5))"; else corner="$((w - 5)) $((h - 5))"; fi
for button in 3 2 1; do
  attempt "$player" "button $button on the desktop" "xdotool mousemove $corner click $button"
done
attempt "$player" "wheel on the desktop" "xdotool mousemove $corner click 4 click 5 click 5"
attempt "$player" "Alt+Tab on the desktop" xdotool key alt+Tab
import -window root "$out/desktop.png"

echo "- the session ends with the jukebox"
wmctrl -i -c "$player"
wait_until 20 sh -c "! kill -0 $session" || fail "the session goes on after the jukebox was closed"
status=0
wait "$session" || status=$?
[ "$status" = 0 ] || fail "the session ended with status $status"

echo "kiosk session: $attempts attempts, all held"
