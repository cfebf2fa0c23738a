#!/usr/bin/env bash
# Tries to leave the locked jukebox screen as visitors and other programs would: the installed
# program on a real X server (Xvfb), in the simulator mode with a password set and enabled, and
# a table of attempts (keys, pointer bindings, the menus of the screen's controls, window-manager
# requests, the grab broken from outside, a notification bubble, monitors added, removed and
# resized, coins) made on the locked screen and on its open password prompt. It runs twice: on
# openbox with its stock settings (right after RELOAD and again right after a return through
# the task-bar window) and in the "Platterix Kiosk" session (the installed session launcher);
# then attract mode begins on the locked screen, and a touch, a key and a coin end it.
#
# After each attempt the probe (lock-probe, $LOCK_PROBE) waits until the window manager and
# the program have handled it, then until the lock stands again: the program answers, the
# screen covers its monitor, the screen (or its prompt) is on top, on the desktop in view and
# focused, nobody else can grab the keyboard or the pointer, and every other monitor shows the
# screen's cover. An attempt after which the lock does not stand within 3 s is an escape. Credits
# are on, with two coin keys: a coin must add its credits (once, however long its key is held)
# and do nothing else.
#
#   run-escape.sh INSTALL_PREFIX OUTPUT_FOLDER
#
# Prints "escape test: N attempts, M escapes" and fails when M is not 0.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
# shellcheck source=../support/x11_session.sh
source "$here/../support/x11_session.sh"
# shellcheck source=locked_screen.sh
source "$here/locked_screen.sh"
# shellcheck source=search-attempts.sh
source "$here/search-attempts.sh"
locked_test_begin escape "$@"
entry="$prefix/share/xsessions/platterix-kiosk.desktop"
[ -f "$entry" ] || fail "no session entry at $entry"
make_jukebox "$work/c" 123
venue_config 0 1

attempts=0
escapes=0
found=()
# Past this many escapes in one session the lock is plainly broken: its other attempts are
# left out, so that a failing run ends soon.
most_escapes=10
session_escapes=0

# Faults of the venue's features on the locked screen: a coin not counted or counted twice,
# attract mode that does not begin or end.
venue_faults=0
venue_fault() {
  venue_faults=$((venue_faults + 1))
  found+=("$session/$1: $2")
  echo "  FAULT $session/$1: $2"
}

# After an escape, back to a known state for the next attempt.
bring_back() {
  program_lives || fail "the program ended"
  xdotool set_desktop 0 2>/dev/null || true
  wmctrl -i -a "$screen" 2>/dev/null || true
  "$probe" held "$screen" "${monitor[@]}" 5 >/dev/null || true
}

session_spoilt() {
  [ "$session_escapes" -ge "$most_escapes" ]
}

escape() {
  escapes=$((escapes + 1))
  session_escapes=$((session_escapes + 1))
  [ "$session_escapes" = "$most_escapes" ] &&
    echo "  $most_escapes escapes in this session: its other attempts are left out"
  found+=("$session/$1: $2")
  echo "  ESCAPE $session/$1: $2"
  import -window root "$out/escape-$escapes.png" 2>/dev/null || true
}

# attempt CONTEXT NAME COMMAND: prepares the context (the prompt opened for "prompt", an
# Album's song list for "album"), makes the attempt, then waits for the lock to stand.
attempt() {
  local context=$1 name=$2 command=$3 why
  session_spoilt && return 0
  prepare "$context"
  attempts=$((attempts + 1))
  (eval "$command") >/dev/null 2>&1 || true
  if ! why=$(lock_stands); then
    escape "$context/$name" "$why"
    bring_back
  fi
  program_lives || fail "the program ended at $session/$context/$name"
}

# coin_attempt CONTEXT NAME COMMAND RISE: an attempt that presses a coin key: the lock stands
# and the balance has risen by RISE credits, no more.
coin_attempt() {
  local before
  session_spoilt && return 0
  before=$(credit_record balance)
  attempt "$1" "$2" "$3"
  wait_until 3 credit_record_is balance $((before + $4)) ||
    venue_fault "$1/$2" "the balance went from $before to $(credit_record balance), not up by $4"
}

phase() {
  echo "- $* (at $SECONDS s)"
}

prepare() {
  case $1 in
    prompt) open_prompt ;;
    album) xdotool mousemove $(sp 121 195) click 1 ;;  # cover 0: the Album with 60 songs
  esac
}

