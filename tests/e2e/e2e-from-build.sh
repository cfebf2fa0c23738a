#!/usr/bin/env bash
# Walks the end-to-end road on the installation the CTest fixture `installed` made in
# BUILD_DIR/test-install, at the screen sizes given (pictures in BUILD_DIR/e2e/screenshots).
#
#   e2e-from-build.sh BUILD_DIR [WIDTHxHEIGHT ...]
set -euo pipefail
build=$(realpath "$1")
shift
exec "$(dirname "$(realpath "$0")")/../support/run-installed.sh" "$build" e2e \
  "$(dirname "$(realpath "$0")")/run-e2e.sh" "$@"
