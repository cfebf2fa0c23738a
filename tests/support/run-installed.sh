#!/usr/bin/env bash
# Runs a test script on the program as `cmake --install` puts it for a user: the installation
# the CTest fixture `installed` makes once in BUILD_DIR/test-install, pictures in
# BUILD_DIR/NAME/screenshots.
#
#   run-installed.sh BUILD_DIR NAME TEST_SCRIPT [ARGUMENTS...]
set -euo pipefail
build=$(realpath "$1")
name=$2
script=$3
shift 3
prefix="$build/test-install"
[ -x "$prefix/bin/platterix" ] ||
  { echo "$name: no installation in $prefix (the install_for_tests test makes it)" >&2; exit 2; }
exec "$script" "$prefix" "$build/$name/screenshots" "$@"
