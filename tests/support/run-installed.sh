#!/usr/bin/env bash
# Installs a build the way `cmake --install` does for a user, then runs a test script on the
# installation: BUILD_DIR/NAME/install, pictures in BUILD_DIR/NAME/screenshots.
#
#   run-installed.sh BUILD_DIR NAME TEST_SCRIPT
set -euo pipefail
build=$(realpath "$1")
name=$2
rm -rf "${build:?}/$name/install"
cmake --install "$build" --prefix "$build/$name/install" >/dev/null
exec "$3" "$build/$name/install" "$build/$name/screenshots"
