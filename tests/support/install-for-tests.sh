#!/usr/bin/env bash
# Installs a build as `cmake --install` does for a user, into a prefix of its own made anew:
# the installation that the tests of the installed program share.
#
#   install-for-tests.sh CMAKE BUILD_DIR PREFIX
set -euo pipefail
rm -rf "${3:?}"
"$1" --install "$2" --prefix "$3" >/dev/null
