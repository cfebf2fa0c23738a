#!/usr/bin/env bash
# A monkey visitor at the locked jukebox screen: the installed program under Xvfb and openbox,
# on two monitors, in the simulator mode with a long password. For about a minute it clicks,
# drags (with and without modifier keys), turns the wheel and presses keys, half of the time
# anywhere on the display and half of the time near one of the screen's controls, at random
# from a fixed seed, so that a run can be made again. Every few seconds
# the probe (lock-probe, $LOCK_PROBE) looks whether the lock still stands (the screen or its
# prompt in front, the keyboard and the pointer held, the second monitor covered) and whether
# the program still answers. Credits are on and two of its keys (c and 5) are the coin board's:
# every coin it presses must be counted, once. Twice it steps away until attract mode begins,
# and its next act must end it.
#
#   run-monkey.sh INSTALL_PREFIX OUTPUT_FOLDER
#
# MONKEY_SEED (default 25) and MONKEY_SECONDS (default 60) change the run. Prints the counts
# and fails on any escape, crash or hang.
set -euo pipefail

seed=${MONKEY_SEED:-25}
duration=${MONKEY_SECONDS:-60}
here=$(dirname "$(realpath "$0")")
# shellcheck source=../support/x11_session.sh
source "$here/../support/x11_session.sh"
# shellcheck source=locked_screen.sh
source "$here/locked_screen.sh"
locked_test_begin monkey "$@"
# Ten digits: no monkey types them in a minute.
make_jukebox "$work/c" 8605213947
# A song costs more credits than a minute of coins brings: nothing is ever chosen, so that
# attract mode may begin whenever the monkey steps away.
venue_config 5 99

# Two monitors side by side.
width=2048
height=768
start_display ${width}x${height}
xrandr --setmonitor LEFT 1024/270x768/203+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1024/270x768/203+1024+0 none >/dev/null
monitor=(0 0 1024 768)
bare=("1024 0 1024 768")
log="$out/program.log"
QT_LOGGING_RULES=$attract_logging PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$program" >"$log" 2>&1 &
app=$!
pids+=($app)
player=$("$probe" window 'Platterix *' 15) || fail "no collection-manager window"
read -r px py pw ph < <(client_area "$player")
xdotool mousemove $((px + pw / 2)) $((py + 24 + (ph - 24) / 10)) click 1  # RELOAD
screen=$("$probe" window 800x600 10) || fail "RELOAD did not bring the screen forward"
lock_stands >/dev/null || fail "the screen is not locked after RELOAD: $(lock_stands)"

keys=(a b z 0 1 5 9 Return KP_Enter Escape Tab space BackSpace Delete Insert Home End Prior Next
      Up Down Left Right F1 F2 F4 F5 F10 F11 F12 Menu Super_L Super_R Hyper_L Alt_L Print
      alt+Tab alt+shift+Tab alt+F4 alt+F2 alt+space alt+Escape ctrl+Escape ctrl+alt+Left
      ctrl+alt+Right ctrl+alt+Up ctrl+alt+Down ctrl+alt+Delete ctrl+alt+t ctrl+q ctrl+w ctrl+m
      ctrl+s ctrl+o ctrl+a ctrl+c ctrl+v shift+F10 super+d super+e super+Tab alt+m alt+c alt+h)
modifiers=("" alt ctrl shift super alt+ctrl alt+shift)
# Where visitors mostly click, in thousandths of the screen's monitor: the covers, the page
# bar (its buttons, thumb and trough), the song list and its scroll bar, Back, Minimize, the
# logo, and the middle, where the password prompt shows.
spots=("121 195" "346 195" "571 195" "121 495" "346 495" "571 495" "121 795" "346 795"
       "571 795" "24 968" "191 968" "503 968" "666 968" "841 260" "841 700" "982 560"
       "841 968" "974 25" "491 22" "500 500" "450 450" "550 450" "500 560")

# r: a random number below $1, from the seeded sequence (in this shell: a subshell would
# draw from a copy of it).
r=0
pick() { r=$((RANDOM % $1)); }

# with MODIFIERS COMMAND...: xdotool's words for holding MODIFIERS around COMMAND.
with() {
  local modifiers=$1
  shift
  if [ -z "$modifiers" ]; then echo "$*"; return; fi
  echo "keydown $modifiers $* keyup $modifiers"
}

