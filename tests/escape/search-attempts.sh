#!/usr/bin/env bash
# The search of the locked jukebox screen, tried as a visitor would to leave it: opening the
# search, typing (also keys that are no typing), right clicks on the field, a hit, a key, the
# letter jump and its button, picking a hit and a letter, closing. Sourced by run-escape.sh, whose `attempt`, `sp`
# and `w`/`h` it uses; each attempt must leave the screen held as every other one.

# search_attempts CONTEXT: the attempts, on the screen right after RELOAD.
search_attempts() {
  local context=$1 x y
  echo "- the search"
  # Places, in thousandths of the screen: the search button at the left of the title strip,
  # the panel's field and first hit at the top of the album wall, its Close key at the
  # bottom right, the page bar's letters button before its next-page button.
  read -r x y < <(sp 40 23)
  local button="$x $y"
  read -r x y < <(sp 300 95)
  local field="$x $y"
  read -r x y < <(sp 300 155)
  local hit="$x $y"
  read -r x y < <(sp 590 912)
  local close="$x $y"
  read -r x y < <(sp 633 968)
  local letters="$x $y"
  read -r x y < <(sp 43 850)
  local letter_a="$x $y"

  # Only Album hits are picked: a song that starts playing would change the task-bar
  # window's caption, which the later steps of the escape test look for.
  attempt "$context" "open the search" "xdotool mousemove $button click 1"
  attempt "$context" "type into the search" "xdotool type --delay 40 album"
  attempt "$context" "right click on the search field" "xdotool mousemove $field click 3"
  local key
  for key in Tab ctrl+v ctrl+a alt+Tab alt+F4 super Menu F1 ctrl+alt+Left Return; do
    attempt "$context" "$key in the search" "xdotool key $key"
  done
  attempt "$context" "right click on a key" "xdotool mousemove $close click 3"
  attempt "$context" "right click on a hit" "xdotool mousemove $hit click 3"
  attempt "$context" "open the search again" "xdotool mousemove $button click 1"
  attempt "$context" "type again" "xdotool type --delay 40 album"
  attempt "$context" "pick a hit" "xdotool mousemove $hit click 1"
  attempt "$context" "open the search for a long query" "xdotool mousemove $button click 1"
  attempt "$context" "type a long query" "xdotool type --delay 5 $(printf 'x%.0s' $(seq 1 100))"
  attempt "$context" "close the search" "xdotool mousemove $close click 1"
  attempt "$context" "open the search to leave it" "xdotool mousemove $button click 1"
  attempt "$context" "Escape closes the search" "xdotool key Escape"
  attempt "$context" "open the letter jump" "xdotool mousemove $letters click 1"
  attempt "$context" "right click on the letter jump" "xdotool mousemove $letter_a click 3"
  attempt "$context" "right click on the letters button" "xdotool mousemove $letters click 3"
  attempt "$context" "pick a letter" "xdotool mousemove $letter_a click 1"
}
