#!/usr/bin/env bash
# A stranger's stick, as the jukebox meets it: a folder made now of picture bombs of every
# format the toolkit reads, songs with huge and lying tags, FIFOs, links out of the folder and
# into /dev and /, names that are not UTF-8 or hold line ends, unreadable files. The program
# runs RELOAD over it, turns pages, makes playlists in it and exits, under Xvfb with openbox,
# and is held to the bounds of docs/SECURITY.md:
#  - peak memory (VmHWM) under 300 MB;
#  - the screen answering within 250 ms throughout: a probe asks the program's local socket
#    every 100 ms (the answer comes from its event loop, so a busy screen thread answers late),
#    and takes each answer's time less the time the machine's load kept the screen's thread,
#    the X server and the probe waiting for a processor (their run-queue waits in
#    /proc/.../schedstat) and the screen's thread waiting for the disk (its state, looked at
#    every 2 ms), never less than the time the screen's thread ran: so other work on a shared
#    machine does not count, while a screen thread that computes or blocks on anything else
#    does; every answer, the load counted, within 2 s; an idle responder is asked beside it,
#    and its own worst answer (what the load added all the same) is allowed on top of 250 ms;
#  - exit, while a large cover is being decoded, under 1 s (or, on a loaded machine, under
#    twice an exit with nothing to decode, measured in the same run);
#  - nothing written outside the folder, nothing of the operator's lost.
#
#   run-hostile.sh PLATTERIX HOSTILE_CORPUS OUTPUT_FOLDER
set -euo pipefail
program=$(realpath "$1")
helper=$(realpath "$2")
out=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
# shellcheck source=../support/x11_session.sh
source "$here/../support/x11_session.sh"
x_test_begin hostile "$out"

# ---- The corpus -------------------------------------------------------------------------
c=$work/c
stick=$c/stick
outside=$work/outside
mkdir -p "$stick" "$outside/album" "$work/run" "$work/config/platterix" "$work/pictures" "$work/songs"
chmod 700 "$work/run"
sox -n -r 22050 -c 1 "$work/tone.mp3" synth 2 sine 440 2>/dev/null || fail "sox made no song"
"$helper" pictures "$work/pictures" || fail "the picture bombs could not be made"
"$helper" songs "$work/songs" "$work/tone.mp3" || fail "the songs could not be made"
cp "$work/tone.mp3" "$outside/album/outside.mp3"

albums=()
# album NAME: a playlist of one playable song in its own folder under the stick.
album() {
  local folder=$stick/$1
  mkdir -p "$folder"
  cp "$work/tone.mp3" "$folder/song.mp3"
  printf 'song.mp3\r\n' >"$folder/list.m3u"
  albums+=("$1")
}
# Picture bombs beside the playlist (list.jpg) and as the folder's picture (folder.png).
for bomb in "$work"/pictures/bomb-*; do
  name=$(basename "$bomb")
  album "$name-beside"
  cp "$bomb" "$stick/$name-beside/list.jpg"
  album "$name-folder"
  cp "$bomb" "$stick/$name-folder/folder.png"
