#!/usr/bin/env bash
# Renders the program's windows under a real X server (Xvfb) at several screen sizes, so a
# person can look at them: the collection-manager window, the jukebox screen after RELOAD,
# and an album's song list.
#
#   render-screens.sh PROGRAM OUTPUT_FOLDER [WIDTHxHEIGHT ...]
set -euo pipefail

program=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(800x600 1024x768 1920x1080)
mkdir -p "$out"

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A drive c: with a music folder: fourteen albums, some with cover pictures.
music="$work/c/music"
mkdir -p "$music"
names=("Rock Classics" "Jazz Nights" "Blues Highway" "Pop Hits" "Soul Kitchen" "Reggae Sunsplash"
       "Heavy Metal" "Country Roads" "Disco Fever" "Funk Machine" "Opera Gala" "Chill Out"
       "Swing Time" "Latin Grooves")
ini=$'[Songs]\r\r\n'
for i in "${!names[@]}"; do
  name=${names[$i]}
  {
    printf '#EXTM3U\r\n'
    for s in 1 2 3 4 5 6; do printf '#EXTINF:200,The Band - %s, part %d\r\ntrack%d.mp3\r\n' "$name" "$s" "$s"; done
  } > "$music/$name.m3u"
  if (( i % 3 == 1 )); then
    convert -size 400x400 "plasma:#$(printf '%02x' $((40 + i * 13)))3060-#e0a0$(printf '%02x' $((i * 17)))" \
      -swirl 90 "$music/$name.jpg" 2>/dev/null
  fi
  ini+=$(printf '%s%73s*c:\\music\\' "$name.m3u" "")$'\r\r\n'
done
printf '%s' "$ini" > "$work/c/Platterix.ini"

for size in "${sizes[@]}"; do
  # Xvfb picks a free display itself and tells its number.
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xserver=$!
  number=""
  read -r -t 10 -u "$display_fd" number || { echo "render-screens: Xvfb did not start" >&2; exit 1; }
  exec {display_fd}<&-
  export DISPLAY=":$number"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$program" >/dev/null 2>&1 &
  app=$!
  player=$(timeout 30 xdotool search --sync --onlyvisible --name '^Platterix [0-9][0-9.]*$' | head -1) || true
  if [ -z "$player" ]; then
    echo "render-screens: the collection-manager window did not appear at $size" >&2
    exit 1
  fi
  sleep 0.5
  import -window root "$out/player-$size.png"

  # RELOAD: the button at the top of the middle column.
  eval "$(xdotool getwindowgeometry --shell "$player")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 22 + (HEIGHT - 22) / 10)) click 1
  sleep 1.5
  import -window root "$out/jukebox-$size.png"

  # Open the second album's song list.
  read -r w h <<<"${size/x/ }"
  xdotool mousemove $((w * 326 / 1000)) $((h * 195 / 1000)) click 1
  sleep 0.7
  import -window root "$out/album-$size.png"

  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
  kill "$xserver" 2>/dev/null || true
  wait "$xserver" 2>/dev/null || true
  xserver=
done
echo "screenshots in $out"
