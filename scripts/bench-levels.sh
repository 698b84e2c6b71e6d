#!/usr/bin/env bash
# Prints the sensor-bus time of one routine query of each level sensor
# (RT5200, RT5300, RT5100), twice:
# - computed: the frames each driver exchanges with its model, timed at the
#   driver's baud rate, and the waits the query takes (time-outs of
#   unanswered requests, poll waits, pauses between samples);
# - on the host board: the program with the default settings and the three
#   models, the span of one routine query from the frame times the models
#   write to their state files (about two minutes).
# A benchmark, not a test.
#
# Usage: scripts/bench-levels.sh [--computed-only]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$("$here/build.sh" | tail -1)"
echo "computed:"
"$dir/bin/level-bus-bench"
[[ "${1:-}" == "--computed-only" ]] && exit 0
echo
echo "host board:"
exec /usr/bin/python3 "$here/../tests/measurement/sensors/level_sensors_check.py" \
  "$dir/bin/zpk-board" "$dir/bin/zpk" bench
