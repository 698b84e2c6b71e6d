#!/usr/bin/env bash
# Sets up the machine, builds and runs the whole test suite.
# With --sanitize: the same under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
dir="$("$here/build.sh" "$@" | tail -1)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# As many tests at once as cores, the longest checks first (their COST):
# more would starve the board checks' peers, which answer on real time.
# ZPK_TEST_JOBS=N sets the number instead.
jobs="${ZPK_TEST_JOBS:-$(nproc)}"
# The tests' board roots on a memory file system where the machine has one:
# the program syncs each settings and log write, which on a disk costs the
# suite more time than anything else.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  TMPDIR="$(mktemp -d /dev/shm/zpk-tests-XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
