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
  "$probe" window Password 20 >/dev/null || fail "Minimize did not ask for the password"
  "$probe" held "$screen" "${monitor[@]}" 5 >/dev/null || true
}

# Leaves the prompt closed (with an empty entry: a wrong one would make the next wait longer).
close_prompt() {
  "$probe" window Password 0 >/dev/null || return 0
  xdotool key ctrl+a BackSpace Escape
  "$probe" no-window Password 20 || fail "the prompt did not close"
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

# The coin board of the venue: input 1 sends the key c (1 credit), input 2 the key 5 (2
# credits; a digit, which the password prompt must take as a coin, not as typing).
coin_config_keys="credits/coin1Key=67 credits/coin2Key=53"  # Qt's codes of c and 5

# venue_config IDLE_SECONDS SONG_PRICE: the program's configuration (in this test's home) with
# credits on, the coin board's keys, SONG_PRICE credits a song, and attract mode after
# IDLE_SECONDS without a touch (0: never).
venue_config() {
  mkdir -p "$XDG_CONFIG_HOME/platterix"
  # shellcheck disable=SC2086
  printf '%s\n' credits/enabled=true credits/coin1=1 credits/coin2=2 $coin_config_keys \
    "credits/songPrice=$2" "attract/idleSeconds=$1" >"$XDG_CONFIG_HOME/platterix/platterix.conf"
}

# credit_record FIELD: from the balance file the program writes on every change, `balance`
# (the guests' credits) or `coins` (the coins counted on all inputs); 0 before the first coin.
credit_record() {
  python3 - "$XDG_DATA_HOME/platterix/credits.json" "$1" <<'PY'
import json, sys
try:
    record = json.load(open(sys.argv[1]))
except FileNotFoundError:
    record = {"balance": 0, "counters": {"coins": [0]}}
print(record["balance"] if sys.argv[2] == "balance" else sum(record["counters"]["coins"]))
PY
}

credit_record_is() {
  [ "$(credit_record "$1")" = "$2" ]
}

# The program's log says when attract mode begins and ends with these logging rules.
attract_logging="platterix.attract.debug=true"

# How often the program's log ($log) says attract mode began ("begins") or ended ("ends").
attract_count() {
  grep -c "Attract mode $1" "$log" || true
}

# attract_since WHAT COUNT: the log says WHAT ("begins", "ends") more often than COUNT times.
attract_since() {
  [ "$(attract_count "$1")" -gt "$2" ]
}

# wall_sum: a checksum of what the album wall shows now (the caption beside it crawls).
wall_sum() {
  local left top right bottom
  read -r left top < <(sp 12 50)
  read -r right bottom < <(sp 680 940)
  import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" rgb:- 2>/dev/null | cksum
}

# settled_wall_sum: wall_sum once the wall has stopped changing (two looks 0.2 s apart the
# same), or after 3 s.
settled_wall_sum() {
  local before now end=$((SECONDS + 3))
  now=$(wall_sum)
  while :; do
    before=$now
    sleep 0.2
    now=$(wall_sum)
    [ "$now" != "$before" ] && [ $SECONDS -lt $end ] || break
  done
  echo "$now"
}

wall_sum_is() {
  [ "$(wall_sum)" = "$1" ]
}
