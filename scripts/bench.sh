#!/usr/bin/env bash
# Measures the logger on the host board and prints one table, each figure
# beside its reference measured in the same run. A benchmark, not a test:
# the figures depend on the machine and nothing here passes or fails.
#
# A shared machine moves every figure. So each figure and its reference are
# measured in the same rounds, side by side (requests in turns, both idle
# programs over the same seconds), and each ratio is the median of the
# per-round ratios, printed with their quartiles [q1-q3]: two runs agree
# to within about the width of that spread.
#
# Where the processes run moves a turnaround too (a reply handed between
# processors, or to one that sleeps, costs more than on a busy one): each
# side gets the same places. On three processors of those this script may
# use: the slaves asked (logger, reference slaves) on one, the terminal
# relays on another, the asking client on a third.
#
# Usage: scripts/bench.sh   (perf, when present, adds a profile of the idle time)
# Knobs (environment): BENCH_USB_COUNT (requests per USB figure, 3000),
# BENCH_RS485_COUNT (per RS-485 figure, 100), BENCH_ROUNDS (rounds per
# figure, 10), BENCH_IDLE_S (seconds of the idle figures, 60),
# BENCH_IDLE_LOGGERS (loggers they are taken over, one after another, 5),
# BENCH_BIN (a directory of built programs to measure instead of building).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
usb_count="${BENCH_USB_COUNT:-3000}"
rs_count="${BENCH_RS485_COUNT:-100}"
rounds="${BENCH_ROUNDS:-10}"
idle_s="${BENCH_IDLE_S:-60}"
idle_loggers="${BENCH_IDLE_LOGGERS:-5}"
# The idle profile needs less: it shows where the time goes, not how much.
prof_s=$((idle_s < 20 ? idle_s : 20))

if [[ -n "${BENCH_BIN:-}" ]]; then
  bin="$BENCH_BIN"
else
  "$here/setup.sh" >/dev/null
  dir="$("$here/build.sh" | tail -1)"
  bin="$dir/bin"
fi
for t in zpk zpk-board zpk-bench zpk-bench-floor zpk-bench-ref; do
  [[ -x "$bin/$t" ]] || { echo "bench: $bin/$t was not built (libmodbus-dev missing?)" >&2; exit 1; }
done

# The board's files are the unit's sysfs and device nodes, which the unit
# holds in memory: on this machine's disk its journal and the disk's other
# users would come into the figures. So in memory where the machine has it.
work="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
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

# The three processors: the last three this script may use, else anywhere.
mapfile -t allowed < <(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ if (NF == 2) for (i = $1; i <= $2; ++i) print i; else print $1 }')
n_allowed="${#allowed[@]}"
if ((n_allowed >= 3)); then
  cpu_prog="${allowed[n_allowed - 1]}" cpu_hub="${allowed[n_allowed - 2]}" cpu_client="${allowed[n_allowed - 3]}"
  on_prog=(taskset -c "$cpu_prog") on_hub=(taskset -c "$cpu_hub") on_client=(taskset -c "$cpu_client")
else
  on_prog=() on_hub=() on_client=()
fi

addr=2                                   # the default Modbus address
char_us=$((1000000 * 9 / 115200))        # 115200 baud, no parity: 78 us
gap_ms=100

# --- The logger: start-up to the first answer on each link ----------------
root="$work/root"
"$bin/zpk-board" init "$root" >/dev/null
# The unit's scheduling: the objects' threads real-time at their priorities.
echo on >"$root/board/real-time"
"$bin/zpk-bench" settles "$root/sys/class/gpio" >"$work/settles" &
watch=$!
pids+=("$watch")
until grep -q ready "$work/settles" 2>/dev/null; do sleep 0.01; done
t0="$(date +%s%N)"
# The board's relays on theirs; the logger it starts moves to the programs'.
"${on_hub[@]}" "$bin/zpk-board" run "$root" >"$work/board.log" 2>&1 &
board=$!
pids+=("$board")
"$bin/zpk-bench" first "$root/board/ttyGS0.peer" "$addr" 5 "$t0" >"$work/first.usb" &
f1=$!
# An RS-485 request waits out the 100 ms gap: asked again after 150 ms.
"$bin/zpk-bench" first "$root/board/ttyLP2.peer" "$addr" 150 "$t0" >"$work/first.rs" &
f2=$!
wait "$f1" "$f2" || echo "bench: no first answer on a link" >&2
first_usb="$(cat "$work/first.usb")"
zpk="$(cat "$root/board/zpk.pid")"
first_rs="$(cat "$work/first.rs")"
kill "$watch"
wait "$watch" || true
gpio_settles="$(tail -1 "$work/settles")"
# The unit settles 250 ms after each; the host board's sysfs needs none.
settles="0.000"

