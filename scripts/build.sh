#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$top/build"
opts=()
if [[ "${1:-}" == "--sanitize" ]]; then
  dir="$top/build-asan"
  opts+=(-DZPK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S "$top" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
ninja -C "$dir"
echo "$dir"
