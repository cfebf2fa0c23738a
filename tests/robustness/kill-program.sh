#!/usr/bin/env bash
# The program's side of scripts/kill-test (see there): kills platterix with SIGKILL while it
# switches modes, ROUNDS times, and checks the settings file after every kill.
set -euo pipefail
cd "$(dirname "$0")/../.."

rounds=${1:-40}
if ! [[ $rounds =~ ^[0-9]+$ ]] || [ "$rounds" -lt 1 ]; then
  echo "usage: scripts/kill-test --program [ROUNDS]" >&2
  exit 2
fi
program=${PLATTERIX_PROGRAM:-}
writer=${PLATTERIX_SETTINGS_WRITER:-}
if [ -z "$program" ] || [ -z "$writer" ]; then
  scripts/install-deps
  cmake --preset release >/dev/null
  cmake --build --preset release --target platterix settings_write_loop >/dev/null
  program=${program:-build/release/src/platterix}
  writer=${writer:-build/release/tests/robustness/settings_write_loop}
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
export PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null XDG_DATA_HOME="$work/data"
mkdir -p "$work/c"
settings=$work/c/Platterix.ini

fail() {
  echo "kill-test: $*" >&2
  exit 1
}
# shellcheck source=../support/x11_session.sh
source tests/support/x11_session.sh
start_display 1024x768

# A jukebox list of 40 playlists with a lock password, so that every write has some length.
"$writer" write 40 >/dev/null

# Starts the program and waits for its collection-manager window, which it activates.
start() {
  "$program" >/dev/null 2>&1 &
  app=$!
  local end=$((SECONDS + 30))
  until player=$(xdotool search --onlyvisible --name '^Platterix [0-9][0-9.]*$' 2>/dev/null | head -1) &&
    [ -n "$player" ]; do
    if [ $SECONDS -ge $end ]; then
      echo "kill-test: the collection-manager window did not come up" >&2
      exit 1
    fi
    sleep 0.1
  done
  xdotool windowactivate --sync "$player" >/dev/null 2>&1 || true
}
# Presses a mode's key until the file shows that mode.
switch_to() {
  local key=$1 value=$2 end=$((SECONDS + 10))
  until tr '\r' '\n' <"$settings" | grep -A1 '^\[Mode\]$' | tail -1 | grep -qx "$value"; do
    if [ $SECONDS -ge $end ]; then
      echo "kill-test: $key did not write the mode $value" >&2
      exit 1
    fi
    xdotool key "$key"
    sleep 0.3
  done
}

# The two files the program writes: one per mode.
start
switch_to ctrl+m Off
cp "$settings" "$work/mini-player"
switch_to ctrl+s On
cp "$settings" "$work/simulator"
kill -KILL "$app"
wait "$app" 2>/dev/null || true
cmp -s "$work/mini-player" "$work/simulator" && { echo "kill-test: both modes wrote the same file" >&2; exit 1; }

changed=0
for ((round = 1; round <= rounds; round++)); do
  start
  before=$(cksum <"$settings")
  # Both keys over and over, from a background loop, until the kill 0.2 to 2.2 s later.
  (while :; do xdotool key ctrl+m ctrl+s >/dev/null 2>&1 || exit 0; done) &
  keys=$!
  sleep "$((RANDOM % 3)).$((RANDOM % 10))"
  kill -KILL "$app"
  wait "$app" 2>/dev/null || true
  kill "$keys" 2>/dev/null || true
  wait "$keys" 2>/dev/null || true
  if ! cmp -s "$settings" "$work/mini-player" && ! cmp -s "$settings" "$work/simulator"; then
    cp "$settings" "/tmp/platterix-kill-test-round-$round.ini" 2>/dev/null || true
    echo "kill-test: after kill $round the settings file is not whole" \
      "(kept as /tmp/platterix-kill-test-round-$round.ini)" >&2
    exit 1
  fi
  [ "$(cksum <"$settings")" = "$before" ] || changed=$((changed + 1))
done

left=$(find "$work/c" -maxdepth 1 -name '.Platterix.ini.*' | wc -l)
echo "kill-test --program: $rounds kills of platterix while it switched modes; the file was" \
  "one of the two whole files after each; in $changed rounds it differed from the file before the round;" \
  "$left temporary file(s) left by the interrupted writes"
