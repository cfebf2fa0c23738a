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
appstream_id=invalid.platterix.platterix

# Tags lintian may report on the package, one entry each as "tag reason it is accepted" or, for
# one file only, "tag:path reason"; any other tag (error, warning, note or pedantic) fails the
# check.
accepted_lintian_tags=(
  "initial-upload-closes-no-bugs Platterix is not in the Debian archive, so its first changelog entry has no ITP bug to close"
)
# Every file an installation holds, relative to its prefix, sorted; nothing else may be there.
expected_files() {
  grep -v -e '^#' -e '^$' "$source_dir/tests/packaging/installed-files.txt" | LC_ALL=C sort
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

for program in platterix platterix-inspect platterix-make-playlists; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not an executable"
done
cmp -s "$build_dir/generated/Platterix.HLP" "$prefix/share/platterix/Platterix.HLP" ||
  fail "share/platterix/Platterix.HLP is not the operator's manual"
if grep -q "@[A-Z_]*@" "$prefix/share/platterix/Platterix.HLP"; then
  fail "share/platterix/Platterix.HLP has a value left unfilled"
fi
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

# The kiosk session: its entry for display managers starts the launcher of this installation.
kiosk_launcher="$prefix/libexec/platterix/platterix-kiosk-session"
session="$prefix/share/xsessions/platterix-kiosk.desktop"
[ -x "$kiosk_launcher" ] || fail "the kiosk session's launcher is not an executable"
for line in "Type=Application" "Name=Platterix Kiosk" "Exec=$kiosk_launcher" "TryExec=$kiosk_launcher"; do
  grep -qxF -- "$line" "$session" || fail "the kiosk session entry lacks '$line'"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$session" || fail "desktop-file-validate rejects the kiosk session entry"
fi
cmp -s "$source_dir/packaging/kiosk/openbox-kiosk.xml" "$prefix/share/platterix/openbox-kiosk.xml" ||
  fail "share/platterix/openbox-kiosk.xml is not the kiosk's window manager configuration"
grep -qF 'Option "DontZap" "true"' "$prefix/share/doc/platterix/examples/90-platterix-kiosk.conf" ||
  fail "the X server example does not stop Ctrl+Alt+Backspace"

for page in platterix platterix-inspect platterix-make-playlists; do
  man_page="$prefix/share/man/man1/$page.1.gz"
  [ -f "$man_page" ] || continue
  source_text=$(gzip -dc "$man_page")
  grep -q "^\.TH ${page^^} 1 " <<<"$source_text" || fail "$page.1.gz is no manual page of $page"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null) ||
    fail "man cannot format $page.1.gz"
  [ -z "$warnings" ] || fail "man warns about $page.1.gz: $warnings"
done

metainfo="$prefix/share/metainfo/$appstream_id.metainfo.xml"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the AppStream metainfo"
else
  fail "appstreamcli (package appstream) is not installed: scripts/install-deps installs it"
fi
grep -qF "<launchable type=\"desktop-id\">platterix.desktop</launchable>" "$metainfo" ||
  fail "the AppStream metainfo does not launch the menu entry"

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
# The Maintainer comes from the one cache variable, and signs the changelog's latest entry.
maintainer=$(sed -n 's/^PLATTERIX_PACKAGE_MAINTAINER:STRING=//p' "$build_dir/CMakeCache.txt")
[ -n "$maintainer" ] || fail "the build has no PLATTERIX_PACKAGE_MAINTAINER"
[ "$(dpkg-deb --field "$deb" Maintainer)" = "$maintainer" ] ||
  fail "the Maintainer field is not PLATTERIX_PACKAGE_MAINTAINER ($maintainer)"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/platterix/changelog.Debian.gz | gzip -dc >"$work/changelog"
version=$(dpkg-deb --field "$deb" Version)
[ "$(head -n 1 "$work/changelog")" = "platterix ($version) unstable; urgency=medium" ] ||
  fail "the changelog's latest entry is not version $version: $(head -n 1 "$work/changelog")"
grep -qF -- " -- $maintainer  " "$work/changelog" || fail "the changelog is not signed by $maintainer"
[ -n "$(dpkg-deb --field "$deb" Section)" ] || fail "the package has no section"
[[ "$(dpkg-deb --field "$deb" Description)" == *jukebox* ]] || fail "the description does not say jukebox"

