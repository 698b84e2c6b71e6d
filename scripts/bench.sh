#!/usr/bin/env bash
# Measures the logger on the host board and prints one table, each figure
# beside its reference measured in the same run. A benchmark, not a test:
# the figures depend on the machine and nothing here passes or fails.
#
# Usage: scripts/bench.sh   (perf, when present, adds a profile of the idle time)
# Knobs (environment): BENCH_USB_COUNT (requests per USB figure, 500),
# BENCH_RS485_COUNT (per RS-485 figure, 100), BENCH_IDLE_S (seconds of each
# idle figure, 20).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
usb_count="${BENCH_USB_COUNT:-500}"
rs_count="${BENCH_RS485_COUNT:-100}"
idle_s="${BENCH_IDLE_S:-20}"

"$here/setup.sh" >/dev/null
dir="$("$here/build.sh" | tail -1)"
bin="$dir/bin"
for t in zpk zpk-board zpk-bench zpk-bench-floor zpk-bench-ref; do
  [[ -x "$bin/$t" ]] || { echo "bench: $bin/$t was not built (libmodbus-dev missing?)" >&2; exit 1; }
done

work="$(mktemp -d)"
pids=()
stop() {  # stops what this script started, by its own ids
  for p in "$@"; do kill "$p" 2>/dev/null || true; done
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
}
cleanup() {
  stop "${pids[@]}"
  rm -rf "$work"
}
trap cleanup EXIT

addr=2                                   # the default Modbus address
char_us=$((1000000 * 9 / 115200))        # 115200 baud, no parity: 78 us
gap_ms=100

# --- The logger: start-up to the first answer on each link ----------------
root="$work/root"
"$bin/zpk-board" init "$root" >/dev/null
"$bin/zpk-bench" settles "$root/sys/class/gpio" >"$work/settles" &
watch=$!
pids+=("$watch")
until grep -q ready "$work/settles" 2>/dev/null; do sleep 0.01; done
t0="$(date +%s%N)"
"$bin/zpk-board" run "$root" >"$work/board.log" 2>&1 &
board=$!
pids+=("$board")
"$bin/zpk-bench" first "$root/board/ttyGS0.peer" "$addr" 5 "$t0" >"$work/first.usb" &
f1=$!
# An RS-485 request waits out the 100 ms gap: asked again after 150 ms.
"$bin/zpk-bench" first "$root/board/ttyLP2.peer" "$addr" 150 "$t0" >"$work/first.rs" &
f2=$!
wait "$f1" "$f2" || echo "bench: no first answer on a link" >&2
first_usb="$(cat "$work/first.usb")"
first_rs="$(cat "$work/first.rs")"
kill "$watch"
wait "$watch" || true
gpio_settles="$(tail -1 "$work/settles")"
# The unit settles 250 ms after each; the host board's sysfs needs none.
settles="0.000"

# --- The logger: idle, then turnaround -------------------------------------
sleep 3  # past the first housekeeping after start-up
zpk="$(cat "$root/board/zpk.pid")"
read -r zpk_cpu zpk_wake zpk_rss < <("$bin/zpk-bench" idle "$zpk" "$idle_s")
# A profile of as long an idle time, when perf may sample the program: the
# share of samples on the time base's thread (the main thread: the 1 ms
# signal and the 10 ms tick) and on all others (the program's own work).
prof_other="-" prof_base="-" prof_top=""
if command -v perf >/dev/null &&
  perf record -q -F 999 -p "$zpk" -o "$work/perf.data" -- sleep "$idle_s" >/dev/null 2>&1; then
  by_thread="$(perf report -i "$work/perf.data" --no-children --sort comm -g none --stdio 2>/dev/null | grep '%' | grep -v '^#' || true)"
  prof_base="$(awk '$2 == "zpk" { sub("%", "", $1); s += $1 } END { printf "%.2f", s }' <<<"$by_thread")"
  prof_other="$(awk '$2 != "zpk" { sub("%", "", $1); s += $1 } END { printf "%.2f", s }' <<<"$by_thread")"
  prof_top="$(perf report -i "$work/perf.data" --no-children --sort comm,dso,sym -g none --stdio 2>/dev/null |
    grep '%' | grep -v '^#' | awk '$2 != "zpk"' | head -3 | sed 's/^ */    /' || true)"
fi

turn() {  # TTY CODE LEN COUNT [TTY2 CODE2]: the medians in ms; lost or unsound replies are reported
  local out
  out="$("$bin/zpk-bench" turn "$1" "$addr" "$2" "$3" "$4" "${@:5}" || true)"
  [[ "$out" =~ lost=[1-9]|bad=[1-9]|^- ]] && echo "bench: $1 code $2: $out" >&2
  awk '{ print $1, $4 }' <<<"$out"
}

