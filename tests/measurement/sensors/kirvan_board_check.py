#!/usr/bin/python3
"""A Kir-Van on port 1 with its DUZ on port 2 on a board powered by the board
tool (models "kirvan" and "duz"), watched from outside: the models' state
files, the event log in SRAM and its file, and the now-values of the
instrument descriptor read by an independent Modbus master (function 100)
on the slave RS-485 peer. First, with the board's models off, a Kir-Van
written here from its frames answers on the sensor bus's peer.

usage: kirvan_board_check.py ZPK_BOARD ZPK
"""
import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

import serial

ADDRESS = 2
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + str(detail)))
    if not ok:
        failures.append(what)


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def wait_for(fn, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        v = fn()
        if v:
            return v
        time.sleep(0.2)
    return fn()


def read(path, mode="r"):
    try:
        with open(path, mode) as f:
            return f.read()
    except OSError:
        return b"" if "b" in mode else ""


def run(board, root, args):
    return subprocess.Popen([board, "run", root] + args, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT,
                            env=dict(os.environ, ZPK_PROGRAM=sys.argv[2]))


def stop(p):
    p.send_signal(signal.SIGINT)
    try:
        p.wait(20)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def now_values(root):
    """The 16 now-values of the descriptor (offset 47)."""
    req = bytes([ADDRESS, 100])
    c = crc16(req)
    req += bytes([c & 0xFF, c >> 8])
    with serial.Serial(root + "/board/ttyLP2.peer", 115200, timeout=0.2) as p:
        for _ in range(5):
            p.reset_input_buffer()
            p.write(req)
            p.flush()
            reply = b""
            deadline = time.monotonic() + 2.0
            while time.monotonic() < deadline and len(reply) < 128:
                reply += p.read(256)
            if len(reply) >= 128 and reply[1] == 100:
                return struct.unpack_from("<16f", reply, 2 + 47)
            time.sleep(0.5)
    return None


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

    def __init__(self, root):
        super().__init__(daemon=True)
        self.root = root
        self.stop = threading.Event()
        self.data_answers = 0
        self.frames = []

    def selected(self):
        sel = [read(self.root + "/sys/class/gpio/%s/value" % g).startswith("1") for g in ("gpio2", "gpio40")]
        power = read(self.root + "/board/sensor_power").splitlines()
        return not any(sel) and bool(power) and power[0].startswith("0 on")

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
        with serial.Serial(self.root + "/board/ttyLP1.peer", 19200, timeout=0.1) as port:
            pending = ""
            while not self.stop.is_set():
                pending += port.read(256).decode("latin-1")
                start = pending.find("[")
                end = pending.find("]", start)
                if start < 0:
                    pending = ""
                    continue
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
    c = crc16(pgm[:3070])
    pgm[3070], pgm[3071] = c >> 8, c & 0xFF
    open(log + "PgmSettings.bin", "wb").write(pgm)


def preset(root, port, text):
    with open(root + "/board/chips/sensor%d.preset" % port, "w") as f:
        f.write(text)


def main():
    board = sys.argv[1]
    root = tempfile.mkdtemp(prefix="zpk-kirvan-")
    log = root + "/media/zpk/log/"
    try:
        subprocess.run([board, "init", root], check=True, stdout=subprocess.DEVNULL)
        p = run(board, root, [])
        ok = wait_for(lambda: os.path.getsize(log + "PgmSettings.bin") >= 3072
                      if os.path.exists(log + "PgmSettings.bin") else False, 120)
        stop(p)
        check("a first run writes the program", bool(ok))
        if not ok:
            return
        write_program(log)
        # No board models: the sensor bus's bytes reach its peer.
        p = run(board, root, [])
        peer = PeerKirvan(root)
        try:
            ok = wait_for(lambda: os.path.exists(root + "/board/ttyLP1.peer"), 60)
            peer.start()
            ok = wait_for(lambda: peer.data_answers >= 2 and 10 in events(root), 180)
            check("a Kir-Van written from its frames on the peer is identified and read", bool(ok),
                  (peer.frames[-6:], events(root)))
            # level 12 - 10 = 2 in, as with the models below.
            vals = wait_for(lambda: (lambda v: v if v and abs(v[0] - 2.0) < 1e-4 else None)(now_values(root)), 60)
            check("its level reaches the now-values", bool(vals), now_values(root))
        finally:
            peer.stop.set()
            stop(p)
            peer.join(5)
        # Far from the sensor: no DUZ wanted, level 12 - 10 = 2 in.
        preset(root, 0, "vel=1.0\ndist=10.00\ncount=200\ntemp=25.0\n")
        preset(root, 1, "vel=+2.000\ncond=60.0\n")
        first = len(events(root))
        p = run(board, root, ["--sensor", "0=kirvan", "--sensor", "1=duz"])
        s0 = root + "/board/chips/sensor0.state"
        try:
            ok = wait_for(lambda: "[R#0052]" in read(s0), 180)
            check("the Kir-Van is identified and read", bool(ok), read(s0)[-400:])
            ok = wait_for(lambda: events(root)[first:].count(10) >= 2, 120)
            check("event 10 for both sensors", bool(ok), events(root))
            want_vel = mean_velocity(2.0, 1.0)
            vals = wait_for(lambda: (lambda v: v if v and abs(v[1] - want_vel) < 1e-4 else None)(now_values(root)), 40)
            check("now-values: level 2, the pipe-profile velocity", bool(vals) and abs(vals[0] - 2.0) < 1e-4,
                  vals or now_values(root))
            if vals:
                check("now-value of the flow", abs(vals[2] - circle_flow_gpm(2.0, want_vel)) < 0.01 * vals[2] + 1e-3,
                      (vals[2], circle_flow_gpm(2.0, want_vel)))
            # Near: the DUZ is enabled, then surcharge is declared.
            before = len(events(root))
            preset(root, 0, "vel=1.0\ndist=4.00\ncount=200\ntemp=25.0\n")
            ok = wait_for(lambda: 32 in events(root)[before:], 150)
            new = events(root)[before:]
            check("a near surface with a conducting DUZ logs 34 then 32",
                  bool(ok) and 34 in new and new.index(34) < new.index(32), new)
            before = len(events(root))
            preset(root, 0, "vel=1.0\ndist=10.00\ncount=200\ntemp=25.0\n")
            ok = wait_for(lambda: 33 in events(root)[before:] and 35 in events(root)[before:], 150)
            check("a far surface logs 33 and 35", bool(ok), events(root)[before:])
            vals = wait_for(lambda: (lambda v: v if v and v[3] == 0.0 else None)(now_values(root)), 60)
            check("the DUZ channel reads 0", bool(vals), now_values(root))
            # Each fault: the query fails after its retries, a failure record
            # of port 1 heads the sensor debug file, the now-values stay.
            good = now_values(root)
            dbg = root + "/home/root/SnsrDbg.log"
            for fault, kind, command, retries in (("badck", 1, 4, 1), ("ckbracket", 1, 4, 1),
                                                  ("shortlogon", 0, 2, 2), ("silent", 0, 2, 2)):
                before = read(dbg)
                preset(root, 0, "vel=1.0\ndist=10.00\ncount=200\ntemp=25.0\n%s=1\n" % fault)
                want = "CmdType(0-Boot/1-Data)=%d\ncommandEnum=%d\n" % (kind, command)
                ok = wait_for(lambda: read(dbg) != before and read(dbg).startswith("SnsrPort=0\n"), 150)
                head = read(dbg).split("\n\n")[0]
                check("%s: a failure record after %d retries" % (fault, retries),
                      bool(ok) and want in head and ("m_RetryCnt=%d" % retries) in head, head)
                vals = now_values(root)
                check("%s: the now-values stay" % fault, bool(vals) and bool(good) and
                      all(abs(a - b) < 1e-4 for a, b in zip(vals[:3], good[:3])), (vals, good))
                check("%s: the program runs on" % fault, p.poll() is None)
        finally:
            stop(p)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