# words: one random act of the monkey, as the words of one xdotool call.
act() {
  local x y button modifier held="" dx dy text="" chars=abcxyz0123456789 i
  pick 2
  if [ $r = 0 ]; then
    pick $width; x=$r
    pick $height; y=$r
  else
    pick ${#spots[@]}
    read -r x y <<<"${spots[$r]}"
    pick 31; x=$((monitor[0] + monitor[2] * x / 1000 + r - 15))
    pick 31; y=$((monitor[1] + monitor[3] * y / 1000 + r - 15))
  fi
  pick 3; button=$((1 + r))
  pick ${#modifiers[@]}; modifier=${modifiers[$r]}
  pick 10
  case $r in
    0 | 1 | 2)
      pick 4; [ $r = 0 ] && held=$modifier
      words="mousemove $x $y $(with "$held" click "$button")"
      ;;
    3) words="mousemove $x $y click --repeat 2 1" ;;
    4 | 5)
      pick 600; dx=$((r - 300))
      pick 400; dy=$((r - 200))
      words="mousemove $x $y $(with "$modifier" mousedown "$button" mousemove_relative -- $dx $dy mouseup "$button")"
      ;;
    6)
      pick 4; local clicks=$((1 + r))
      pick 4; words="mousemove $x $y $(with "$modifier" click --repeat $clicks $((4 + r)))"
      ;;
    7 | 8)
      pick ${#keys[@]}; words="key ${keys[$r]}"
      if [ "${keys[$r]}" = 5 ]; then coins=$((coins + 1)); fi
      ;;
    9)
      for i in 1 2 3; do pick ${#chars}; text+=${chars:r:1}; done
      # Keys a coin board could send: no two presses of a key closer than it would.
      words="type --delay 40 $text"
      text=${text//[!c5]/}
      coins=$((coins + ${#text}))
      ;;
  esac
}

RANDOM=$seed
acts=0
looks=0
escapes=0
hangs=0
crashes=0
faults=0
coins=0
next_look=$((SECONDS + 3))
end=$((SECONDS + duration))
# When the monkey steps away, and whether attract mode began since it did.
away=($((SECONDS + duration / 3)) $((SECONDS + duration * 2 / 3)))
attract_began=""
fault() {
  faults=$((faults + 1))
  echo "  $*"
}
echo "monkey: seed $seed, $duration s on two monitors"
while [ $SECONDS -lt $end ]; do
  if [ ${#away[@]} -gt 0 ] && [ $SECONDS -ge "${away[0]}" ]; then
    away=("${away[@]:1}")
    ended=$(attract_count ends)
    if wait_until 15 attract_since begins "$(attract_count begins)"; then
      attract_began=$ended
    else
      fault "attract mode did not begin after act $acts"
    fi
  fi
  act
  # Whatever the act left pressed is let go in the same call; xdotool's `type` takes all its
  # call's further words as text (and leaves nothing pressed).
  # shellcheck disable=SC2086
  if [[ $words == type* ]]; then
    xdotool $words >/dev/null 2>&1 || true
  else
    xdotool $words keyup alt ctrl shift super >/dev/null 2>&1 || true
  fi
  acts=$((acts + 1))
  if ! program_lives; then
    crashes=1
    echo "  CRASH after act $acts ($words)"
    break
  fi
  if [ -n "$attract_began" ]; then
    wait_until 3 attract_since ends "$attract_began" ||
      fault "attract mode did not end at act $acts ($words)"
    attract_began=""
    next_look=$SECONDS  # and whether the lock stands, at once
  fi
  [ $SECONDS -ge $next_look ] || continue
  looks=$((looks + 1))
  next_look=$((SECONDS + 3))
  if why=$(lock_stands); then continue; fi
  if [ "$why" = "the program does not answer" ]; then
    hangs=$((hangs + 1))
  else
    escapes=$((escapes + 1))
  fi
  echo "  after act $acts ($words): $why"
  import -window root "$out/monkey-$looks.png" 2>/dev/null || true
  # Back to a known state, so that the run goes on.
  wmctrl -i -a "$screen" 2>/dev/null || true
done
lock_stands >/dev/null || { why=$(lock_stands) || true; echo "  at the end: $why"; escapes=$((escapes + 1)); }
import -window root "$out/monkey.png" 2>/dev/null || true
if [ $crashes = 0 ] && ! wait_until 3 credit_record_is coins $coins; then
  fault "$coins coins pressed, $(credit_record coins) counted"
fi

echo "monkey: $acts acts, $looks looks, $coins coins, $escapes escapes, $crashes crashes, $hangs hangs," \
  "$faults faults of coins or attract mode (seed $seed)"
[ $((escapes + crashes + hangs + faults)) = 0 ] || fail "the monkey got out or the program failed (seed $seed)"
