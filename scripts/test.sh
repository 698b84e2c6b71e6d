#!/usr/bin/env bash
# Sets up the machine, builds and runs the whole test suite.
# With --sanitize: the same under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
dir="$("$here/build.sh" "$@" | tail -1)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Twice as many tests at once as cores: the board checks mostly wait on
# their program (sleeping peers and a mostly idle zpk), so the in-process
# tests fill the cores around them; the longest checks start first (their
# COST). ZPK_TEST_JOBS=N sets the number instead.
jobs="${ZPK_TEST_JOBS:-$(($(nproc) * 2))}"
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
