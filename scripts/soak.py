#!/usr/bin/python3
"""Power losses while the logger runs, checked by a decoder of its own.

Random mode: zpk runs on a board powered by the board tool and is killed
(SIGKILL, as a power loss) at random moments, some of them during an
orderly reboot; after each restart the event log's ring file and its SRAM
stage and info records are decoded independently of the program, and every
record kept before the kill must still be there once, whole.

Crash-point mode: the program runs under strace, which kills it at the N-th
write to the SRAM, the ring file or a settings file during one start-up,
for every N (the start-up move of staged records and the saves of the
settings at a first start); the recovery start that follows must keep every
record and leave every settings file valid.

usage: soak.py ZPK_BOARD ZPK [--kills N] [--points all|N] [--seed S]
Prints "N passed, N failed".
"""
import argparse
import collections
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

import serial

ADDRESS = 2  # the general settings' default
RING_SIZE = 0x50000
KEPT_RECORDS = 0x20000 // 64
RECORD = 64
BLOCK_RECORDS = 4096 // RECORD
EVENT_COUNT = 70
STAGE_AT, INFO_AT, BLOCK = 0x4400, 0x5400, 4096  # SRAM blocks 5 and 6
GEN_FILES = ("GenSettingsPri.bin", "GenSettingsSec.bin")
SETTLE_TIMEOUT = 30.0

passed = 0
failed = 0