# --- The logger and the floor program, idle over the same rounds ---------
# The floor program runs only the 1 ms signal and the 10 ms tick. A second
# copy beside the first shows what the machine itself moves an idle ratio
# by, over the same rounds. zpk-bench starts both anew for every turn.
sleep 3  # past the logger's first housekeeping after start-up
# The three take turns on the three processors, a third of a round on each (never
# two on one: each one's cost would depend on how its timer falls among
# the other's), so each ratio is over the same processors.
idle_rounds="$rounds" cpus=() turn_rounds=1
if ((${#on_prog[@]})); then
  idle_rounds=$((rounds * 3))
  cpus=("cpus=$cpu_prog,$cpu_hub,$cpu_client")
  turn_rounds=3
fi
# A logger keeps its timer's phase for its life, and with it a cost that
# two loggers of one build differ by: the idle time is shared among
# several, this first one and new ones after the turnarounds, whole
# turns each.
((idle_loggers >= 1)) || idle_loggers=1
per_turns=$((idle_rounds / turn_rounds / idle_loggers))
((per_turns >= 1)) || per_turns=1
per_rounds=$((per_turns * turn_rounds))
per_s="$(awk -v s="$idle_s" -v r="$idle_rounds" -v p="$per_rounds" 'BEGIN { printf "%.3f", s * p / r }')"
idle_one() {  # PID: one logger's idle line
  "$bin/zpk-bench" idle "${cpus[@]}" "floor=$bin/zpk-bench-floor" "$1" "$per_s" "$per_rounds"
}
idles=("$(idle_one "$zpk")")
val() {  # KEY TEXT: the value of KEY=VALUE in TEXT, or -
  awk -v k="$1" '{ for (i = 1; i <= NF; ++i) if (index($i, k "=") == 1) { print substr($i, length(k) + 2); f = 1 } }
    END { if (!f) print "-" }' <<<"$2"
}
# A profile of the idle time, when perf may sample the program: the
# share of samples on the time base's thread (the main thread: the 1 ms
# signal and the 10 ms tick) and on all others (the program's own work).
prof_other="-" prof_base="-" prof_top=""
if command -v perf >/dev/null &&
  perf record -q -F 999 -p "$zpk" -o "$work/perf.data" -- sleep "$prof_s" >/dev/null 2>&1; then
  by_thread="$(perf report -i "$work/perf.data" --no-children --sort comm -g none --stdio 2>/dev/null | grep '%' | grep -v '^#' || true)"
  prof_base="$(awk '$2 == "zpk" { sub("%", "", $1); s += $1 } END { printf "%.2f", s }' <<<"$by_thread")"
  prof_other="$(awk '$2 != "zpk" { sub("%", "", $1); s += $1 } END { printf "%.2f", s }' <<<"$by_thread")"
  prof_top="$(perf report -i "$work/perf.data" --no-children --sort comm,dso,sym -g none --stdio 2>/dev/null |
    grep '%' | grep -v '^#' | awk '$2 != "zpk"' | head -3 | sed 's/^ */    /' || true)"
fi

# --- Turnarounds -------------------------------------------------------------
if ((${#on_prog[@]})); then taskset -a -p -c "$cpu_prog" "$zpk" >/dev/null; fi
turn() {  # TTY CODE LEN COUNT [TTY2 CODE2]: zpk-bench's line; lost or unsound replies are reported
  local out
  out="$("${on_client[@]}" "$bin/zpk-bench" turn "$1" "$addr" "$2" "$3" "$4" "$rounds" "${@:5}" || true)"
  [[ "$out" =~ lost=[1-9]|bad=[1-9]|^- ]] && echo "bench: $1 code $2: $out" >&2
  echo "$out"
}

# The reference slave on the same kind of terminal pair, asked in turns
# with the logger so that both see the same load of the machine.
"${on_hub[@]}" "$bin/zpk-bench" hub "$work/ref.prog" "$work/ref.peer" &
pids+=("$!")
while [[ ! -e "$work/ref.peer" ]]; do sleep 0.05; done
"${on_prog[@]}" "$bin/zpk-bench-ref" "$work/ref.prog" "$addr" &
pids+=("$!")
# A second reference, asked in turns with the first: what the machine
# itself moves a USB ratio by, in the same rounds.
"${on_hub[@]}" "$bin/zpk-bench" hub "$work/ref2.prog" "$work/ref2.peer" &
pids+=("$!")
while [[ ! -e "$work/ref2.peer" ]]; do sleep 0.05; done
"${on_prog[@]}" "$bin/zpk-bench-ref" "$work/ref2.prog" "$addr" &
pids+=("$!")
sleep 0.2
usb="$root/board/ttyGS0.peer"
rs="$root/board/ttyLP2.peer"
ref="$work/ref.peer"
usb8="$(turn "$usb" 8 8 "$usb_count" "$ref" 6)"  # code 6: an 8-byte echo as code 8 is
usb17="$(turn "$usb" 17 0 "$usb_count" "$ref" 17)"
usb100="$(turn "$usb" 100 0 "$usb_count" "$ref" 100)"
usbaa="$(turn "$work/ref2.peer" 17 0 "$usb_count" "$ref" 17)"
r_echo="$(val b "$usb8")"
rs8="$(turn "$rs" 8 8 "$rs_count")"
rs254="$(turn "$rs" 8 254 "$rs_count")"
rs17="$(turn "$rs" 17 0 "$rs_count")"
rs100="$(turn "$rs" 100 0 "$rs_count")"
# The 254-byte echo again with the logger and busy loops on its processors
# (two for each): each reply's bytes keep their slots when no silence
# within it reaches the 1.75 ms a master takes for the frame's end.
ncpu="$(nproc)"
if ((${#on_prog[@]})); then
  cores="$cpu_prog" nhogs=2 load_what="2 busy loops on the logger's processor"
else
  cores="$((ncpu > 2 ? ncpu - 2 : 0))-$((ncpu - 1))" nhogs=4 load_what="4 busy loops on the logger's 2 processors"
fi
hogs=()
if taskset -a -p -c "$cores" "$zpk" >/dev/null; then
  for _ in $(seq "$nhogs"); do
    taskset -c "$cores" sh -c 'while :; do :; done' &
    hogs+=("$!")
  done
  rsload="$(turn "$rs" 8 254 "$rs_count")"
  stop "${hogs[@]}"
  taskset -a -p -c "${cpu_prog:-0-$((ncpu - 1))}" "$zpk" >/dev/null || true
else
  rsload="-"
fi
# Later figures of the logger (register and file reads, file download rate,
# flow computations, redraw cost) are measured here, while it runs.
stop "${pids[@]}"
pids=()

# The other loggers of the idle figures, each started as the first was and
# measured alone.
for ((k = 2; k <= idle_loggers; ++k)); do
  root_k="$work/root$k"
  "$bin/zpk-board" init "$root_k" >/dev/null
  echo on >"$root_k/board/real-time"
  "${on_hub[@]}" "$bin/zpk-board" run "$root_k" >"$work/board$k.log" 2>&1 &
  board_k=$!
  pids+=("$board_k")
  "$bin/zpk-bench" first "$root_k/board/ttyGS0.peer" "$addr" 5 "$(date +%s%N)" >/dev/null ||
    echo "bench: logger $k gave no first answer" >&2
  sleep 3
  idles+=("$(idle_one "$(cat "$root_k/board/zpk.pid")")")
  stop "$board_k"
  pids=()
  rm -rf "$root_k"
done
idle="$(printf '%s\n' "${idles[@]}" | "$bin/zpk-bench" pool)"

# The RS-485 floor: the gap, one character time per reply byte, and the
# terminal pair's own turnaround (the reference's 8-byte echo).
rs_floor() { awk -v g="$gap_ms" -v n="$1" -v c="$char_us" -v p="$r_echo" 'BEGIN { printf "%.3f", g + n * c / 1000 + p }'; }

# --- The table --------------------------------------------------------------
spread() {  # MEDIAN Q1 Q3 [DIVISOR]: "ratio [q1-q3]"
  awk -v m="$1" -v a="$2" -v b="$3" -v d="${4:-1}" 'BEGIN {
    if (m == "-" || d + 0 <= 0) { print "-"; exit }
    printf "%.3f [%.3f-%.3f]", m / d, a / d, b / d }'
}
row() {  # FIGURE ZPK REFERENCE RATIO_AND_SPREAD TARGET WHAT_THE_REFERENCE_IS
  printf '%-38s %9s %9s  %-21s %-8s %s\n' "$1" "$2" "$3" "$4" "$5" "$6"
}
rs_row() {  # FIGURE TURN_LINE REPLY_BYTES TARGET
  local f
  f="$(rs_floor "$3")"
  row "$1" "$(val a "$2")" "$f" "$(spread "$(val am "$2")" "$(val amq1 "$2")" "$(val amq3 "$2")" "$f")" "$4" \
    "floor: gap + $3 char times + pty"
}
usb_row() {  # FIGURE TURN_LINE WHAT_THE_REFERENCE_IS
  row "$1" "$(val a "$2")" "$(val b "$2")" "$(spread "$(val r "$2")" "$(val rq1 "$2")" "$(val rq3 "$2")")" "<= 1.05" "$3"
}
plain() {  # ZPK REFERENCE: their ratio
  awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0 && a != "-") printf "%.3f", a / b; else print "-" }'
}
row "figure (ratio: median of the rounds)" "zpk" "reference" "ratio [q1-q3]" "target" "reference is"
rs_row "RS-485 code 8 echo, 8 bytes (ms)" "$rs8" 8 "<= 1.02"
rs_row "RS-485 code 8 echo, 254 bytes (ms)" "$rs254" 254 "<= 1.02"
rs_row "RS-485 code 17, 17 bytes (ms)" "$rs17" 17 ""
rs_row "RS-485 code 100, 128 bytes (ms)" "$rs100" 128 ""
row "RS-485 254-byte echo, loaded (ms)" "$(val a "$rsload")" "$(rs_floor 254)" \
  "$(spread "$(val am "$rsload")" "$(val amq1 "$rsload")" "$(val amq3 "$rsload")" "$(rs_floor 254)")" "" \
  "floor; $load_what"
row "  replies with a silence > 1.75 ms" "$(val gover "$rsload")" "$(val gn "$rsload")" "longest $(val gmax "$rsload")" "0" \
  "of the replies; the longest silence in one (ms)"
usb_row "USB code 8 echo, 8 bytes (ms)" "$usb8" "libmodbus slave, code 6 echo"
usb_row "USB code 17 (ms)" "$usb17" "libmodbus slave, code 17"
usb_row "USB code 100 (ms)" "$usb100" "libmodbus slave, code 100"
row "  the same slave against itself (ms)" "$(val a "$usbaa")" "$(val b "$usbaa")" \
  "$(spread "$(val r "$usbaa")" "$(val rq1 "$usbaa")" "$(val rq3 "$usbaa")")" "" "code 17: what the machine moves a USB ratio by"
row "idle CPU (% of one core)" "$(val c1 "$idle")" "$(val c2 "$idle")" \
  "$(spread "$(val c "$idle")" "$(val cq1 "$idle")" "$(val cq3 "$idle")")" "<= 1.05" \
  "floor program: 1 ms signal + 10 ms tick; $(val loggers "$idle") loggers"
row "  the floor program against itself" "$(val c3 "$idle")" "$(val c2 "$idle")" \
  "$(spread "$(val aa "$idle")" "$(val aaq1 "$idle")" "$(val aaq3 "$idle")")" "" "what the machine moves an idle ratio by"
row "idle wake-ups per second" "$(val w1 "$idle")" "$(val w2 "$idle")" \
  "$(spread "$(val w "$idle")" "$(val wq1 "$idle")" "$(val wq3 "$idle")")" "<= 1.1" "floor program"
row "idle profile, other threads (% samples)" "$prof_other" "$prof_base" "$(plain "$prof_other" "$prof_base")" "< 1" \
  "the time base's thread (signal + tick)"
row "idle RSS (KiB)" "$(val rss1 "$idle")" "$(val rss2 "$idle")" "$(plain "$(val rss1 "$idle")" "$(val rss2 "$idle")")" "" \
  "floor program"
row "start-up to first answer, USB (s)" "$first_usb" "$settles" "$(plain "$first_usb" "$settles")" "" \
  "$gpio_settles GPIO exports, no settle on the host board (250 ms each on the unit)"
row "start-up to first answer, RS-485 (s)" "$first_rs" "$settles" "$(plain "$first_rs" "$settles")" "" \
  "the same exports; asked every 150 ms"
# Where the idle time goes, thread by thread: the logger's main thread is
# its time base, as the floor program's only thread is; every other
# thread's wake-ups are the idle cost beyond the floor.
threads="$(val threads "$idle")"
if [[ "$threads" != "-" ]]; then
  echo "idle by thread (name: % of one core, wake-ups per second):"
  tr ',' '\n' <<<"$threads" | awk -F: '{ printf "    %-14s %7s %8s\n", $1, $2, $3 }'
fi
if [[ -n "$prof_top" ]]; then
  echo "idle profile, the busiest places off the time base's thread:"
  echo "$prof_top"
fi
# Later rows: file download rate against the wire ceiling, flow computations
# per second, redraw cost.
