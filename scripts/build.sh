#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize).
#
# --target armv7: the unit's build, cross-compiled for its ARMv7 processor
# (hard float) with Debian's arm-linux-gnueabihf toolchain (installed first
# when missing):
#   build-armv7/bin/zpk        the unit's program, without the host board;
#   build-armv7-tests/         the pure-logic test binaries, which
#                              `ctest --test-dir build-armv7-tests` runs under
#                              qemu-arm, with the byte-identity check against
#                              the host build's zpk-images (built in build/).
# ZPK_JOBS limits ninja's parallel jobs (default: ninja's own).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs=()
[[ -n "${ZPK_JOBS:-}" ]] && jobs=(-j "$ZPK_JOBS")
# Every build goes through the compiler cache when the machine has one; paths
# under the checkout are kept relative, so another clone of the tree hits the
# same entries.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure() {  # DIR OPTIONS...: configures DIR once, then keeps its cache
  local dir="$1"
  shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
}

if [[ "${1:-}" == "--target" ]]; then
  if [[ "${2:-}" != "armv7" ]]; then
    echo "build.sh: the only target is armv7" >&2
    exit 2
  fi
  # The cross toolchain, the armhf libraries and qemu, on a fresh machine.
  "$top/scripts/setup.sh"
  cross=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/armv7-linux-gnueabihf.cmake" "${launcher[@]}")
  # The host's program of the byte-identity check.
  [[ -f "$top/build/build.ninja" ]] || configure "$top/build" "${launcher[@]}"
  ninja -C "$top/build" "${jobs[@]}" zpk-images
  configure "$top/build-armv7" "${cross[@]}" -DZPK_BOARD=unit -DZPK_TESTS=OFF
  ninja -C "$top/build-armv7" "${jobs[@]}" zpk
  configure "$top/build-armv7-tests" "${cross[@]}" -DZPK_BOARD=host \
    -DZPK_HOST_IMAGES="$top/build/bin/zpk-images"
  ninja -C "$top/build-armv7-tests" "${jobs[@]}" zpk_target_tests
  file "$top/build-armv7/bin/zpk"
  echo "$top/build-armv7"
  echo "$top/build-armv7-tests"
  exit 0
fi

dir="$top/build"
opts=("${launcher[@]}")
if [[ "${1:-}" == "--sanitize" ]]; then
  dir="$top/build-asan"
  opts+=(-DZPK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
configure "$dir" "${opts[@]}"
ninja -C "$dir" "${jobs[@]}"
echo "$dir"
