#!/usr/bin/env bash
# Which folders of src/ each folder may include from. The two window folders never include
# each other nor startup/, which owns the flows between them; the pure folders include no
# window folder. Fails with every include that breaks the table.
#
#   check-includes.sh SOURCE_DIR
set -euo pipefail
src=$1/src

# folder: the folders it may include from (its own is always allowed)
declare -A allowed=(
  [platform]=""
  [catalogue]="platform"
  [password]="platform settings"
  [settings]="catalogue password platform"
  [help]=""
  [history]=""
  [venue]="platform settings"
  [context]="catalogue platform settings venue"
  [collection_window]="catalogue context help history password phone platform settings venue"
  [jukebox_screen]="catalogue context password platform settings venue"
  [phone]="catalogue platform settings"
  [startup]="catalogue collection_window context help history jukebox_screen password phone platform settings venue"
)

directive='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"]'
broken=0
for folder in "$src"/*/; do
  name=$(basename "$folder")
  if [ -z "${allowed[$name]+set}" ]; then
    echo "check-includes: src/$name/ is not in the table: add what it may include" >&2
    broken=1
    continue
  fi
  # Every form of the directive: spaces around "#", quotes or angle brackets.
  while IFS=: read -r file line text; do
    [[ "$text" =~ $directive ]] || continue
    path=${BASH_REMATCH[1]}
    where="${file#"$1"/}:$line"
    # A path out of the including folder would pass the table unseen.
    if [[ "$path" == ../* || "$path" == */../* || "$path" == ./* ]]; then
      echo "check-includes: $where includes by a relative path: $text" >&2
      broken=1
      continue
    fi
    target=${path%%/*}
    # A header of no folder of src/ (Qt's, the system's, or one beside the file).
    [ "$target" != "$path" ] && [ -d "$src/$target" ] || continue
    [ "$target" = "$name" ] && continue
    case " ${allowed[$name]} " in
      *" $target "*) ;;
      *)
        echo "check-includes: $where includes from src/$target/: $text" >&2
        broken=1
        ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$folder" || true)
done
[ $broken -eq 0 ] && echo "check-includes: every folder includes only what it may"
exit $broken
