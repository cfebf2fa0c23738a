#!/usr/bin/env bash
# A venue's jukebox as its guests meet it: the program under Xvfb and openbox, locked in the
# simulator mode, with the operator's choices written into its configuration before it starts
# (credits on, a coin key, a song for 1 credit, attract mode after 15 s, the loudest volume 90 %,
# quiet hours from a minute ago but not ticked). Attract mode begins on its own and a touch ends
# it; a song ticked without credits is refused; coins come by key; a song ticked is paid and
# plays; the operator puts the screen away and ticks quiet hours in the venue dialog, and the
# song goes down to their maximum. The volume is the one the program reports (its media
# controls on the session bus). Each step leaves a picture.
#
#   run-venue-flow.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

here=$(dirname "$(realpath "$0")")
# shellcheck source=../support/x11_session.sh
source "$here/../support/x11_session.sh"
# shellcheck source=../escape/locked_screen.sh
source "$here/../escape/locked_screen.sh"
program=$(realpath "$1")
out=$(realpath -m "$2")
probe=${LOCK_PROBE:-}
[ -x "$program" ] || { echo "venue flow: no program at $program" >&2; exit 2; }
[ -x "$probe" ] || { echo "venue flow: LOCK_PROBE names no program: '$probe'" >&2; exit 2; }
x_test_begin "venue flow" "$out"

shots=0
step() {
  echo "- $1"
  step_name=$1
}
# shot [now]: a picture of the step, once the display has settled (within 3 s), or at once.
shot() {
  local file
  shots=$((shots + 1))
  file="$out/$(printf '%02d' $shots)-${step_name// /-}.png"
  if [ "${1:-}" = now ]; then import -window root "$file"; else settled_shot "$file" 3; fi
}

make_jukebox "$work/c" 123
# Attract mode after 15 s: longer than any step after it takes between two touches.
venue_config 15 1
# Quiet hours from a minute ago for half an hour, at most 25 % there (not ticked yet); the
# loudest otherwise 90 %.
quiet_start=$(date -d '-1 minute' +%H:%M)
quiet_end=$(date -d '+30 minutes' +%H:%M)
printf '%s\n' volume/maximum=90 volume/quietHours=false "volume/quietStart=$quiet_start" \
  "volume/quietEnd=$quiet_end" volume/quietMaximum=25 >>"$XDG_CONFIG_HOME/platterix/platterix.conf"

start_display 1024x768
monitor=(0 0 1024 768)
bare=()
# A session bus of the test's own, where the program offers its media controls.
dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/bus" 2>/dev/null &
pids+=($!)
wait_until 10 test -s "$work/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
controls() { playerctl --player=platterix "$@"; }

log="$out/program.log"
QT_LOGGING_RULES=$attract_logging PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$program" >"$log" 2>&1 &
app=$!
pids+=($app)
player=$("$probe" window 'Platterix *' 15) || fail "no collection-manager window"

step "the locked screen shows the credits"
read -r px py pw ph < <(client_area "$player")
xdotool mousemove $((px + pw / 2)) $((py + 24 + (ph - 24) / 10)) click 1  # RELOAD
screen=$("$probe" window 800x600 10) || fail "RELOAD did not bring the screen forward"
lock_stands >/dev/null || fail "the screen is not locked: $(lock_stands)"
began=$(attract_count begins)
shot

step "attract mode begins when nobody touches the screen"
wait_until 25 attract_since begins "$began" || fail "attract mode did not begin"
# A moment into it, the covers drifting.
changed_since "$(screen_sum)" || fail "attract mode shows nothing moving"
shot now

step "a touch ends attract mode"
ended=$(attract_count ends)
xdotool mousemove $(sp 500 500) click 1
wait_until 3 attract_since ends "$ended" || fail "the touch did not end attract mode"
lock_stands >/dev/null || fail "the lock does not stand after the touch: $(lock_stands)"
shot

step "a song ticked without credits is refused"
xdotool mousemove $(sp 121 195) click 1  # the first Album
"$probe" alive "$screen" >/dev/null
xdotool mousemove $(sp 841 260) click 1  # a song of its list
"$probe" alive "$screen" >/dev/null
[ "$(controls status 2>/dev/null || echo Stopped)" != Playing ] || fail "a song plays without credits"
[ "$(credit_record balance)" = 0 ] || fail "credits from nowhere: $(credit_record balance)"
shot

step "coins by key"
xdotool key c  # 1 credit
xdotool key 5  # 2 credits
wait_until 3 credit_record_is balance 3 || fail "3 credits expected, the balance is $(credit_record balance)"
lock_stands >/dev/null || fail "the lock does not stand after the coins: $(lock_stands)"
shot

step "a song ticked is paid and plays"
xdotool mousemove $(sp 841 260) click 1
wait_until 10 sh -c '[ "$(playerctl --player=platterix status)" = Playing ]' ||
  fail "the song paid for does not play$(attract_since begins 1 && echo ' (attract mode began again)')"
title=$(controls metadata title) || fail "the media controls tell no title"
[[ $title == *Tune* ]] || fail "the song playing is '$title'"
wait_until 3 credit_record_is balance 2 || fail "2 credits expected, the balance is $(credit_record balance)"
lock_stands >/dev/null || fail "the lock does not stand after the song: $(lock_stands)"
shot

# volume_is PERCENT: the volume the media controls report.
volume_is() {
  [ "$(controls volume | awk '{ printf "%.0f", $1 * 100 }')" = "$1" ]
}
wait_until 3 volume_is 90 || fail "the volume is $(controls volume), not the loudest, 0.9"
echo "  the volume reported: $(controls volume)"

step "the operator puts the screen away"
xdotool mousemove $(sp 974 25) click 1  # Minimize
prompt=$("$probe" window Password 20) || fail "Minimize did not ask for the password"
xdotool type --delay 40 123
xdotool key Return
"$probe" no-window 800x600 10 || fail "the password did not put the screen away"
[ "$(controls status)" = Playing ] || fail "the song stopped with the screen"
shot

step "the operator ticks quiet hours"
xdotool windowactivate --sync "$player" 2>/dev/null || true
xdotool key alt+m
"$probe" alive "$player" >/dev/null  # the Mode menu is up
xdotool key c  # Credits, Volume and Attract Mode... (the only entry on C)
prompt=$("$probe" window Password 20) || fail "the venue dialog did not ask for the password"
xdotool type --delay 40 123
xdotool key Return
dialog=$("$probe" window 'Credits, Volume and Attract Mode' 10) || fail "no venue dialog"
xdotool key alt+q
"$probe" alive "$dialog" >/dev/null
shot
xdotool key Return
"$probe" no-window 'Credits, Volume and Attract Mode' 5 || fail "the venue dialog did not close"

step "quiet hours lower the song's volume"
# Down to 25 % over a short fade, the song going on.
wait_until 10 volume_is 25 || fail "the volume in quiet hours is $(controls volume), not 0.25"
echo "  the volume reported: $(controls volume)"
[ "$(controls status)" = Playing ] || fail "the song stopped with quiet hours"
grep -q '^volume/quietHours=true$' "$XDG_CONFIG_HOME/platterix/platterix.conf" ||
  fail "quiet hours are not in the configuration"
shot
echo "venue flow: passed"
