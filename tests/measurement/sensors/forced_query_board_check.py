#!/usr/bin/python3
"""Forced queries asked by an independent master over the RS-485 slave
link of a powered two-port board: port 1 pH with a pH channel and the
board's pH model, port 2 assigned pH with no sensor. A calibration reading
(0x800A, P = 0x0201) ends by itself within one routine period (20 s) and
the next one is taken; forced queries of the empty port every 2 s leave
port 1's routine round its period. Times are the program's own (its clocks
may run faster than this machine's).

usage: forced_query_board_check.py ZPK_BOARD ZPK
"""
import os
import struct
import sys

import serial

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "logging", "comms"))
import modbus_links_check as mb  # noqa: E402  the slave link's readiness
from boardcheck import ADDRESS, Board, check, exchange, frame, frame_ok, put_file_crc, summary, wait  # noqa: E402

FORCE_QUERY = 0x800A
PERIOD = 20.0  # the routine round's period, also the forced query's limit


def command(p, code, param):
    """Parameter and code in one write (9935-9936), then the result (9934);
    each reply read to its length, not to a quiet line."""
    exchange(p, frame(ADDRESS, 16, 0x26, 0xCF, 0, 2, 4, param >> 8, param & 0xFF, code >> 8, code & 0xFF), 8)
    r = exchange(p, frame(ADDRESS, 3, 0x26, 0xCE, 0, 1), 7)
    if len(r) == 7 and r[1] == 3 and frame_ok(r):
        return struct.unpack(">H", r[3:5])[0]
    return None


def reads(board):
    for line in board.read("board/chips/sensor0.state").splitlines():
        if line.startswith("measure_reads "):
            return int(line.split()[1])
    return 0


def main():
    with Board(sys.argv[1], sys.argv[2], None, "zpk-forced-") as board:
        log = board.path("media/zpk/log/")
        board.init()
        board.start()
        ok = wait(lambda: os.path.exists(log + "PgmSettings.bin"), 60)
        # The settings are written before the slave link is up: once it
        # answers the files are complete.
        ok = ok and mb.wait_ready(board.path("board/ttyLP2.peer"), 30)
        board.stop()
        check("a first run writes the program", bool(ok))
        if not ok:
            return summary("forced queries")
        pgm = bytearray(open(log + "PgmSettings.bin", "rb").read())
        for port, kind in ((0, 9), (1, 9)):
            struct.pack_into("<I", pgm, 3006 + 8 * port + 4, kind)
        for c in range(16):
            chan = (1, 9, 20, 1, 1) if c == 0 else (255, 1, 0, 15, 15)
            pgm[27 + 5 * c:32 + 5 * c] = bytes(chan)
        put_file_crc(pgm, 3070, pgm[0:3070])
        open(log + "PgmSettings.bin", "wb").write(pgm)

        board.start("--sensor", "0=ph")
        first = wait(lambda: reads(board) >= 16, 120)
        check("port 1's pH sensor is identified and read", bool(first), board.read("board/chips/sensor0.state")[:200])
        with serial.Serial(board.path("board/ttyLP2.peer"), 115200, timeout=0.05) as p:
            ready = wait(lambda: command(p, FORCE_QUERY, 0) is not None, 30)
            check("the master reaches the command registers", bool(ready))
            # Whatever runs now (a round, a query) ends first.
            wait(lambda: command(p, FORCE_QUERY, 0) != 2, PERIOD + 5)

            # A calibration reading nobody holds.
            started = wait(lambda: command(p, FORCE_QUERY, 0x0201) == 2, PERIOD + 5)
            check("0x800A P=0x0201 is started", bool(started))
            t0 = board.now()
            ended = wait(lambda: command(p, FORCE_QUERY, 0) != 2, PERIOD + 5, board.real(0.2))
            took = board.now() - t0
            check("the calibration reading ends within one routine period", bool(ended) and took <= PERIOD + 2,
                  "%.1f s" % took)
            check("... and succeeded", command(p, FORCE_QUERY, 0) == 1)
            again = wait(lambda: command(p, FORCE_QUERY, 0x0101) == 2, PERIOD + 5)
            check("the next forced query is taken", bool(again))
            wait(lambda: command(p, FORCE_QUERY, 0) != 2, PERIOD + 5, board.real(0.2))

            # The empty port every 2 s: port 1's round still comes.
            n0 = reads(board)
            t0 = board.now()
            accepted = 0
            while board.now() < t0 + 2 * PERIOD + 5 and reads(board) < n0 + 16:
                if command(p, FORCE_QUERY, 0x0102) == 2:
                    accepted += 1
                asked = board.now()
                wait(lambda: reads(board) >= n0 + 16 or board.now() >= asked + 2.0, 30, board.real(0.1))
            took = board.now() - t0
            check("forced queries of the empty port are taken", accepted > 0, "%d" % accepted)
            check("port 1's round comes while the empty port is asked every 2 s", reads(board) >= n0 + 16,
                  "%d reads in %.1f s" % (reads(board) - n0, took))
    return summary("forced queries")


if __name__ == "__main__":
    sys.exit(main())
