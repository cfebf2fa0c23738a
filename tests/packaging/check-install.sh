#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and makes its Debian package, then checks that
# both hold exactly the program's files, in their places, and that the package names what it
# needs to run.
#
#   check-install.sh SOURCE_DIR BUILD_DIR CMAKE CPACK
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 SOURCE_DIR BUILD_DIR CMAKE CPACK" >&2
  exit 2
fi
source_dir=$1
build_dir=$2
cmake=$3
cpack=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

icon_sizes=(16 22 24 32 48 64 128 256)
# Every file an installation holds, relative to its prefix, sorted; nothing else may be there.
expected_files() {
  {
    echo bin/platterix
    echo bin/platterix-inspect
    echo share/applications/platterix.desktop
    for size in "${icon_sizes[@]}"; do
      echo "share/icons/hicolor/${size}x${size}/apps/platterix.png"
    done
    echo share/icons/hicolor/scalable/apps/platterix.svg
    echo share/platterix/Platterix.HLP
  } | LC_ALL=C sort
}

# Width and height of a PNG file, from its header, or nothing when it is no PNG.
png_size() {
  local signature
  signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || return 0
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ printf "%dx%d\n", ((($1*256+$2)*256+$3)*256+$4), ((($5*256+$6)*256+$7)*256+$8) }'
}

# --- cmake --install --------------------------------------------------------------------------

prefix="$work/prefix"
"$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; exit 1; }

installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$(expected_files)" ]; then
  fail "the installation holds other files than the program's:"
  diff <(expected_files) <(echo "$installed") >&2 || true
fi

for program in platterix platterix-inspect; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not an executable"
done
cmp -s "$source_dir/resources/Platterix.HLP" "$prefix/share/platterix/Platterix.HLP" ||
  fail "share/platterix/Platterix.HLP is not the operator's manual"
cmp -s "$source_dir/resources/platterix.svg" "$prefix/share/icons/hicolor/scalable/apps/platterix.svg" ||
  fail "the scalable icon is not resources/platterix.svg"
cmp -s "$source_dir/resources/platterix.desktop" "$prefix/share/applications/platterix.desktop" ||
  fail "the menu entry is not resources/platterix.desktop"

for size in "${icon_sizes[@]}"; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/platterix.png"
  [ -f "$png" ] || continue
  actual=$(png_size "$png")
  [ "$actual" = "${size}x${size}" ] || fail "${size}x${size} icon is '${actual:-not a PNG}'"
done

desktop="$prefix/share/applications/platterix.desktop"
[ "$(head -n 1 "$desktop")" = "[Desktop Entry]" ] || fail "the menu entry lacks its [Desktop Entry] group"
for line in "Type=Application" "Name=Platterix" "Exec=platterix" "Icon=platterix" \
  "Terminal=false" "Categories=AudioVideo;Audio;Player;"; do
  grep -qxF -- "$line" "$desktop" || fail "the menu entry lacks '$line'"
done
for key in GenericName Comment; do
  grep -qiE "^$key=.*jukebox" "$desktop" || fail "the menu entry's $key does not say jukebox"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
else
  echo "note: desktop-file-validate (desktop-file-utils) is not installed; the menu entry was checked by its keys only"
fi

# The installed inspector runs on its own and reads a playlist.
mkdir -p "$work/drive/music"
printf '#EXTM3U\r\n#EXTINF:61,Installed Song\r\nsong.mp3\r\n' >"$work/drive/music/List.m3u"
if ! inspect_output=$(PLATTERIX_DRIVES="c=$work/drive" "$prefix/bin/platterix-inspect" playlist 'c:\music\List.m3u'); then
  fail "the installed platterix-inspect failed"
elif ! grep -qE '"title": *"Installed Song"' <<<"$inspect_output"; then
  fail "the installed platterix-inspect did not read the playlist: $inspect_output"
fi

# --- the Debian package -----------------------------------------------------------------------

"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; exit 1; }
shopt -s nullglob
debs=("$work"/package/platterix_*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
  fail "cpack made ${#debs[@]} packages named platterix_*.deb"
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"
dpkg-deb --info "$deb"

[ "$(dpkg-deb --field "$deb" Package)" = platterix ] || fail "the package is not named platterix"
[ -n "$(dpkg-deb --field "$deb" Version)" ] || fail "the package has no version"
[[ "$(dpkg-deb --field "$deb" Maintainer)" == *"Platterix"* ]] || fail "the maintainer line does not name the project"
[ -n "$(dpkg-deb --field "$deb" Section)" ] || fail "the package has no section"
[[ "$(dpkg-deb --field "$deb" Description)" == *jukebox* ]] || fail "the description does not say jukebox"

depends=$(dpkg-deb --field "$deb" Depends)
needed=(libqt6widgets6 libqt6gui6 libqt6core6 libmpv2 libssl3 fonts-liberation2)
if command -v dpkg-shlibdeps >/dev/null; then
  # Found by dpkg-shlibdeps in the programs themselves.
  needed+=(libc6 libstdc++6)
fi
for package in "${needed[@]}"; do
  grep -qE "(^|, )${package//+/\\+}( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# Files only (directories start with 'd'), without the leading "./usr/", sorted.
contents=$(dpkg-deb --contents "$deb")
packaged=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sed 's|^\./usr/||' | LC_ALL=C sort)
if [ "$packaged" != "$(expected_files)" ]; then
  fail "the package holds other files than the program's (or not under /usr):"
  diff <(expected_files) <(echo "$packaged") >&2 || true
fi
awk '$1 !~ /^d/ && $2 != "root/root" { bad = 1 } END { exit bad }' <<<"$contents" ||
  fail "files of the package are not owned by root"
for program in platterix platterix-inspect; do
  grep -qE "^-rwxr-xr-x .* \./usr/bin/$program\$" <<<"$contents" ||
    fail "/usr/bin/$program is not an executable of the package"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installation and package hold the program's files"
