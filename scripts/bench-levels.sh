#!/usr/bin/env bash
# Prints the sensor-bus time of one routine query of each level sensor
# (RT5200, RT5300, RT5100): the frames each driver exchanges with its
# host-board model, timed at the driver's baud rate, and the waits the
# query takes (time-outs of unanswered requests, poll waits, pauses between
# samples). A benchmark, not a test.
#
# Usage: scripts/bench-levels.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$("$here/build.sh" | tail -1)"
exec "$dir/bin/level-bus-bench"
