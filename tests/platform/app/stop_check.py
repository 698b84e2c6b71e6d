#!/usr/bin/python3
"""The program's stop on a powered board is orderly: a stop signal while a
master downloads a log on each link, and an assertion at start-up followed
by the watchdog's restart, end without "pure virtual method called", a
terminate or a crash, and the board restarts or stops the program as asked.

usage: stop_check.py ZPK_BOARD ZPK
"""
import os
import shutil
import sys
import tempfile
import termios
import threading
import time

import serial

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "scripts"))
import register_map_check as rm  # noqa: E402  the file transfer helpers
import soak  # noqa: E402  the powered board

BAD = r"pure virtual|terminate called|Segmentation|Aborted|AddressSanitizer|runtime error"
failures = 0


def check(what, ok, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail), flush=True)
    if not ok:
        failures += 1


def downloads(root, stop):
    """Masters reading the event log over and over on both links."""
    def run(peer):
        path = os.path.join(root, "board", peer)
        while not stop.is_set():
            try:
                with serial.Serial(path, 115200, timeout=0.05) as p:
                    rm.read_file(p, 3)
            except (serial.SerialException, OSError, termios.error):
                # The link goes away with the program.
                time.sleep(0.05)
    threads = [threading.Thread(target=run, args=(peer,), daemon=True) for peer in ("ttyLP2.peer", "ttyGS0.peer")]
    for t in threads:
        t.start()
    return threads


def stop_during_downloads(board, program, rounds):
    for r in range(rounds):
        root = tempfile.mkdtemp(prefix="zpk-stop-")
        b = soak.Board(board, program, root)
        try:
            settled = b.wait_line("zpk started", 1, soak.SETTLE_TIMEOUT) and b.settled()
            check("round %d: the board settles" % r, settled)
            stop = threading.Event()
            threads = downloads(root, stop)
            time.sleep(0.5 + r * 0.7)
            b.stop()
            stop.set()
            for t in threads:
                t.join(5)
            check("round %d: stopped as asked" % r, b.count(r"zpk-board: stopped") == 1)
            check("round %d: no fault at the stop" % r, b.count(BAD) == 0, "\n".join(b.lines[-5:]))
        finally:
            if b.proc.poll() is None:
                b.stop()
            shutil.rmtree(root, ignore_errors=True)


def stop_after_an_assertion(board, program):
    root = tempfile.mkdtemp(prefix="zpk-stop-")
    os.makedirs(os.path.join(root, "board"), exist_ok=True)
    faults = os.path.join(root, "board", "faults")
    with open(faults, "w") as f:
        f.write("assert:SystemFsm\n")
    b = soak.Board(board, program, root)
    try:
        asserted = b.wait_line(r"assertion failed in 'TSystemFsm'", 1, soak.SETTLE_TIMEOUT)
        check("the start-up assertion", asserted)
        os.remove(faults)
        check("the watchdog restarts the program",
              b.wait_line("watchdog reset", 1, soak.SETTLE_TIMEOUT) and
              b.wait_line("zpk started", 2, soak.SETTLE_TIMEOUT) and b.settled())
        b.stop()
        check("stopped as asked", b.count(r"zpk-board: stopped") == 1)
        check("no fault after the assertion or at the stop", b.count(BAD) == 0, "\n".join(b.lines[-5:]))
    finally:
        if b.proc.poll() is None:
            b.stop()
        shutil.rmtree(root, ignore_errors=True)


def main():
    board, program = sys.argv[1], sys.argv[2]
    stop_during_downloads(board, program, 3)
    stop_after_an_assertion(board, program)
    print("stop check: %d failed" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
