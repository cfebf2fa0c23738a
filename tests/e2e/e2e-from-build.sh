#!/usr/bin/env bash
# Installs a build the way `cmake --install` does for a user, then walks the end-to-end road on
# it: BUILD_DIR/e2e/install and BUILD_DIR/e2e/screenshots.
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
rm -rf "$build/e2e/install"
cmake --install "$build" --prefix "$build/e2e/install" >/dev/null
exec "$here/run-e2e.sh" "$build/e2e/install" "$build/e2e/screenshots"
