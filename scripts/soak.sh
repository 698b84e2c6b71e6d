#!/usr/bin/env bash
# Power-loss soak of the logger on the host board (scripts/soak.py):
# random kill -9 of zpk while it logs and during orderly reboots, and the
# crash-point sweep that kills it at each write of a start-up and of its
# saves; the event log is checked by a decoder of its own after each restart.
#   scripts/soak.sh            short form (CI, about 2 minutes): 3 random kills,
#                              every 45th crash point from one of the first four
#   scripts/soak.sh --long     120 random kills, every crash point
#   scripts/soak.sh [--kills N] [--points all|N|none] [--seed S] [--verbose]
# Prints "N passed, N failed"; fails when a check failed.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
args=(--kills 3 --points 45)
if [[ "${1:-}" == "--long" ]]; then
  shift
  args=(--kills 120 --points all)
fi
dir="$("$top/scripts/build.sh" | tail -1)"
exec /usr/bin/python3 -u "$top/scripts/soak.py" "$dir/bin/zpk-board" "$dir/bin/zpk" "${args[@]}" "$@"
