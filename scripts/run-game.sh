#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the program (try --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
exec "${NIB_BUILD_DIR:-$root/build}/bin/nibbleton" "$@"
