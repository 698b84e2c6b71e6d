#!/usr/bin/env bash
# Builds and measures the log download rate through both slave links of a
# host board (largest packets). Usage: scripts/bench-download.sh [PACKETS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$("$here/build.sh" | tail -1)"
exec /usr/bin/python3 "$here/../tests/logging/comms/download_bench.py" "$dir/bin/zpk-board" "$dir/bin/zpk" "${1:-200}"