done
# Songs whose tags carry the bombs, lie, or hold a picture of 100 MB.
for song in "$work"/songs/*.mp3; do
  name=$(basename "$song" .mp3)
  album "tags-$name"
  cp --sparse=always "$song" "$stick/tags-$name/song.mp3"
done
# Large covers that are decoded, slowly, on the first page (the list sorts by folder).
for i in 1 2 3 4 5 6; do
  album "aa-large-$i"
  ln "$work/pictures/cover-large-5000" "$stick/aa-large-$i/list.jpg"
done
# Real covers of every kind.
for cover in "$work"/pictures/cover-*; do
  name=$(basename "$cover")
  album "$name"
  cp "$cover" "$stick/$name/list.jpg"
done
# Special files where pictures, songs and playlists are looked for.
album special
mkfifo "$stick/special/list.jpg" "$stick/special/folder.png" "$stick/special/fifo.m3u" "$stick/special/fifo.mp3"
ln -s /dev/zero "$stick/special/cover.jpg"
ln -s /dev/urandom "$stick/special/zero.mp3"
printf 'fifo.mp3\r\nzero.mp3\r\n/dev/zero\r\n/proc/self/mem\r\n' >>"$stick/special/list.m3u"
# Links out of the stick, to a folder with songs and to the whole system.
ln -s "$outside" "$stick/out"
ln -s / "$stick/root"
# Names that are not UTF-8, or that hold a line end.
album "latin-$(printf 'caf\xe9')"
album "$(printf 'new\nline')"
mkdir -p "$stick/loose/$(printf 'bad\xff\xfename')" "$stick/loose/$(printf 'two\nlines')"
cp "$work/tone.mp3" "$stick/loose/$(printf 'bad\xff\xfename')/a.mp3"
cp "$work/tone.mp3" "$stick/loose/$(printf 'two\nlines')/b.mp3"
cp "$work/tone.mp3" "$stick/loose/$(printf 'two\nlines')/$(printf 'c\x1b[31m.mp3')"
# Folders deeper than any album is kept.
deep=$stick/loose
for i in $(seq 1 40); do deep=$deep/d$i; done
mkdir -p "$deep"
cp "$work/tone.mp3" "$deep/deep.mp3"
# An unreadable playlist and song (the superuser reads them all the same).
album unreadable
chmod 000 "$stick/unreadable/list.m3u" "$stick/unreadable/song.mp3"

# The operator's own files: the jukebox list in the settings (the mini-player mode: nothing
# locks) and the program's configuration, with a line that is not UTF-8.
{
  printf '[Songs]\r\r\n'
  for name in "${albums[@]}"; do
    printf '%-*s*%s\r\r\n' 81 "list.m3u" "c:\\stick\\$name\\"
  done
  printf '[Password]\r\r\rOff\r\r\n[Mode]\rOff\r\r\n'
} >"$c/Platterix.ini"
config=$work/config/platterix/platterix.conf
printf 'sound/output=auto\nlabel=Caf\xe9\n' >"$config"
cp "$config" "$work/config-before"
find "$outside" -printf '%p %s %T@\n' | sort >"$work/outside-before"
echo "corpus: ${#albums[@]} albums"

# ---- The program ------------------------------------------------------------------------
export PLATTERIX_DRIVES="c=$c" PLATTERIX_AUDIO=null XDG_CONFIG_HOME=$work/config \
  XDG_RUNTIME_DIR=$work/run XDG_CACHE_HOME=$work/cache
start_display 1024x768

start_program() {
  "$program" >>"$out/program.log" 2>&1 &
  app=$!
  pids+=("$app")
  player=$(find_window 30 '^Platterix [0-9][0-9.]*$') || fail "no collection-manager window"
  socket=$(ls "$work/run"/platterix-*.socket 2>/dev/null | head -1)
  [ -S "$socket" ] || fail "the program's socket is not in its private runtime folder"
}
# Closes the Player window as a person does and waits for the program to end: its time in ms.
exit_program() {
  local started=$(date +%s%N)
  wmctrl -i -c "$player"
  local end=$((SECONDS + 30))
  while kill -0 "$app" 2>/dev/null; do
    [ $SECONDS -lt $end ] || fail "the program did not end"
    sleep 0.02
  done
  wait "$app" 2>/dev/null || true
  echo $((($(date +%s%N) - started) / 1000000))
}

# An exit with nothing under way, to compare with.
start_program
settled_shot "$out/00-started.png"
idle_exit=$(exit_program)

"$helper" echo "$work/echo.socket" &
echo_pid=$!
pids+=("$echo_pid")
wait_until 10 test -S "$work/echo.socket" || fail "no idle responder"
start_program
"$helper" probe "$work/stop-probe" "$out/probe" "${pids[0]}" "$app:$socket" "$echo_pid:$work/echo.socket" &
probe=$!
pids+=("$probe")

read -r px py pw ph < <(client_area "$player")
inner=$((ph - 24))
at() { echo $((px + pw * $1 / 1000)) $((py + 24 + inner * $2 / 1000)); }
step() { echo "  - $1 ($SECONDS s)"; }

step "reload"
click $(at 500 100)
find_window 60 '^800x600$' >/dev/null || fail "the jukebox screen did not come forward"
settled_shot "$out/01-reload.png"
sp() { echo $((1024 * $1 / 1000)) $((768 * $2 / 1000)); }
step "turn the pages"
# Each turn waits for the page to change (the pages hold different Albums).
turn_page() {
  local before
  before=$(screen_sum)
  click "$@"
  changed_since "$before" 10 || fail "the page did not turn"
}
for turn in $(seq 1 5); do turn_page $(sp 671 968); done
settled_shot "$out/02-pages.png"
for turn in $(seq 1 5); do turn_page $(sp 329 968); done
step "put the screen away"
click $(sp 974 25)
no_window 10 '^800x600$' || fail "the jukebox screen did not go away"

step "make playlists in the stick"
xdotool windowactivate --sync "$player" >/dev/null 2>&1 || true
menu_before=$(screen_sum)
xdotool key alt+c
changed_since "$menu_before" 10 || fail "Alt+C opened no menu"
xdotool key p
dialog=$(find_window 10 '^Make Playlists$') || fail "no folder dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool type --delay 20 "$stick"
xdotool key Return
# The playlist of the one folder without one is made; the summary asks whether to add it: no.
wait_until 60 sh -c "find '$stick' -newer '$work/outside-before' -name '*.m3u' | grep -q ." ||
  fail "Make Playlists made no playlist in the stick"
summary=$(find_window 30 '^Make Playlists$') || fail "no summary"
xdotool windowactivate --sync "$summary" >/dev/null 2>&1 || true
settled_shot "$out/03-make-playlists.png"
xdotool key Escape
no_window 10 '^Make Playlists$' || fail "the summary did not close"
touch "$work/stop-probe"
wait "$probe" || fail "the probe failed"
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$app/status")

step "reload again and leave while the large covers are decoded"
xdotool windowactivate --sync "$player" >/dev/null 2>&1 || true
click $(at 500 100)
find_window 60 '^800x600$' >/dev/null || fail "the jukebox screen did not come forward"
leaving=$(exit_program)

# ---- The bounds -------------------------------------------------------------------------
read -r worst worst_wall probes failures < <(sed -n 1p "$out/probe")
read -r idle_worst idle_wall _ _ < <(sed -n 2p "$out/probe")
echo "answers: worst ${worst} ms (${worst_wall} ms with the machine's load) of $probes," \
  "$failures failed; idle responder's worst ${idle_worst} ms (${idle_wall} ms)"
echo "exit: ${leaving} ms while decoding, ${idle_exit} ms idle; peak memory $((peak_kb / 1024)) MB"
[ "$peak_kb" -lt $((300 * 1024)) ] || fail "the program took $((peak_kb / 1024)) MB"
[ "$failures" -eq 0 ] || fail "$failures of $probes probes got no answer"
[ "$probes" -ge 20 ] || fail "only $probes probes"
# What the machine's load adds beyond the run-queue waits taken off (lock hand-overs between
# threads that wait for a processor) shows in the idle responder too: it is allowed on top.
[ "$worst" -lt $((250 + idle_worst)) ] ||
  fail "the screen did not answer for ${worst} ms (the idle responder's worst: ${idle_worst} ms)"
[ "$worst_wall" -lt 2000 ] || fail "the screen did not answer for ${worst_wall} ms, the load counted"
[ "$leaving" -lt 1000 ] || [ "$leaving" -lt $((2 * idle_exit)) ] ||
  fail "leaving took ${leaving} ms (idle: ${idle_exit} ms)"

# Nothing outside the stick was written, and nothing of the operator's was lost.
find "$outside" -printf '%p %s %T@\n' | sort >"$work/outside-after"
diff "$work/outside-before" "$work/outside-after" || fail "something outside the stick changed"
[ -z "$(find "$work" -newer "$work/outside-before" -name '*.m3u' -not -path "$stick/*" | head -1)" ] ||
  fail "a playlist was made outside the stick"
grep -qa "$(printf 'label=Caf\xe9')" "$config" || fail "the configuration lost its line"
grep -q '^sound/output=auto$' "$config" || fail "the configuration lost its sound output"
entries=$(tr '\r' '\n' <"$c/Platterix.ini" | grep -c '^list\.m3u ' || true)
[ "$entries" -ge $((${#albums[@]} - 2)) ] || fail "the jukebox list lost entries ($entries of ${#albums[@]})"
echo "hostile: passed"
