#!/usr/bin/python3
"""A Kir-Van on port 1 with its DUZ on port 2 on a board powered by the board
tool (models "kirvan" and "duz"), watched from outside: the models' state
files, the event log in SRAM and its file, the sensor debug file and the
now-values of the instrument descriptor read by an independent Modbus
master (function 100) on the slave RS-485 peer. First, with the board's
models off, a Kir-Van written here from its frames answers on the sensor
bus's peer.

usage: kirvan_board_check.py ZPK_BOARD ZPK
"""
import math
import os
import struct
import sys
import threading
import time

import serial

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from boardcheck import Board, check, crc16, put_file_crc, summary, wait  # noqa: E402


def read(path, mode="r"):
    try:
        with open(path, mode) as f:
            return f.read()
    except OSError:
        return b"" if "b" in mode else ""


def now_values(board):
    """The 16 now-values of the descriptor (offset 47), or None."""
    for _ in range(5):
        d = board.descriptor()
        if d is not None:
            return struct.unpack_from("<16f", d, 47)
    return None


def now_value_near(board, index, want, tol=1e-4):
    v = now_values(board)
    return v if v and abs(v[index] - want) <= tol else None


def events(root):
    """Event ids in time order from the SRAM stage and the event log file."""
    found = {}
    blobs = [read(root + "/board/sram.bin", "rb")[0x4400:0x4400 + 4096],
             read(root + "/media/zpk/log/Elog.bin", "rb")]
    for blob in blobs:
        for i in range(0, len(blob) - 63):
            rec = blob[i:i + 64]
            if rec[0:2] != b"\xaa\xaa":
                continue
            c = crc16(rec[:62])
            if struct.unpack_from("<H", rec, 62)[0] not in (c, ((c & 0xFF) << 8) | (c >> 8)):
                continue
            t, ident = struct.unpack_from("<IH", rec, 2)
            found[(t, i, ident)] = ident & 0x7FFF
    return [v for _, v in sorted(found.items())]


def mean_velocity(level, surface, d=12.0):
    h = 0.99 * d if level >= d else level
    r = h / d
    c = [struct.unpack("f", struct.pack("f", x))[0] for x in (-0.0031, -0.0311, -1.2369, 3.4154, -3.1383, 1.362)]
    f = sum(c[i] * r ** (6 - i) for i in range(6)) + 8.364 / (d + 5) ** 1.5 + 0.635
    return abs(surface * f)


def circle_flow_gpm(level, velocity, d=12.0):
    phi = 2 * math.acos(1 - 2 * level / d)
    area_ft2 = d * d / 8 * (phi - math.sin(phi)) / 144
    return area_ft2 * velocity * 448.831


def cksum(body):
    return "%04X" % (sum(body.encode()) & 0xFFFF)


class PeerKirvan(threading.Thread):
    """A Kir-Van on ROOT/board/ttyLP1.peer: answers the frames of port 1
    (select lines low) while that port is powered, and counts the data
    requests it answered."""
    LOGON = "[KIR-VAN 450 SENSOR REV 2.05 S/N KV0012345678 CAL 03/15/2014]\r\n"

    def __init__(self, board):
        super().__init__(daemon=True)
        self.board = board
        self.stop = threading.Event()
        self.data_answers = 0
        self.frames = []

    def selected(self):
        power = self.board.read("board/sensor_power").splitlines()
        return (not self.board.gpio(2).startswith("1") and not self.board.gpio(40).startswith("1") and
                bool(power) and power[0].startswith("0 on"))

    def answer(self, frame):
        if frame == "[U#0055]":
            return self.LOGON
        if frame.startswith("[B398E") and len(frame) == 24:
            return "!\r\n>"
        if frame == "[R#0052]":
            self.data_answers += 1
            body = "R +1.000 0 10.00 9.90 10.10 0 00C8 0 45.00 0 0 1.0 50.00 20.00 "
            return "[" + body + "#" + cksum(body) + " ]\r\n"
        if frame == "[F#0046]":
            spectrum = "FF" + "".join("%04X" % i for i in range(1026))
            return "[" + spectrum + "#" + cksum(spectrum) + "]"
        return ""

    def run(self):
        port = None
        while port is None and not self.stop.is_set():
            try:
                port = serial.Serial(self.board.path("board/ttyLP1.peer"), 19200, timeout=0.1)
            except (serial.SerialException, OSError):
                self.stop.wait(0.2)
        if port is None:
            return
        with port:
            pending = ""
            while not self.stop.is_set():
                pending += port.read(256).decode("latin-1")
                start = pending.find("[")
                if start < 0:
                    pending = ""
                    continue
                end = pending.find("]", start)
                if end < 0:
                    continue
                frame, pending = pending[start:end + 1], pending[end + 1:]
                if not self.selected():
                    continue
                self.frames.append(frame)
                reply = self.answer(frame)
                if reply:
                    port.write(reply.encode("latin-1"))
                    port.flush()


