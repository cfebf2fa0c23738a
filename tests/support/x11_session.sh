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

# A window's client area on the screen: "X Y WIDTH HEIGHT" (xdotool's own geometry is off by
# the title bar under a reparenting window manager).
client_area() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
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
