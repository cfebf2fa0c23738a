#!/usr/bin/env bash
# Renders the program's windows under a real X server (Xvfb with openbox) at several screen
# sizes, so a person can look at them: the collection-manager window, the jukebox screen
# after RELOAD, and an album's song list.
#
#   render-screens.sh PROGRAM OUTPUT_FOLDER [WIDTHxHEIGHT ...]
set -euo pipefail

program=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(800x600 1024x768 1920x1080)

# shellcheck source=../support/x11_session.sh
source "$(dirname "$(realpath "$0")")/../support/x11_session.sh"
x_test_begin render-screens "$out"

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
  start_display "$size"
  XDG_DATA_HOME="$work/data" PLATTERIX_DRIVES="c=$work/c" PLATTERIX_AUDIO=null "$program" >/dev/null 2>&1 &
  pids+=($!)
  player=$(timeout 30 xdotool search --sync --onlyvisible --name '^Platterix [0-9][0-9.]*$' | head -1) || true
  [ -n "$player" ] || fail "the collection-manager window did not appear at $size"
  sleep 0.5
  import -window root "$out/player-$size.png"

  # RELOAD: the button at the top of the middle column, below the menu bar.
  read -r px py pw ph < <(client_area "$player")
  click $((px + pw / 2)) $((py + 22 + (ph - 22) / 10))
  sleep 1.5
  import -window root "$out/jukebox-$size.png"

  # Open the second album's song list.
  read -r w h <<<"${size/x/ }"
  click $((w * 326 / 1000)) $((h * 195 / 1000))
  sleep 0.5
  import -window root "$out/album-$size.png"

  end_processes
  unset DISPLAY
done
echo "screenshots in $out"