def write_program(log):
    pgm = bytearray(open(log + "PgmSettings.bin", "rb").read())
    for port, kind in ((0, 4), (1, 6)):
        struct.pack_into("<I", pgm, 3006 + 8 * port + 4, kind)
    channels = [(1, 4, 4), (1, 4, 5), (1, 4, 2), (2, 6, 15)]
    for c in range(16):
        chan = channels[c] + (1, 1) if c < len(channels) else (255, 1, 0, 15, 15)
        pgm[27 + 5 * c:32 + 5 * c] = bytes(chan)
    pgm[779 + 48] = 2                          # the DUZ on port 2
    struct.pack_into("<H", pgm, 1627 + 1, 0)   # circular pipe
    struct.pack_into("<f", pgm, 1627 + 3, 12.0)
    put_file_crc(pgm, 3070, pgm[0:3070])
    open(log + "PgmSettings.bin", "wb").write(pgm)


def peer_phase(board):
    """No board models: the sensor bus's bytes reach its peer."""
    board.start()
    peer = PeerKirvan(board)
    try:
        if not wait(lambda: os.path.exists(board.path("board/ttyLP1.peer")), 60):
            check("the sensor bus's peer is there", False)
            return
        peer.start()
        ok = wait(lambda: peer.data_answers >= 2 and 10 in events(board.root), 180, 0.2)
        check("a Kir-Van written from its frames on the peer is identified and read", bool(ok),
              str((peer.frames[-6:], events(board.root))))
        # Level 12 - 10 = 2 in, as with the models below.
        ok = wait(lambda: now_value_near(board, 0, 2.0), 60, 0.2)
        check("its level reaches the now-values", bool(ok), str(now_values(board)))
    finally:
        peer.stop.set()
        board.stop()
        peer.join(5)


def model_phase(board):
    root = board.root
    first = len(events(root))
    board.write("board/chips/sensor0.preset", "vel=1.0\ndist=10.00\ncount=200\ntemp=25.0\n")
    board.write("board/chips/sensor1.preset", "vel=+2.000\ncond=60.0\n")
    board.start("--sensor", "0=kirvan", "--sensor", "1=duz")
    s0 = board.path("board/chips/sensor0.state")
    ok = wait(lambda: "[R#0052]" in read(s0), 180, 0.2)
    check("the Kir-Van is identified and read", bool(ok), read(s0)[-400:])
    ok = wait(lambda: events(root)[first:].count(10) >= 2, 120, 0.2)
    check("event 10 for both sensors", bool(ok), str(events(root)))
    # Far from the sensor: no DUZ wanted, level 12 - 10 = 2 in.
    want_vel = mean_velocity(2.0, 1.0)
    vals = wait(lambda: now_value_near(board, 1, want_vel), 60, 0.2)
    check("now-values: level 2, the pipe-profile velocity", bool(vals) and abs(vals[0] - 2.0) < 1e-4,
          str(vals or now_values(board)))
    if vals:
        check("now-value of the flow", abs(vals[2] - circle_flow_gpm(2.0, want_vel)) < 0.01 * vals[2] + 1e-3,
              str((vals[2], circle_flow_gpm(2.0, want_vel))))
    # Near: the DUZ is enabled, then surcharge is declared.
    before = len(events(root))
    board.write("board/chips/sensor0.preset", "vel=1.0\ndist=4.00\ncount=200\ntemp=25.0\n")
    ok = wait(lambda: 32 in events(root)[before:], 150, 0.2)
    new = events(root)[before:]
    check("a near surface with a conducting DUZ logs 34 then 32",
          bool(ok) and 34 in new and new.index(34) < new.index(32), str(new))
    before = len(events(root))
    board.write("board/chips/sensor0.preset", "vel=1.0\ndist=10.00\ncount=200\ntemp=25.0\n")
    ok = wait(lambda: 33 in events(root)[before:] and 35 in events(root)[before:], 150, 0.2)
    check("a far surface logs 33 and 35", bool(ok), str(events(root)[before:]))
    ok = wait(lambda: now_value_near(board, 3, 0.0, 0.0), 60, 0.2)
    check("the DUZ channel reads 0", bool(ok), str(now_values(board)))
    fault_phase(board, board.now())


