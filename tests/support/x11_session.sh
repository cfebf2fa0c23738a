# Helpers for scripts that drive the real program on a real X server (Xvfb with openbox)
# through xdotool: the end-to-end, escape, kiosk session and settings kill tests and the
# screenshots. They set `pids` (an array of processes to end) and `fail` (reports a failure and
# exits) themselves or through x_test_begin.

# x_test_begin LABEL OUTPUT_FOLDER: the frame of such a test: OUTPUT_FOLDER for its pictures
# (emptied of earlier ones), a temporary folder `work`, the processes `pids` ended on exit, and
# `fail`, which says what failed, leaves a picture of the screen and exits.
x_test_begin() {
  x_test_label=$1
  x_test_out=$2
  mkdir -p "$x_test_out"
  rm -f "$x_test_out"/*.png
  work=$(mktemp -d)
  own_home "$work/home"
  pids=()
  trap x_test_end EXIT
  fail() {
    echo "$x_test_label FAILED: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$x_test_out/failed.png" 2>/dev/null || true
    exit 1
  }
}
x_test_end() {
  end_processes
  rm -rf "$work"
}

# own_home FOLDER: the programs this script starts keep their files in FOLDER, not in the real
# home: configuration, cache, data (the play history), the single-instance lock and socket,
# the window manager's state.
# Tests that run side by side thus never share a file.
own_home() {
  mkdir -p "$1/.config" "$1/.cache" "$1/.local/share" "$1/.runtime"
  chmod 700 "$1/.runtime"
  export HOME=$1 XDG_CONFIG_HOME=$1/.config XDG_CACHE_HOME=$1/.cache XDG_DATA_HOME=$1/.local/share \
    XDG_RUNTIME_DIR=$1/.runtime
}

# end_processes: ends every process in `pids` (the program, the window manager, the X server)
# and forgets them, so that a script can start a fresh display for its next round.
end_processes() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}

# wait_until SECONDS COMMAND...: retries until the command succeeds.
wait_until() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

# find_window SECONDS NAME_PATTERN: prints the id of a visible window whose name matches the
# pattern, waiting up to SECONDS for one to appear. With more than one argument after SECONDS
# they are xdotool's search arguments themselves (`find_window 5 --name '·'` finds hidden
# windows too). xdotool's search stops with an X error (BadWindow) when a window it looks at
# goes away meanwhile (the splash closing, a menu folding), so a search that ended in an X
# error is simply made again.
find_window() {
  local end=$((SECONDS + $1)) found
  shift
  while :; do
    if found=$(search_windows "$@") && [ -n "$found" ]; then
      echo "${found%%$'\n'*}"
      return 0
    fi
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# no_window SECONDS NAME_PATTERN: waits up to SECONDS until no visible window's name matches
# (arguments as for find_window).
no_window() {
  local end=$((SECONDS + $1)) found
  shift
  while :; do
    if found=$(search_windows "$@") && [ -z "$found" ]; then return 0; fi
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# search_windows NAME_PATTERN (or xdotool search arguments): the ids of the matching windows,
# one a line, nothing when none matches; fails only when the search itself failed (an X error).
search_windows() {
  local errors status=0 found
  [ $# -gt 1 ] || set -- --onlyvisible --name "$1"
  errors=$(mktemp)
  found=$(xdotool search "$@" 2>"$errors") || status=$?
  if grep -q 'X Error' "$errors"; then
    rm -f "$errors"
    return 1
  fi
  rm -f "$errors"
  # xdotool says 1 when nothing matched.
  [ "$status" -le 1 ] || return 1
  printf '%s' "$found"
}

# A window's client area on the screen: "X Y WIDTH HEIGHT" (xdotool's own geometry is off by
# the title bar under a reparenting window manager).
client_area() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# screen_sum: a checksum of what the display shows now.
screen_sum() { import -window root rgb:- 2>/dev/null | cksum; }

# settled_shot FILE [SECONDS]: a picture of the display once it has stopped changing (two
# looks 0.2 s apart show the same), waiting up to SECONDS (default 5); a display still
# changing by then (a crawling caption) is taken as it is.
settled_shot() {
  local end=$((SECONDS + ${2:-5})) before now
  before=$(screen_sum)
  while :; do
    sleep 0.2
    now=$(screen_sum)
    [ "$now" != "$before" ] && [ $SECONDS -lt $end ] || break
    before=$now
  done
  import -window root "$1"
}

# changed_since SUM [SECONDS]: waits up to SECONDS (default 5) until the display shows something
# other than it did when screen_sum gave SUM.
changed_since() {
  wait_until "${2:-5}" sh -c '[ "$(import -window root rgb:- 2>/dev/null | cksum)" != "$0" ]' "$1"
}

click() {
  xdotool mousemove "$1" "$2"
  sleep 0.15
  xdotool click 1
  sleep 0.3
}

# start_x_server WIDTHxHEIGHT: a fresh X server on a free display, with no window manager;
# exports DISPLAY.
start_x_server() {
  # Xvfb picks a free display itself and tells its number.
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  local number=""
  read -r -t 10 -u "$display_fd" number || fail "Xvfb did not start"
  exec {display_fd}<&-
  export DISPLAY=":$number"
  wait_until 10 xdpyinfo || fail "Xvfb did not answer"
}

# A window manager runs on the display.
window_manager_runs() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

# The window manager started as process $1 is up, or that process is gone.
window_manager_up_or_gone() {
  window_manager_runs || ! kill -0 "$1" 2>/dev/null
}

# start_display WIDTHxHEIGHT [OPENBOX_CONFIG]: a fresh X server on a free display, with openbox
# managing it; exports DISPLAY. A loaded machine can take a while to start the window manager,
# and now and then one does not come up at all: one that died or hung is started again (three
# tries), and what it said goes with the failure.
start_display() {
  start_x_server "$1"
  local config=${2:-} try wm log
  log=$(mktemp)
  for try in 1 2 3; do
    if [ -n "$config" ]; then
      openbox --config-file "$config" >"$log" 2>&1 &
    else
      openbox >"$log" 2>&1 &
    fi
    wm=$!
    pids+=($wm)
    if wait_until 30 window_manager_up_or_gone "$wm" && window_manager_runs; then
      rm -f "$log"
      sleep 0.5
      return 0
    fi
    echo "openbox did not come up (try $try): $(tail -n 3 "$log" | tr '\n' ' ')" >&2
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
  done
  rm -f "$log"
  fail "openbox did not start"
}