# The reference slave on the same kind of terminal pair, asked in turns
# with the logger so that both see the same load of the machine.
"$bin/zpk-bench" hub "$work/ref.prog" "$work/ref.peer" &
pids+=("$!")
while [[ ! -e "$work/ref.peer" ]]; do sleep 0.05; done
"$bin/zpk-bench-ref" "$work/ref.prog" "$addr" &
pids+=("$!")
sleep 0.2
usb="$root/board/ttyGS0.peer"
rs="$root/board/ttyLP2.peer"
ref="$work/ref.peer"
read -r z_usb8 r_echo < <(turn "$usb" 8 8 "$usb_count" "$ref" 6)  # code 6: an 8-byte echo as code 8 is
read -r z_usb17 r_17 < <(turn "$usb" 17 0 "$usb_count" "$ref" 17)
read -r z_usb100 r_100 < <(turn "$usb" 100 0 "$usb_count" "$ref" 100)
read -r z_rs8 _ < <(turn "$rs" 8 8 "$rs_count")
read -r z_rs254 _ < <(turn "$rs" 8 254 "$rs_count")
read -r z_rs17 _ < <(turn "$rs" 17 0 "$rs_count")
read -r z_rs100 _ < <(turn "$rs" 100 0 "$rs_count")
# Later figures of the logger (register and file reads, file download rate,
# flow computations, redraw cost) are measured here, while it runs.
stop "${pids[@]}"
pids=()

# --- The floor program: the 1 ms signal and the 10 ms tick only ------------
"$bin/zpk-bench-floor" &
floor=$!
pids+=("$floor")
sleep 3
read -r fl_cpu fl_wake fl_rss < <("$bin/zpk-bench" idle "$floor" "$idle_s")
stop "$floor"
pids=()

# The RS-485 floor: the gap, one character time per reply byte, and the
# terminal pair's own turnaround (the reference's 8-byte echo).
rs_floor() { awk -v g="$gap_ms" -v n="$1" -v c="$char_us" -v p="$r_echo" 'BEGIN { printf "%.3f", g + n * c / 1000 + p }'; }

# --- The table --------------------------------------------------------------
row() {  # FIGURE ZPK REFERENCE WHAT_THE_REFERENCE_IS TARGET
  local ratio
  ratio="$(awk -v a="$2" -v b="$3" 'BEGIN { if (b + 0 > 0 && a != "-") printf "%.3f", a / b; else print "-" }')"
  printf '%-36s %10s %10s %7s  %-8s %s\n' "$1" "$2" "$3" "$ratio" "$5" "$4"
}
printf '%-36s %10s %10s %7s  %-8s %s\n' "figure" "zpk" "reference" "ratio" "target" "reference is"
row "RS-485 code 8 echo, 8 bytes (ms)" "$z_rs8" "$(rs_floor 8)" "floor: gap + 8 char times + pty" "<= 1.02"
row "RS-485 code 8 echo, 254 bytes (ms)" "$z_rs254" "$(rs_floor 254)" "floor: gap + 254 char times + pty" "<= 1.02"
row "RS-485 code 17, 17 bytes (ms)" "$z_rs17" "$(rs_floor 17)" "floor: gap + 17 char times + pty" ""
row "RS-485 code 100, 128 bytes (ms)" "$z_rs100" "$(rs_floor 128)" "floor: gap + 128 char times + pty" ""
row "USB code 8 echo, 8 bytes (ms)" "$z_usb8" "$r_echo" "libmodbus slave, code 6 echo" "<= 1.05"
row "USB code 17 (ms)" "$z_usb17" "$r_17" "libmodbus slave, code 17" "<= 1.05"
row "USB code 100 (ms)" "$z_usb100" "$r_100" "libmodbus slave, code 100" "<= 1.05"
row "idle CPU (% of one core)" "$zpk_cpu" "$fl_cpu" "floor program: 1 ms signal + 10 ms tick" "<= 1.1"
row "idle wake-ups per second" "$zpk_wake" "$fl_wake" "floor program" "<= 1.1"
row "idle profile, other threads (% samples)" "$prof_other" "$prof_base" "the time base's thread (signal + tick)" "< 1"
row "idle RSS (KiB)" "$zpk_rss" "$fl_rss" "floor program" ""
row "start-up to first answer, USB (s)" "$first_usb" "$settles" "$gpio_settles GPIO exports, no settle on the host board (250 ms each on the unit)" ""
row "start-up to first answer, RS-485 (s)" "$first_rs" "$settles" "the same exports; asked every 150 ms" ""
if [[ -n "$prof_top" ]]; then
  echo "idle profile, the busiest places off the time base's thread:"
  echo "$prof_top"
fi
# Later rows: file download rate against the wire ceiling, flow computations
# per second, redraw cost.