def far_values(vals):
    """The now-values are those of the far surface (level 2): a reading of
    it, or the mean of a logged minute of such readings."""
    vel = mean_velocity(2.0, 1.0)
    want = (2.0, vel, circle_flow_gpm(2.0, vel))
    return bool(vals) and all(abs(a - b) <= 1e-4 * max(1.0, abs(b)) for a, b in zip(vals[:3], want))


def fault_phase(board, settled):
    """Each fault: the query fails after its retries, a failure record of
    port 1 heads the sensor debug file, the now-values stay those of the far
    surface. The faulty replies carry another distance (level 1), so a
    reply taken in spite of its fault moves the level."""
    # A logging sets the now-values, and the record that a failed query's
    # reading reuses, to the means of its readings: let one pass that holds
    # far readings only (the channels log at every minute). Each later
    # minute holds far readings only, so the check holds across the
    # loggings that the waits below span.
    boundary = (int(settled // 60) + 2) * 60 + 15
    wait(lambda: board.now() >= boundary, 150, 0.5)
    good = wait(lambda: far_values(now_values(board)), 60, 0.2)
    check("the now-values of the far surface before the faults", bool(good), str(now_values(board)))
    dbg = board.path("home/root/SnsrDbg.log")
    for fault, kind, command, retries in (("badck", 1, 4, 1), ("ckbracket", 1, 4, 1),
                                          ("shortlogon", 0, 2, 2), ("silent", 0, 2, 2)):
        before = read(dbg)
        board.write("board/chips/sensor0.preset", "vel=1.5\ndist=11.00\ncount=200\ntemp=25.0\n%s=1\n" % fault)
        want = "CmdType(0-Boot/1-Data)=%d\ncommandEnum=%d\n" % (kind, command)

        def head():
            text = read(dbg)
            return text.split("\n\n")[0] if text != before and text.startswith("SnsrPort=0\n") else ""
        # The fault's own record: on a busy machine a reply of another
        # command may miss its time-out first and head the file for a while.
        ok = wait(lambda: want in head() and ("m_RetryCnt=%d" % retries) in head(), 150, 0.2)
        check("%s: a failure record after %d retries" % (fault, retries), bool(ok), head() or read(dbg)[:300])
        vals = now_values(board)
        check("%s: the now-values stay" % fault, far_values(vals), str(vals))
        check("%s: the program runs on" % fault, board.running())
    board.log.flush()
    check("no assertion on the way", "assertion failed" not in read(board.log_path))


def main():
    with Board(sys.argv[1], sys.argv[2], None, "zpk-kirvan-") as board:
        log = board.path("media/zpk/log/")
        board.init()
        board.start()
        ok = wait(lambda: os.path.exists(log + "PgmSettings.bin") and os.path.getsize(log + "PgmSettings.bin") >= 3072,
                  120, 0.2)
        board.stop()
        check("a first run writes the program", bool(ok))
        if not ok:
            return summary("Kir-Van board")
        write_program(log)
        peer_phase(board)
        model_phase(board)
    return summary("Kir-Van board")


if __name__ == "__main__":
    sys.exit(main())
