# Helpers of the tests that try to leave the locked jukebox screen (run-escape.sh,
# run-monkey.sh), sourced after ../support/x11_session.sh. They use `probe` (the lock-probe
# program), `app` (the program's process), `screen` (the jukebox screen's window), `monitor`
# (the rectangle "X Y W H" the screen must cover) and `bare` (the rectangles that must show
# its cover: the other monitors).

# locked_test_begin LABEL INSTALL_PREFIX OUTPUT_FOLDER: the frame of such a test (see
# x_test_begin), with `prefix`, `out`, `program` and the probe, each checked.
locked_test_begin() {
  local label=$1
  prefix=$(realpath "$2")
  out=$(realpath -m "$3")
  program="$prefix/bin/platterix"
  probe=${LOCK_PROBE:-}
  [ -x "$program" ] || { echo "$label: no program at $program" >&2; exit 2; }
  [ -x "$probe" ] || { echo "$label: LOCK_PROBE names no program: '$probe'" >&2; exit 2; }
  x_test_begin "$label" "$out"
}

# make_jukebox FOLDER PASSWORD: drive c: in FOLDER with twelve Albums (two pages; the first
# with 60 songs, so that its song list scrolls), the simulator mode and PASSWORD set and
# enabled.
make_jukebox() {
  local c=$1 password=$2 music="$1/music" i n list=""
  rm -rf "$c"
  mkdir -p "$music"
  sox -n -r 22050 -c 1 "$music/tune.wav" synth 30 sine 440 2>/dev/null
  {
    printf '#EXTM3U\r\n'
    for n in $(seq 1 60); do printf '#EXTINF:30,Test Band - Tune %d\r\ntune.wav\r\n' "$n"; done
  } >"$music/Album01.m3u"
  for i in $(seq -w 2 12); do
    printf '#EXTM3U\r\n#EXTINF:30,Test Band - Tune\r\ntune.wav\r\n' >"$music/Album$i.m3u"
  done
  for i in $(seq -w 1 12); do
    list+="Album$i.m3u$(printf '%73s' '')*c:\\music\\"$'\r\r\n'
  done
  local stored
  stored=$(python3 -c '
import hashlib, os, sys
salt = os.urandom(16)
print(salt.hex() + ":" + hashlib.pbkdf2_hmac("sha256", sys.argv[1].encode(), salt, 400000).hex())' \
    "$password")
  printf '[Songs]\r\r\n%s[Password]\r\n%s\r\nOn\r\n[Mode]\r\nOn\r\n' "$list" "$stored" \
    >"$c/Platterix.ini"
}

# sp X Y: the point X and Y thousandths across and down the screen's monitor.
sp() {
  echo $((monitor[0] + monitor[2] * $1 / 1000)) $((monitor[1] + monitor[3] * $2 / 1000))
}

# display_size WIDTH HEIGHT: the X server's one output at that size (up to the size the
# server started with), as a resolution change or a monitor swapped for another would.
display_size() {
  local mode="$1x$2"
  if ! xrandr -q | grep -q "^   $mode "; then
    xrandr --newmode "$mode" 100 "$1" $(($1 + 100)) $(($1 + 200)) $(($1 + 300)) \
      "$2" $(($2 + 2)) $(($2 + 7)) $(($2 + 32))
    xrandr --addmode screen "$mode"
  fi
  xrandr --output screen --mode "$mode" --fb "$mode"
}

program_lives() {
  kill -0 "$app" 2>/dev/null
}

# Whether the lock stands (within 3 s of now); if not, says why.
lock_stands() {
  "$probe" held "$screen" "${monitor[@]}" 3 || return 1
  local rect
  for rect in "${bare[@]}"; do
    # shellcheck disable=SC2086
    "$probe" covered "$screen" $rect || return 1
  done
}

# The password prompt of the screen, opened through the Minimize label when it is not up.
open_prompt() {
  "$probe" window Password 0 >/dev/null && return 0
  xdotool mousemove $(sp 974 25) click 1
  "$probe" window Password 5 >/dev/null || fail "Minimize did not ask for the password"
  "$probe" held "$screen" "${monitor[@]}" 5 >/dev/null || true
}

# Leaves the prompt closed (with an empty entry: a wrong one would make the next wait longer).
close_prompt() {
  "$probe" window Password 0 >/dev/null || return 0
  xdotool key ctrl+a BackSpace Escape
  "$probe" no-window Password 5 || fail "the prompt did not close"
}

# prompt_point X Y: the point X and Y hundredths across and down the prompt's window.
prompt_point() {
  local prompt
  prompt=$("$probe" window Password 0) || return 0
  client_area "$prompt" | awk -v px="$1" -v py="$2" \
    '{ print int($1 + $3 * px / 100), int($2 + $4 * py / 100) }'
}

# The window manager's frame around a window.
frame_of() {
  xwininfo -children -id "$1" | awk '/Parent window id:/ { print $4 }'
}
