#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each for a bounded
# time from its committed corpus (fuzz/corpus/NAME; what a run finds new
# goes to a scratch folder, the corpus stays as committed). The targets run
# side by side, at most half the processors at once.
#   scripts/fuzz.sh            each target 30 s (CI)
#   scripts/fuzz.sh --long     each target 10 million inputs or 30 min
#   scripts/fuzz.sh --seconds N
# A finding leaves its input in build-fuzz/findings/ and fails the run.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=30
runs=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --long) seconds=1800; runs=(-runs=10000000) ;;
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
parallel=$(( $(nproc) / 2 ))
(( parallel >= 1 )) || parallel=1
run_one() {  # TARGET: runs it, prints its line; fails on a finding
  local t="$1" name="${1#fuzz_}" scratch log count
  scratch="$(mktemp -d)"
  log="$dir/findings/$name.log"
  if "$dir/bin/$t" "$scratch" "$top/fuzz/corpus/$name" -max_total_time="$seconds" "${runs[@]}" \
      -artifact_prefix="$dir/findings/$name-" -print_final_stats=1 >"$log" 2>&1; then
    count="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "$t: ${count:-?} inputs, no finding"
    rm -rf "$scratch"
  else
    echo "$t: FINDING (see $log)"
    tail -30 "$log"
    rm -rf "$scratch"
    return 1
  fi
}
rm -f "$dir"/findings/*.failed
for t in "${targets[@]}"; do
  while (( $(jobs -rp | wc -l) >= parallel )); do wait -n || true; done
  run_one "$t" || touch "$dir/findings/${t#fuzz_}.failed" &
done
wait
if compgen -G "$dir/findings/*.failed" >/dev/null; then exit 1; fi