def report(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL " + what, flush=True)


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def modbus_crc(data):
    c = crc16(data)
    return bytes([c & 0xFF, c >> 8])


# ---- the independent decoder ---------------------------------------------

def whole(rec):
    # The program stores its record CRC as a little-endian word of the
    # register value (crc16 above gives the swapped form).
    c = crc16(rec[:62])
    stored = rec[62] | (rec[63] << 8)
    return rec[0] == 0xAA and rec[1] == 0xAA and stored == ((c & 0xFF) << 8 | c >> 8)


def info_valid(slot):
    first = struct.unpack_from("<I", slot, 0)[0]
    c = crc16(slot[:62])
    stored = slot[62] | (slot[63] << 8)
    return first not in (0, 0xFFFFFFFF) and stored == ((c & 0xFF) << 8 | c >> 8)


def decode(root):
    """The event log as the files hold it: (records oldest first, torn
    records in the kept range, ring file size)."""
    with open(os.path.join(root, "board", "sram.bin"), "rb") as f:
        sram = f.read()
    ring_path = os.path.join(root, "media", "zpk", "log", "Elog.bin")
    ring = open(ring_path, "rb").read() if os.path.exists(ring_path) else b""
    slots = [sram[INFO_AT + 64 * s:INFO_AT + 64 * (s + 1)] for s in range(64)]
    valid = [info_valid(s) for s in slots]
    newest = None
    for s in range(64):
        if valid[s] and not valid[(s + 1) % 64]:
            t = struct.unpack_from("<I", slots[s], 0)[0]
            if newest is None or t > struct.unpack_from("<I", slots[newest], 0)[0]:
                newest = s
    if newest is None:
        newest = 0 if valid[0] else None
    records, torn = [], 0
    if newest is not None and len(ring) == RING_SIZE:
        info = slots[newest]
        start = struct.unpack_from("<I", info, 4)[0] % RING_SIZE
        used = min(sum(struct.unpack_from("<III", info, 8)), RING_SIZE)
        for at in range(0, used - used % RECORD, RECORD):
            p = (start + at) % RING_SIZE
            rec = ring[p:p + RECORD] if p + RECORD <= RING_SIZE else ring[p:] + ring[:p + RECORD - RING_SIZE]
            if whole(rec) and (struct.unpack_from("<H", rec, 6)[0] & 0x7FFF) < EVENT_COUNT:
                records.append(rec)
            else:
                torn += 1
    stage = []
    for at in range(STAGE_AT, STAGE_AT + BLOCK, RECORD):
        rec = sram[at:at + RECORD]
        if not whole(rec):
            break
        stage.append(rec)
    # A move cut short after its info record: the stage stands already at
    # the end of the ring.
    if not (stage and records[-len(stage):] == stage):
        records += stage
    return records, torn, len(ring)


def compare(before, after, what):
    """Every record kept before is kept after, once; only the oldest whole
    blocks may go, when the log passes its kept size."""
    lost = collections.Counter(before) - collections.Counter(after)
    doubled = sum(max(0, n - before.count(r)) for r, n in collections.Counter(after).items() if r in lost or r in before)
    missing = sum(lost.values())
    dropped_head = missing > 0 and missing % BLOCK_RECORDS == 0 and \
        len(before) + 1 > KEPT_RECORDS - BLOCK_RECORDS and collections.Counter(before[:missing]) == lost
    if dropped_head:
        missing = 0
    report(missing == 0 and doubled == 0,
           "%s: %d records lost, %d doubled (%d before, %d after)" % (what, missing, doubled, len(before), len(after)))
    return missing, doubled


# ---- the board -------------------------------------------------------------

class Board:
    def __init__(self, board, program, root, env=None):
        self.root = root
        self.lines = []
        self.cond = threading.Condition()
        self.proc = subprocess.Popen([board, "run", root], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     env=dict(os.environ, ZPK_PROGRAM=program, **(env or {})), text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.cond:
                self.lines.append(line.rstrip("\n"))
                self.cond.notify_all()

    def count(self, pattern):
        with self.cond:
            return sum(1 for l in self.lines if re.search(pattern, l))

    def wait_line(self, pattern, n, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            while sum(1 for l in self.lines if re.search(pattern, l)) < n:
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    return False
                self.cond.wait(left)
        return True

    def pid(self):
        try:
            return int(open(os.path.join(self.root, "board", "zpk.pid")).read())
        except (OSError, ValueError):
            return None

    def answers(self, peer, timeout=SETTLE_TIMEOUT):
        """A diagnostics echo answered on a slave link."""
        path = os.path.join(self.root, "board", peer)
        request = bytes([ADDRESS, 8, 0, 0, 0x12, 0x34])
        request += modbus_crc(request)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                with serial.Serial(path, 115200, timeout=0.05) as p:
                    p.reset_input_buffer()
                    p.write(request)
                    reply, until = b"", time.monotonic() + 0.5
                    while time.monotonic() < until and len(reply) < len(request):
                        reply += p.read(64)
                    if reply == request:
                        return True
            except (serial.SerialException, OSError):
                pass
            time.sleep(0.05)
        return False

    def settled(self):
        return self.answers("ttyGS0.peer") and self.answers("ttyLP2.peer")

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def kill_zpk(b):
    pid = b.pid()
    if pid is not None:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def check_files(root, what):
    records, torn, size = decode(root)
    report(torn == 0 and size == RING_SIZE, "%s: %d torn records, ring file of %d bytes" % (what, torn, size))
    log = os.path.join(root, "media", "zpk", "log")
    copies = [open(os.path.join(log, n), "rb").read() if os.path.exists(os.path.join(log, n)) else b"" for n in GEN_FILES]
    report(len(copies[0]) == 425 and copies[0] == copies[1], "%s: general settings copies differ or are not whole" % what)
    return records


# ---- random mode -------------------------------------------------------------

def random_kills(args, rng):
    root = tempfile.mkdtemp(prefix="zpk-soak-")
    b = Board(args.board, args.program, root)
    try:
        if not b.wait_line("zpk started", 1, SETTLE_TIMEOUT) or not b.settled():
            report(False, "random: the board did not start")
            return
        before, _, _ = decode(root)
        for k in range(args.kills):
            starts = b.count("zpk started")
            during_reboot = rng.random() < 0.2
            if during_reboot:
                subprocess.run([args.board, "reboot", root], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.0, 1.5))
            kill_zpk(b)
            what = "kill %d%s" % (k + 1, " during a reboot" if during_reboot else "")
            t0 = time.monotonic()
            if not b.wait_line("zpk started", starts + 1, SETTLE_TIMEOUT) or not b.settled():
                report(False, what + ": no restart with both links answering")
                break
            after = check_files(root, what)
            compare(before, after, what)
            if args.verbose:
                print("%s: restarted and answering in %.2f s, %d records" % (what, time.monotonic() - t0, len(after)))
            before = after
    finally:
        b.stop()
        shutil.rmtree(root, ignore_errors=True)


# ---- crash-point mode --------------------------------------------------------

def special_files(folder, names):
    """Pipes and sockets of a board root: the board tool makes them anew."""
    return [n for n in names if not (os.path.isdir(os.path.join(folder, n)) or
                                     os.path.isfile(os.path.join(folder, n)) or
                                     os.path.islink(os.path.join(folder, n)))]


WRAPPER = """#!/bin/sh
# The first start runs under strace, killed at write $ZPK_KILL_AT; the
# recovery start runs plain.
if [ ! -e "$ZPK_BOARD_ROOT/board/crash-point-used" ]; then
  : > "$ZPK_BOARD_ROOT/board/crash-point-used"
  exec strace -f -qq -o /dev/null {paths} -e trace=pwrite64,write -e inject=pwrite64,write:signal=KILL:when=$ZPK_KILL_AT "{program}" "$@"
fi
exec "{program}" "$@"
"""


def crash_points(args, rng):
    work = tempfile.mkdtemp(prefix="zpk-crash-")
    try:
        # A board that has logged: records in the ring and in the stage.
        template = os.path.join(work, "template")
        b = Board(args.board, args.program, template)
        ok = b.wait_line("zpk started", 1, SETTLE_TIMEOUT) and b.settled()
        for _ in range(3):
            if not ok:
                break
            starts = b.count("zpk started")
            kill_zpk(b)
            ok = b.wait_line("zpk started", starts + 1, SETTLE_TIMEOUT) and b.settled()
        kill_zpk(b)
        b.stop()
        if not ok:
            report(False, "crash points: the template board did not start")
            return
        os.remove(os.path.join(template, "board", "zpk.pid")) if os.path.exists(
            os.path.join(template, "board", "zpk.pid")) else None
        log = "/media/zpk/log/"
        settings = [log + f + x for f in GEN_FILES + ("PgmSettings.bin", "MfgSettingsPri.bin") for x in ("", ".new")]
        # Each thread counts its own writes: the saves run on the idle
        # object's thread and get a sweep of their own.
        kinds = (("recovery start", ["/board/sram.bin", log + "Elog.bin"]),
                 ("first start", ["/board/sram.bin", log + "Elog.bin"]),
                 ("first start's saves", settings))
        step = 1 if args.points == "all" else int(args.points)
        for kind, traced in kinds:
            # A sample starts at one of the first four points, so that the
            # short sweeps (a recovery start, the saves) get a kill too.
            n = 1 + rng.randrange(min(step, 4))
            kills = 0
            while True:
                root = tempfile.mkdtemp(prefix="run-", dir=work)
                if kind.startswith("recovery"):
                    shutil.copytree(template, root, symlinks=True, dirs_exist_ok=True, ignore=special_files)
                paths = " ".join("-P \"$ZPK_BOARD_ROOT%s\"" % p for p in traced)
                wrapper = os.path.join(work, "zpk-under-strace")
                with open(wrapper, "w") as f:
                    f.write(WRAPPER.replace("{paths}", paths).replace("{program}", args.program))
                os.chmod(wrapper, 0o755)
                before = decode(root)[0] if kind.startswith("recovery") else []
                b = Board(args.board, wrapper, root, env={"ZPK_KILL_AT": str(n), "ZPK_BOARD_ROOT": root})
                started = b.wait_line("zpk started", 1, SETTLE_TIMEOUT)
                settled = started and b.settled()
                killed = b.count("watchdog reset") > 0
                what = "%s, kill at write %d" % (kind, n)
                if killed:
                    kills += 1
                    settled = b.wait_line("zpk started", 2, SETTLE_TIMEOUT) and b.settled()
                    report(settled, what + ": no recovery start with both links answering")
                    if settled:
                        compare(before, check_files(root, what), what)
                b.stop()
                shutil.rmtree(root, ignore_errors=True)
                if not killed:
                    report(settled, what + ": the start without a kill did not settle")
                    break
                n += step
                if args.verbose:
                    print(what + ": recovered")
            print("crash points, %s: %d kills, no write %d" % (kind, kills, n), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("board")
    p.add_argument("program")
    p.add_argument("--kills", type=int, default=15, help="random kills (0: none)")
    p.add_argument("--points", default="all", help="crash points: all, or every N-th write; none to skip")
    p.add_argument("--seed", type=int, default=None)
    p.add_argument("--verbose", action="store_true")
    args = p.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print("seed %d" % seed, flush=True)
    rng = random.Random(seed)
    if args.kills > 0:
        random_kills(args, rng)
    if args.points != "none":
        crash_points(args, rng)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