depends=$(dpkg-deb --field "$deb" Depends)
needed=(libqt6widgets6 libqt6gui6 libqt6core6 libmpv2 libssl3 fonts-liberation2 libqt6sql6-sqlite)
if command -v dpkg-shlibdeps >/dev/null; then
  # Found by dpkg-shlibdeps in the programs themselves.
  needed+=(libc6 libstdc++6)
fi
for package in "${needed[@]}"; do
  grep -qE "(^|, )${package//+/\\+}( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
recommends=$(dpkg-deb --field "$deb" Recommends)
for package in openbox x11-xserver-utils snapserver snapclient; do
  grep -qE "(^|, )$package( |,|$)" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done
repeated=$(sed 's/, /\n/g' <<<"$depends" | sed 's/ .*//' | LC_ALL=C sort | uniq -d | tr '\n' ' ')
[ -z "$repeated" ] || fail "Depends names packages more than once ($repeated): $depends"

# Files only (directories start with 'd'), without the leading "./usr/", sorted.
contents=$(dpkg-deb --contents "$deb")
packaged=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sed 's|^\./usr/||' | LC_ALL=C sort)
if [ "$packaged" != "$(expected_files)" ]; then
  fail "the package holds other files than the program's (or not under /usr):"
  diff <(expected_files) <(echo "$packaged") >&2 || true
fi
awk '$1 !~ /^d/ && $2 != "root/root" { bad = 1 } END { exit bad }' <<<"$contents" ||
  fail "files of the package are not owned by root"
for program in platterix platterix-inspect platterix-make-playlists; do
  grep -qE "^-rwxr-xr-x .* \./usr/bin/$program\$" <<<"$contents" ||
    fail "/usr/bin/$program is not an executable of the package"
done
grep -qE "^-rwxr-xr-x .* \./usr/libexec/platterix/platterix-kiosk-session\$" <<<"$contents" ||
  fail "the kiosk session's launcher is not an executable of the package"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/xsessions/platterix-kiosk.desktop >"$work/kiosk.desktop"
grep -qxF "Exec=/usr/libexec/platterix/platterix-kiosk-session" "$work/kiosk.desktop" ||
  fail "the package's kiosk session entry does not start /usr/libexec/platterix/platterix-kiosk-session"

# Built with Debian's hardening flags: immediate binding and fortified functions.
dpkg-deb --extract "$deb" "$work/unpacked"
for program in platterix platterix-inspect platterix-make-playlists; do
  binary="$work/unpacked/usr/bin/$program"
  # (Whole outputs in variables: grep -q would end the pipe early under pipefail.)
  dynamic=$(readelf -d "$binary")
  segments=$(readelf -lW "$binary")
  symbols=$(readelf --dyn-syms -W "$binary")
  grep -qE 'FLAGS.*\bNOW\b|BIND_NOW' <<<"$dynamic" || fail "$program is not linked with -z now"
  grep -q GNU_RELRO <<<"$segments" || fail "$program has no read-only relocations"
  grep -qE '__[a-z]+_chk' <<<"$symbols" || fail "$program uses no fortified function"
done

# lintian, pedantic and with its notes: no tag at all but those accepted above.
if command -v lintian >/dev/null; then
  lintian_status=0
  lintian --tag-display-limit 0 --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 ||
    lintian_status=$?
  cat "$work/lintian.log"
  # 1 means tags of error level were found, which the loop below reports; more means lintian failed.
  [ "$lintian_status" -le 1 ] || fail "lintian did not run (exit status $lintian_status)"
  while IFS= read -r line; do
    tag=$(awk '{ print $3 }' <<<"$line")
    where=$(grep -o '\[[^]]*\]' <<<"$line" | head -n 1 | tr -d '[]')
    accepted=false
    for entry in "${accepted_lintian_tags[@]}"; do
      key=${entry%% *}
      if [ "$key" = "$tag" ] || [ "$key" = "$tag:$where" ]; then accepted=true; fi
    done
    $accepted || fail "lintian: $line"
  done < <(grep -E '^[EWIP]: ' "$work/lintian.log")
else
  fail "lintian is not installed: scripts/install-deps installs it"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installation and package hold the program's files"
