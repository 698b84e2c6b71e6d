#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each for a bounded
# time from its committed corpus (fuzz/corpus/NAME; what a run finds new
# goes to a scratch folder, the corpus stays as committed).
#   scripts/fuzz.sh            each target 30 s (CI)
#   scripts/fuzz.sh --long     each target 10 min
#   scripts/fuzz.sh --seconds N
# A finding leaves its input in build-fuzz/findings/ and fails the run.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=30
while [[ $# -gt 0 ]]; do
  case "$1" in
    --long) seconds=600 ;;
    --seconds) seconds="$2"; shift ;;
    *) echo "usage: $0 [--long | --seconds N]" >&2; exit 2 ;;
  esac
  shift
done
dir="$top/build-fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DZPK_FUZZ=ON -DZPK_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for c in "$top"/fuzz/corpus/*/; do targets+=("fuzz_$(basename "$c")"); done
ninja -C "$dir" -j8 "${targets[@]}" >/dev/null
mkdir -p "$dir/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  scratch="$(mktemp -d)"
  log="$dir/findings/$name.log"
  if "$dir/bin/$t" "$scratch" "$top/fuzz/corpus/$name" -max_total_time="$seconds" \
      -artifact_prefix="$dir/findings/$name-" -print_final_stats=1 >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "$t: ${runs:-?} inputs in ${seconds} s, no finding"
  else
    echo "$t: FINDING (see $log)"
    tail -30 "$log"
    failed=1
  fi
  rm -rf "$scratch"
done
exit "$failed"
