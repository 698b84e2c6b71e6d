#!/usr/bin/env bash
# Sets up the machine, builds, lays out a board root and powers the logger on
# it. Usage: scripts/run-logger.sh [BOARD_ROOT] [-- zpk arguments]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="${1:-$here/../board-root}"
[[ $# -gt 0 ]] && shift
"$here/setup.sh"
dir="$("$here/build.sh" | tail -1)"
"$dir/bin/zpk-board" init "$root"
exec "$dir/bin/zpk-board" run "$root" "$@"
