#!/usr/bin/env bash
# Installs a build the way `cmake --install` does for a user, then tries every way out of the
# locked screen on it: BUILD_DIR/escape/install, pictures in BUILD_DIR/escape/screenshots.
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
rm -rf "$build/escape/install"
cmake --install "$build" --prefix "$build/escape/install" >/dev/null
exec "$here/run-escape.sh" "$build/escape/install" "$build/escape/screenshots"