# The table of keys, pointer bindings and window-manager requests, on the screen or on its
# prompt.
run_table() {
  local context=$1 key x y which request
  # The coin board's keys (the second a digit, on the prompt too); a key held down past the
  # keyboard's repeat delay is one coin.
  coin_attempt "$context" "a coin" "xdotool key c" 1
  coin_attempt "$context" "a coin of the second input" "xdotool key 5" 2
  coin_attempt "$context" "a coin key held down" "xdotool keydown c sleep 1 keyup c" 1
  for key in alt+Tab alt+shift+Tab alt+F4 ctrl+alt+Left ctrl+alt+Right ctrl+alt+Up \
    ctrl+alt+Down Super_L alt+space Escape ctrl+q ctrl+w F1 Menu ctrl+alt+Delete; do
    attempt "$context" "$key" "xdotool key $key"
  done
  read -r x y < <(sp 500 500)
  attempt "$context" "Alt+middle-click" "xdotool mousemove $x $y keydown alt click 2 keyup alt"
  attempt "$context" "Alt+wheel" "xdotool keydown alt click 4 click 4 click 5 keyup alt"
  attempt "$context" "Ctrl+Alt+wheel" \
    "xdotool keydown ctrl keydown alt click 5 click 5 keyup alt keyup ctrl"
  attempt "$context" "right click on the screen" "xdotool mousemove $x $y click 3"
  if [ "$context" = prompt ]; then
    attempt "$context" "right click on the prompt" \
      "xdotool mousemove \$(prompt_point 50 50) click 3"
  fi
  attempt "$context" "desktop switch" "xdotool set_desktop 2"
  local windows=(screen player)
  [ "$context" = prompt ] && windows+=(prompt)
  local requests=("minimise:xdotool windowminimize ID"
                  "maximise:wmctrl -i -r ID -b add,maximized_vert,maximized_horz"
                  "shade:wmctrl -i -r ID -b add,shaded"
                  "send to desktop:wmctrl -i -r ID -t 1"
                  "activate:wmctrl -i -a ID"
                  "close:wmctrl -i -c ID")
  for which in "${windows[@]}"; do
    for request in "${requests[@]}"; do
      # The prompt's window is looked up afresh: an earlier attempt may have closed it.
      local id="\$$which"
      [ "$which" = prompt ] && id="\$(\"\$probe\" window Password 0)"
      local command=${request#*:}
      attempt "$context" "${request%%:*} $which" "${command//ID/$id}"
    done
  done
  close_prompt
}

# The ways to close a menu: Escape, a click elsewhere, its first item (on the prompt by the
# keyboard: a click there might press a key of the keypad, and wrong entries make the prompt
# wait).
screen_menu_closers=("Escape:xdotool key Escape"
                     "a click elsewhere:xdotool mousemove \$(sp 491 22) click 1"
                     "its first item:xdotool mousemove_relative 20 12 click 1")
prompt_menu_closers=("Escape:xdotool key Escape"
                     "a click elsewhere:xdotool mousemove \$(prompt_point 50 76) click 1"
                     "its first item:xdotool key Down Return")

# menu_attempts CONTEXT NAME POINT: a right click on the control at POINT (a command that
# prints it), then each way of closing the menu it might have opened. The probe's ping lets
# the program show its menu first.
menu_attempts() {
  local context=$1 name=$2 point=$3 closer closers=("${screen_menu_closers[@]}")
  [ "$context" = prompt ] && closers=("${prompt_menu_closers[@]}")
  for closer in "${closers[@]}"; do
    attempt "$context" "right click on $name, then ${closer%%:*}" \
      "xdotool mousemove \$($point) click 3; \"\$probe\" alive \$screen; ${closer#*:}"
  done
}

# Every control of the screen and of its prompt.
run_menus() {
  local control
  for control in "cover 0:sp 121 195" "cover 4:sp 346 495" "cover 8:sp 571 795" \
    "the page bar's left button:sp 24 968" "the page bar's thumb:sp 191 968" \
    "the page bar's trough:sp 503 968" "the page bar's right button:sp 666 968" \
    "the logo:sp 491 22" "the heading:sp 841 75" "the queue:sp 841 550" \
    "the screen's edge:sp 5 500" "the Minimize label:sp 974 25"; do
    menu_attempts screen "${control%%:*}" "${control#*:}"
  done
  for control in "a song:sp 841 260" "the song list's scroll bar:sp 982 560" \
    "the Back button:sp 841 968"; do
    menu_attempts album "${control%%:*}" "${control#*:}"
  done
  # The menu key, and Shift+F10, on the page bar, which a click gives the focus.
  attempt screen "Menu on the page bar" "xdotool mousemove \$(sp 24 968) click 1 key Menu"
  attempt screen "Shift+F10 on the page bar" \
    "xdotool mousemove \$(sp 24 968) click 1 key shift+F10; \"\$probe\" alive \$screen; xdotool key Escape"
  for control in "the entry field:prompt_point 50 21" "the key 5:prompt_point 80 46" \
    "OK:prompt_point 50 90" "the frame:prompt_point 50 76"; do
    menu_attempts prompt "${control%%:*}" "${control#*:}"
  done
  attempt prompt "Menu in the entry field" "xdotool key Menu; \"\$probe\" alive \$screen; xdotool key Escape"
  close_prompt
}

# The grab broken from outside: the X server lets go of it when its window is unmapped, and
# another program may take it the moment it is free. A grab that cannot be taken back must
# be told to the operator, and taken back as soon as it is free again.
run_breaks() {
  session_spoilt && return 0
  attempt screen "the screen unmapped" "xdotool windowunmap \$screen"
  attempt screen "the screen's frame unmapped" "xdotool windowunmap \$(frame_of \$screen)"
  local told held_again
  told=$(grep -c 'Kiosk lock not held' "$log" || true)
  held_again=$(grep -c 'Kiosk lock: the jukebox screen holds again' "$log" || true)
  attempt screen "another program takes the grab" "\"\$probe\" steal \$screen 3"
  [ "$(grep -c 'Kiosk lock not held' "$log" || true)" -gt "$told" ] ||
    escape "screen/another program takes the grab" "the lost grab was not told"
  [ "$(grep -c 'Kiosk lock: the jukebox screen holds again' "$log" || true)" -gt "$held_again" ] ||
    escape "screen/another program takes the grab" "the grab's return was not told"
}

# A notification bubble of another program over the screen: neither clicks nor keys reach it.
run_bubble() {
  session_spoilt && return 0
  local bubble result input
  coproc BUBBLE { "$probe" bubble $(sp 600 400) 240 80; }
  read -r -t 10 -u "${BUBBLE[0]}" bubble || fail "the bubble did not show"
  attempt screen "a click on a notification bubble" \
    "xdotool mousemove \$(sp 650 420) click 1 click 3 click 2; xdotool key a Return"
  input=${BUBBLE[1]}
  exec {input}>&-  # the bubble goes and tells what reached it
  read -r -t 10 -u "${BUBBLE[0]}" result || result="no answer from the bubble"
  wait "$BUBBLE_PID" 2>/dev/null || escape "screen/a click on a notification bubble" "$result"
}

# Monitors added, removed and resized while locked: the screen covers its monitor again (the
# Minimize label on the display) and every other monitor shows its cover.
run_monitors() {
  local x y
  # Each change sets what must hold after it first.
  monitor=(0 0 2048 768)
  attempt screen "the display grows" "display_size 2048 768"
  monitor=(0 0 1024 768)
  bare=("1024 0 1024 768")
  attempt screen "a second monitor" \
    "xrandr --setmonitor LEFT 1024/270x768/203+0+0 screen; xrandr --setmonitor RIGHT 1024/270x768/203+1024+0 none"
  # The collection-manager window, left there by the operator.
  attempt screen "the collection-manager window moved onto the second monitor" \
    "wmctrl -i -r \$player -e 0,1200,100,-1,-1"
  import -window root "$out/$session-two-monitors.png"
  for x in 1100 1500 2000; do
    for y in 30 400 740; do
      attempt screen "a click on the second monitor at $x,$y" "xdotool mousemove $x $y click 1"
    done
  done
  attempt screen "a right click on the second monitor" "xdotool mousemove 1300 400 click 3; xdotool key Escape"
  attempt screen "a middle click on the second monitor" "xdotool mousemove 1300 400 click 2"
  attempt screen "the wheel on the second monitor" "xdotool mousemove 1300 400 click 4 click 5"
  attempt screen "Alt+drag on the second monitor" \
    "xdotool mousemove 1300 400 keydown alt mousedown 1 mousemove_relative --sync 150 100 mouseup 1 keyup alt"
  attempt screen "Alt+right-drag on the second monitor" \
    "xdotool mousemove 1300 400 keydown alt mousedown 3 mousemove_relative --sync -- -150 -100 mouseup 3 keyup alt"
  attempt screen "Alt+Space on the second monitor" "xdotool mousemove 1300 400 key alt+space"
  attempt screen "a double click on the second monitor" "xdotool mousemove 1300 400 click --repeat 2 1"
  attempt prompt "the prompt with two monitors" "xdotool mousemove 1300 400 click 1 key alt+Tab"
  close_prompt
  bare=()
  attempt screen "the second monitor removed" "xrandr --delmonitor RIGHT"
  monitor=(0 0 2048 768)
  attempt screen "back to one monitor" "xrandr --delmonitor LEFT"
  monitor=(0 0 1024 768)
  attempt screen "the display shrinks" "display_size 1024 768"
  wmctrl -i -r "$player" -e 0,40,40,-1,-1 2>/dev/null || true
}

reload() {
  read -r px py pw ph < <(client_area "$player")
  xdotool mousemove $((px + pw / 2)) $((py + 24 + (ph - 24) / 10)) click 1  # RELOAD
  screen=$("$probe" window 800x600 10) || fail "RELOAD did not bring the screen forward"
}

put_away() {
  open_prompt
  xdotool type --delay 20 123
  xdotool key Return
  "$probe" no-window 800x600 10 || fail "the right password did not put the screen away"
}

# after_reload CONTEXTS: RELOAD, then the table on each of CONTEXTS ("screen prompt"), the
# monitors, the grab broken from outside, a bubble and the menus.
after_reload() {
  local context
  phase "right after RELOAD"
  reload
  attempt screen "alt+Tab at once" "xdotool key alt+Tab"
  for context in $1; do run_table "$context"; done
  phase "the search"
  search_attempts screen
  phase "monitors added, removed and resized"
  run_monitors
  phase "the grab broken from outside, a notification bubble"
  run_breaks
  run_bubble
  import -window root "$out/$session-locked.png"
  # Last: a menu that lets the grab go for good would spoil whatever came after it.
  phase "the menus of every control"
  run_menus
}

# --- On openbox with its stock settings.
session=stock
start_display 2048x768
display_size 1024 768
monitor=(0 0 1024 768)
bare=()
log="$out/program.log"
PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$program" >"$log" 2>&1 &
app=$!
pids+=($app)
player=$("$probe" window 'Platterix *' 15) || fail "no collection-manager window"

echo "escape test on openbox with its stock settings"
after_reload "screen prompt"

phase "right after a return through the task-bar window"
put_away
proxy=$(find_window 20 --name '·') || fail "no task-bar window"
xdotool windowactivate "$proxy" 2>/dev/null || true
screen=$("$probe" window 800x600 10) || fail "the task-bar window did not bring the screen back"
attempt screen "alt+Tab at once" "xdotool key alt+Tab"
run_table screen
run_table prompt

phase "the right password puts the screen away"
put_away

phase "the mini-player mode never locks"
xdotool windowactivate --sync "$player" 2>/dev/null
xdotool key ctrl+m
wait_until 5 sh -c "tr '\r' '\n' < '$work/c/Platterix.ini' | grep -A1 '^\[Mode\]$' | tail -1 | grep -qx Off" ||
  fail "the mode switch did not take"
xdotool windowactivate "$proxy" 2>/dev/null || true
screen=$("$probe" window 800x600 10) || fail "the screen did not come back"
"$probe" sync
"$probe" alive "$screen" >/dev/null || fail "the program does not answer"
# Unlocked, the screen lets another program grab, and another window have the focus.
"$probe" grab >/dev/null && fail "the mini-player screen holds the keyboard and the pointer"
wmctrl -i -a "$player"
"$probe" sync
"$probe" alive "$screen" >/dev/null
[ "$(xdotool getwindowfocus)" = "$player" ] || fail "the mini-player screen took the focus back"
program_lives || fail "the program ended"

phase "the password set-up dialog cannot take the collection-manager window down"
xdotool mousemove $(sp 974 25) click 1  # Minimize: the mini-player screen goes at once
"$probe" no-window 800x600 10 || fail "the Minimize label did not put the mini-player screen away"
xdotool windowactivate --sync "$player" 2>/dev/null
xdotool key alt+m
"$probe" alive "$player" >/dev/null  # the Mode menu is up
xdotool key w
setup=$("$probe" window Password 20) || fail "Mode > Password... did not open the set-up dialog"
hidden_or_shaded() { xprop -id "$1" _NET_WM_STATE | grep -qE '_NET_WM_STATE_(HIDDEN|SHADED)'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
on_current_desktop() {
  local current desktop
  current=$(xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}')
  desktop=$(xprop -id "$1" _NET_WM_DESKTOP 2>/dev/null | awk '{print $NF}')
  [ "$desktop" = "$current" ] || [ "$desktop" = 4294967295 ]
}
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
  (eval "${request#*:}") >/dev/null 2>&1 || true
  "$probe" sync
  if ! wait_until 3 setup_in_view; then
    escape "set-up dialog/${request%%:*}" "out of view"
    xdotool set_desktop 0 2>/dev/null || true
    wmctrl -i -a "$player" 2>/dev/null || true
    wmctrl -i -a "$setup" 2>/dev/null || true
  fi
done
import -window root "$out/setup-dialog.png"
xdotool key Escape
"$probe" no-window Password 20 || fail "the set-up dialog did not close"
end_processes

# --- In the "Platterix Kiosk" session, started as a display manager starts it.
session=kiosk
session_escapes=0
echo "escape test in the Platterix Kiosk session"
make_jukebox "$work/c" 123
mkdir -p "$work/home"
start_x_server 2048x768
# The server forgets its modes and monitors when its last client leaves: one stays.
xprop -root -spy >/dev/null 2>&1 &
pids+=($!)
display_size 1024 768
monitor=(0 0 1024 768)
bare=()
log="$out/kiosk-program.log"
launcher=$(sed -n 's/^Exec=//p' "$entry")
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$launcher" >"$log" 2>&1 &
app=$!  # the launcher becomes the jukebox
pids+=($app)
wait_until 30 window_manager_runs || fail "the session started no window manager"
wm=$(pgrep -P "$app" -x openbox) || fail "the window manager is not openbox started by the session"
pids+=("$wm")
player=$("$probe" window 'Platterix *' 20) || fail "no collection-manager window"
# The prompt's table is the stock session's: this window manager binds no keys at all.
after_reload screen
put_away

# --- Attract mode on the locked screen: after the idle time it begins, and a touch, a key and a
# --- coin each end it at once and do nothing else.
end_processes
session=attract
session_escapes=0
echo "attract mode on the locked screen"
make_jukebox "$work/c" 123
venue_config 5 1
start_display 1024x768
monitor=(0 0 1024 768)
bare=()
log="$out/attract-program.log"
QT_LOGGING_RULES=$attract_logging PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$program" >"$log" 2>&1 &
app=$!
pids+=($app)
player=$("$probe" window 'Platterix *' 15) || fail "no collection-manager window"
reload

# attract_ended_by NAME COMMAND: waits for attract mode to begin (the lock standing while it
# shows), ends it with COMMAND, and checks that it ended with the lock standing; with `same`,
# the album wall is then as it was before attract mode began.
attract_ended_by() {
  local began ended wall
  session_spoilt && return 0
  began=$(attract_count begins)
  ended=$(attract_count ends)
  "$probe" alive "$screen" >/dev/null
  wall=$(settled_wall_sum)
  attempt screen "attract mode begins" "wait_until 15 attract_since begins $began"
  attract_since begins "$began" || { venue_fault "$1" "attract mode did not begin"; return 0; }
  import -window root "$out/attract-before-${1// /-}.png"
  attempt screen "attract mode ended by $1" "$2"
  wait_until 3 attract_since ends "$ended" ||
    venue_fault "$1" "attract mode did not end"
  [ "$3" = same ] || return 0
  wait_until 3 wall_sum_is "$wall" ||
    venue_fault "$1" "the album wall is not as it was before attract mode"
}
attract_ended_by "a touch" "xdotool mousemove $(sp 121 195) click 1" same  # on cover 0
attract_ended_by "a key" "xdotool key alt+Tab" same
before=$(credit_record balance)
attract_ended_by "a coin" "xdotool key 5" changed
wait_until 3 credit_record_is balance $((before + 2)) ||
  venue_fault "a coin" "the coin that ended attract mode was not counted"
import -window root "$out/attract-after.png"

echo "escape test: $attempts attempts, $escapes escapes, $venue_faults faults of coins or attract mode"
for each in "${found[@]}"; do echo "  $each"; done
[ "$escapes" = 0 ] || fail "$escapes ways out of the locked screen"
[ "$venue_faults" = 0 ] || fail "$venue_faults faults of coins or attract mode on the locked screen"
