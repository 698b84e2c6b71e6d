#!/usr/bin/python3
"""The level sensors on a powered four-port board (model type 1): an RT5200
on port 1, an RT5300 on port 2 and an RT5100 on port 3, played by the host
board's models or by an independent Modbus slave; a PC-side master on the
slave link reads the now-values (instrument descriptor), the event log
(file 27) and the RT5200's sensor file (file 34).

usage: level_sensors_check.py ZPK_BOARD ZPK MODE
  models       the three models: detection, now-values, echo loss, status
               events, the RT5300's and RT5100's fault presets
  rt5200       an RT5200 alone: its fault presets, file 34 past its end
  rt5100       an RT5100 alone, with a diagnostic capture running: a data
               file too large, a measurement never ready, then good again
  slave        a Modbus slave written here as the RT5200 (slave 1) and
               the RT5300 (slave 247) on the sensor bus's peer
  bench        the bus time of one routine query of each model, from the
               frames and their times in the models' state files (not a test)
"""
import os
import re
import struct
import sys
import threading
import time

import serial

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "logging", "comms"))
import boardcheck as bc  # noqa: E402  what the board checks share
import modbus_links_check as mb  # noqa: E402  the slave link's readiness
import register_map_check as rm  # noqa: E402  file transfers and commands
from boardcheck import check, put_file_crc, wait  # noqa: E402

ADDRESS = bc.ADDRESS
CMD_FORCE_QUERY = 0x800A
CMD_MODE = 0x8000
EVT_SENSOR_DETECT = 10
EVT_ECHO_LOSS = 28
EVT_LOW_BUBBLER_POWER = 36
# Ports (0-based) and what the program assigns to them.
RT5200, RT5300, RT5100 = 0, 1, 2
TYPES = {RT5200: 8, RT5300: 11, RT5100: 7}
LABELS = {RT5200: "RT5200", RT5300: "RT5300", RT5100: "RT5100"}
# Log channels: flow (2) and level (4) of each port, in the program's order.
CHANNELS = [(RT5200, 2), (RT5200, 4), (RT5300, 2), (RT5300, 4), (RT5100, 2), (RT5100, 4)]
# Expected levels (inches) of the presets below: the RT5200's zero-level
# distance 12 less 2000 counts of 0.003384, the RT5300's 25.4 cm, the
# RT5100's 8.
PRESETS = {RT5200: "distance=2000\nanswer248=1\n", RT5300: "level=25.4\n", RT5100: "level=8\nvelocity=1.5\n"}
FAULTS = ("silent=1", "noise=1", "frozen=1", "never_ready=1")
LEVELS = {RT5200: 12 - 2000 * 0.003384, RT5300: 10.0, RT5100: 8.0}

# ---- the program and the manufacturing settings ----

PGM_ASSIGN, PGM_PIREL, PGM_ULVEX, PGM_FLOW, PGM_DIAG, PGM_CRC = 3006, 1299, 1503, 1627, 3038, 3070


def write_program(log, ports, fast=True, capture_port=None):
    """Model type 1; ports gives each assigned port's sensor type; log
    channels for their flow and level; a 90-degree V-notch weir behind the
    level sensors, a 24-inch pipe behind the RT5100. fast: the RT5100
    measures once without delay and the RT5200 holds one bad reading."""
    mfg = bytearray(open(log + "MfgSettingsPri.bin", "rb").read())
    mfg[24] = 1
    put_file_crc(mfg, 10, mfg[14:52])
    put_file_crc(mfg, 12, mfg[0:12])
    open(log + "MfgSettingsPri.bin", "wb").write(mfg)

    pgm = bytearray(open(log + "PgmSettings.bin", "rb").read())
    for port in range(4):
        struct.pack_into("<I", pgm, PGM_ASSIGN + 8 * port + 4, ports.get(port, 1))
    # Logged hourly: the log time's mean of the readings replaces the
    # now-values, so the checks of kept values avoid it (kept()).
    chans = [(p + 1, ports[p], param, 60, 60) for p, param in CHANNELS if p in ports]
    for c in range(16):
        pgm[27 + 5 * c:32 + 5 * c] = bytes(chans[c] if c < len(chans) else (255, 1, 0, 15, 15))
    for port, (kind, arg) in ((RT5200, (5, 90.0)), (RT5300, (5, 90.0)), (RT5100, (0, 24.0))):
        struct.pack_into("<H", pgm, PGM_FLOW + 264 * port + 1, kind)
        struct.pack_into("<f", pgm, PGM_FLOW + 264 * port + 3, arg)
    if fast:
        pgm[PGM_PIREL + 51 * RT5100 + 44] = 1  # velocity repeat count
        struct.pack_into("<H", pgm, PGM_PIREL + 51 * RT5100 + 45, 0)  # velocity delay, ms
        pgm[PGM_ULVEX + 29 * RT5200 + 13] = 1  # number of holds
    if capture_port is not None:
        struct.pack_into("<I", pgm, PGM_DIAG + 8 * capture_port + 4, 0xFFFFFFF0)  # capture end, far ahead
    put_file_crc(pgm, PGM_CRC, pgm[0:PGM_CRC])
    open(log + "PgmSettings.bin", "wb").write(pgm)


# ---- the board ----

class Board(bc.Board):
    """The board with the level sensors' presets and state files."""

    def __init__(self, tool, program):
        super().__init__(tool, program, None, "zpk-levels-")
        self.logdir = self.path("media/zpk/log/")

    def prepare(self, ports, **kw):
        """A first run writes the default files; then the program is patched."""
        self.init()
        self.start()
        ok = wait(lambda: os.path.exists(self.logdir + "PgmSettings.bin") and
                  os.path.exists(self.logdir + "MfgSettingsPri.bin"), 60, 0.2)
        # The settings are written before the slave link is up: once it
        # answers the files are complete.
        ok = ok and mb.wait_ready(self.path("board/ttyLP2.peer"), 30)
        self.stop()
        if ok:
            write_program(self.logdir, ports, **kw)
        return bool(ok)

    def preset(self, port, text):
        self.write("board/chips/sensor%d.preset" % port, text)

    def state(self, port):
        return self.read("board/chips/sensor%d.state" % port)

    def output(self):
        self.log.flush()
        return self.read("zpk-board.out")

    def alive(self):
        return self.running() and "assertion failed" not in self.output()


# ---- what a PC reads on the slave link ----

class Master:
    def __init__(self, peer):
        self.port = serial.Serial(peer, 115200, timeout=0.05)
        self.lock = threading.Lock()

    def close(self):
        self.port.close()

    def now_values(self):
        """The 16 now-values of the instrument descriptor, or None."""
        with self.lock:
                r = bc.transact(self.port, bc.frame(ADDRESS, 100))
        if len(r) != 128 or r[1] != 100 or not bc.frame_ok(r):
            return None
        return list(struct.unpack_from("<16f", r, 2 + 47))

    def now(self, port, param):
        v = self.now_values()
        if v is None:
            return None
        for c, (p, q) in enumerate(ch for ch in CHANNELS if ch[0] in self.ports):
            if (p, q) == (port, param):
                return v[c]
        return None

    def events(self):
        """(id, first parameter's text) of every record of file 27."""
        with self.lock:
            rm.command(self.port, CMD_MODE, 1)
            ctrl, data = rm.read_file(self.port, 27)
        out = []
        for at in range(14, len(data) - 63, 64):
            rec = data[at:at + 64]
            if rec[:2] != b"\xAA\xAA":
                continue
            eid = struct.unpack_from("<H", rec, 6)[0] & 0x7FFF
            text = rec[10:35].split(b"\0")[0].decode("utf-8", "replace") if rec[8] == 7 else ""
            out.append((eid, text))
        return out

    def count(self, eid, text=None):
        return sum(1 for e, t in self.events() if e == eid and (text is None or t == text))

    def force_query(self, port, measure=1):
        """Starts a forced query of port and waits for its end: 1 success, 0
        failure, None no answer."""
        with self.lock:
            started = rm.command(self.port, CMD_FORCE_QUERY, (measure << 8) | (port + 1))
        if started != 2:
            return None

        def status():
            with self.lock:
                s = rm.command(self.port, CMD_FORCE_QUERY, 0)
            return None if s == 2 else (s,)
        s = wait(status, 120, 0.5)
        return s[0] if s else None

    def read_file(self, num):
        with self.lock:
            return rm.read_file(self.port, num)

    def read_past(self, num, offset, n):
        """An FC 105 read of n bytes at offset of an opened file: the reply."""
        with self.lock:
            rm.write1(self.port, 9928, num)
            rm.write1(self.port, 9925, 1)
            r = rm.raw(self.port, ADDRESS, 105, 0, num, offset >> 24, (offset >> 16) & 0xFF, (offset >> 8) & 0xFF,
                       offset & 0xFF, n >> 8, n & 0xFF)
            rm.write1(self.port, 9925, 0)
        return r


def debug_records(board):
    """(port, time stamp) of each record of the sensor debug file."""
    text = board.read("home/root/SnsrDbg.log")
    return set(re.findall(r"SnsrPort=(\d+)\n(?:.*\n)*?m_RecTimeStamp=(\d+)", text))


def close(a, b, tol=0.01):
    return a is not None and b is not None and abs(a - b) <= tol


def kept(before, now, since, until):
    """The values stayed, or an hourly log time came between since and
    until, the program's seconds (its mean of the readings is the now-value
    after it)."""
    same = all(close(a, b) for a, b in zip(before, now))
    return same or time.localtime(since).tm_hour != time.localtime(until).tm_hour


# ---- the models ----

def detected(board, m, ports):
    for port in ports:
        label = LABELS[port]
        n = wait(lambda: m.count(EVT_SENSOR_DETECT, "%s %d" % (label, port + 1)) >= 1, 240, 1)
        check("%s on port %d: detected (event 10)" % (label, port + 1), bool(n), repr(m.events()[-12:]))
        if port == RT5200 and "answer248" in PRESETS[RT5200]:
            # Before its queries push the identification out of the state file.
            check("the RT5200 that answers at 248 was identified: its answers there are logged",
                  re.search(r"^tx \d+ F803", board.state(RT5200), re.M) is not None, board.state(RT5200)[:300])
    for port in ports:
        label = LABELS[port]
        lvl = wait(lambda: (lambda v: v if close(v, LEVELS[port]) else None)(m.now(port, 4)), 90, 1)
        check("%s: level now-value %.3f" % (label, LEVELS[port]), lvl is not None, repr(m.now(port, 4)))
        flow = m.now(port, 2)
        check("%s: flow now-value above 0" % label, flow is not None and flow > 0, repr(flow))


def fault_rounds(board, m, rounds, extra=None):
    """Each round sets the presets of its ports (the others' plain) and
    waits for each fault's failed transfer (a debug record) with the
    previous values kept and no assertion; extra(i) checks what else the
    round should show."""
    for i, faults in enumerate(rounds):
        seen = debug_records(board)
        since = board.now()
        before = {p: (m.now(p, 4), m.now(p, 2)) for p in faults}
        for p in m.ports:
            board.preset(p, faults.get(p, PRESETS[p]))
        if extra is not None:
            extra(i)
        for p, text in faults.items():
            if not any(f in text for f in FAULTS):
                continue  # readings, not a fault
            rec = wait(lambda: any(int(q) == p for q, _ in debug_records(board) - seen), 120, 1)
            what = "%s %s" % (LABELS[p], text.strip())
            check(what + ": a failed transfer with its debug record", bool(rec),
                  board.read("home/root/SnsrDbg.log")[:400])
            now = (m.now(p, 4), m.now(p, 2))
            check(what + ": previous values kept", kept(before[p], now, since, board.now()), "%r then %r" % (before[p], now))
        check("no assertion after round %d" % (i + 1), board.alive(), board.output()[-300:])
    for p in m.ports:
        board.preset(p, PRESETS[p])
    back = wait(lambda: all(close(m.now(p, 4), LEVELS[p]) for p in m.ports), 90, 1)
    check("every port read again once its faults are gone", bool(back))


def models_check(board, m):
    """Zero samples beyond the one hold: event 28 and level 0, then echoes
    again; the RT5300's alarm bit 0 logs event 36; beside them the RT5300's
    and RT5100's faults."""
    m.ports = TYPES
    detected(board, m, LABELS)
    echo = m.count(EVT_ECHO_LOSS)
    power = m.count(EVT_LOW_BUBBLER_POWER)
    plain = PRESETS
    rounds = [
        {RT5200: "zero=1\n", RT5300: plain[RT5300] + "status=1\n", RT5100: plain[RT5100] + "noise=1\n"},
        {RT5200: "zero=1\n", RT5300: plain[RT5300] + "silent=1\n", RT5100: plain[RT5100] + "silent=1\n"},
        {RT5300: plain[RT5300] + "noise=1\n"},
    ]

    def extra(i):
        if i == 0:
            low = wait(lambda: m.count(EVT_LOW_BUBBLER_POWER) > power, 90, 1)
            check("RT5300 status bit 0: event 36", bool(low))
        elif i == 1:
            lost = wait(lambda: m.count(EVT_ECHO_LOSS) > echo and close(m.now(RT5200, 4), 0.0), 120, 1)
            check("RT5200 zero samples beyond the holds: event 28 and level 0", bool(lost), repr(m.now(RT5200, 4)))
        else:
            back = wait(lambda: close(m.now(RT5200, 4), LEVELS[RT5200]), 90, 1)
            check("RT5200 with echoes again: its level is back", bool(back), repr(m.now(RT5200, 4)))
    fault_rounds(board, m, rounds, extra)
    check("still running, no assertion", board.alive(), board.output()[-300:])


def rt5200_check(board, m):
    """The RT5200's faults, then a forced query's record that a PC reads as
    file 34, to its end and no further."""
    m.ports = {RT5200: 8}
    detected(board, m, (RT5200,))
    plain = PRESETS[RT5200]
    fault_rounds(board, m, [{RT5200: plain + f} for f in ("frozen=1\n", "noise=1\n", "silent=1\n")])
    check("a forced query of the RT5200", m.force_query(RT5200) == 1)
    ctrl, data = m.read_file(34)
    check("file 34: the 134-byte record behind its header", ctrl == 3 and len(data) == 148 and data[14] == 2 and
          data[-1] == 0xFF, "%r %d bytes" % (ctrl, len(data)))
    for offset, n in ((140, 20), (148, 2)):
        r = m.read_past(34, offset, n)
        check("file 34: %d bytes at %d get an error reply" % (n, offset), len(r) >= 5 and r[1] == 105 | 0x80, r.hex(" "))
    check("still running, no assertion", board.alive(), board.output()[-300:])


def rt5100_check(board, m):
    """A capture runs on the port, so the routine queries read the data file."""
    m.ports = {RT5100: 7}
    ok = wait(lambda: close(m.now(RT5100, 4), LEVELS[RT5100]), 150, 1)
    check("RT5100 with a capture: level now-value", bool(ok), repr(m.now(RT5100, 4)))
    for fault, timeout in (("file=1027\n", 120), ("never_ready=1\n", 240)):
        seen = debug_records(board)
        since = board.now()
        before = (m.now(RT5100, 4), m.now(RT5100, 2))
        board.preset(RT5100, PRESETS[RT5100] + fault)
        rec = wait(lambda: any(int(q) == RT5100 for q, _ in debug_records(board) - seen), timeout, 1)
        check("RT5100 %s: a failed transfer with its debug record" % fault.strip(), bool(rec),
              board.read("home/root/SnsrDbg.log")[:300])
        now = (m.now(RT5100, 4), m.now(RT5100, 2))
        check("RT5100 %s: previous values kept" % fault.strip(), kept(before, now, since, board.now()), "%r then %r" % (before, now))
        check("no assertion", board.alive(), board.output()[-300:])
        board.preset(RT5100, "level=9\nvelocity=1.5\n")
        # The query after the failure starts correctly and reads again.
        again = wait(lambda: close(m.now(RT5100, 4), 9.0), 150, 1)
        check("RT5100 after %s: read again" % fault.strip(), bool(again), repr(m.now(RT5100, 4)))
        PRESETS[RT5100] = "level=9\nvelocity=1.5\n"
        LEVELS[RT5100] = 9.0


# ---- an independent slave ----

def slave_check(board, m, server):
    m.ports = {RT5200: 8, RT5300: 11}
    for port in (RT5200, RT5300):
        label = LABELS[port]
        n = wait(lambda: m.count(EVT_SENSOR_DETECT, "%s %d" % (label, port + 1)) >= 1, 240, 1)
        check("the slave as the %s: detected" % label, bool(n), repr(m.events()[-8:]))
    for port, level in ((RT5200, 12 - 2400 * 0.003384), (RT5300, 30.48 / 2.54)):
        v = wait(lambda: (lambda x: x if close(x, level) else None)(m.now(port, 4)), 90, 1)
        check("the slave as the %s: level now-value %.3f" % (LABELS[port], level), v is not None,
              repr(m.now(port, 4)))
    check("the RT5300 is read at 247 after the broadcast of its address", server.reads.get(247, 0) > 0, repr(server.reads))
    check("still running, no assertion", board.alive(), board.output()[-300:])


class Rt5xxxSlave(threading.Thread):
    """A Modbus RTU slave on the sensor bus's peer, written here from the
    protocol (functions 3, 6 and 16 on holding registers): slave 1 an RT5200
    (its sequence number advancing at the sample period written to 260-261),
    slave 247 an RT5300 (level 30.48 cm). Requests to other addresses and
    broadcasts go unanswered, as the slaves have their addresses already.

    It answers each request as soon as its last byte is in, from a frame
    found by its CRC wherever it starts in what arrived: on a busy machine
    the bytes come in pieces or after others' frames, and the program's
    reply time-out is the same."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.reads = {}
        u = [0] * 1000
        u[256] = 2145
        u[261] = 50
        u[525] = 80  # 20 degrees
        u[526] = 2400
        u[530] = 12
        u[800] = 1000
        b = [0] * 10000
        level = struct.unpack("<2H", struct.pack("<f", 30.48))
        b[37], b[38] = level
        b[60], b[61] = level
        b[57], b[62], b[63] = 3, 1, 30
        b[9923], b[9995] = 150, 135
        b[9992:9995] = [0x1122, 0x3344, 0x5566]
        self.units = {1: u, 247: b}
        self.sampled = 0.0
        self.path = path
        self.halt = threading.Event()

    @staticmethod
    def length(buf, at):
        """The length of a request of ours starting at at: None when none
        can start there, 0 while its length is not in yet."""
        if len(buf) - at < 2:
            return 0
        if buf[at] not in (1, 247):
            return None
        fc = buf[at + 1]
        if fc in (3, 6):
            return 8
        if fc == 16:
            return 9 + buf[at + 6] if len(buf) - at >= 7 else 0
        return None

    def take(self, buf):
        """(request, the bytes after it) of the first whole request with a
        good CRC, or (None, the bytes from where one may still be coming)."""
        keep = len(buf)
        for at in range(len(buf)):
            n = self.length(buf, at)
            if n is None:
                continue
            if n == 0 or len(buf) - at < n:
                keep = min(keep, at)
                continue
            req = buf[at:at + n]
            if bc.crc16(req[:-2]) == struct.unpack_from("<H", req, n - 2)[0]:
                return req, buf[at + n:]
        return None, buf[keep:][-512:]

    def answer(self, req):
        unit, fc = req[0], req[1]
        regs = self.units[unit]
        addr, count = struct.unpack_from(">HH", req, 2)
        if fc == 6:
            count = 1
        if fc == 16 and (count * 2 != req[6] or count == 0):
            return bytes([unit, fc | 0x80, 3])
        if addr + count > len(regs):
            return bytes([unit, fc | 0x80, 2])
        if fc == 3:
            if unit == 1 and addr == 520:
                period = ((regs[260] << 16) | regs[261]) * 0.005 or 0.25
                if time.monotonic() - self.sampled >= period:
                    self.sampled = time.monotonic()
                    regs[521] = (regs[521] + 1) & 0xFFFF
            self.reads[unit] = self.reads.get(unit, 0) + 1
            return bytes([unit, 3, 2 * count]) + struct.pack(">%dH" % count, *regs[addr:addr + count])
        if fc == 6:
            regs[addr] = struct.unpack_from(">H", req, 4)[0]
            return bytes(req[:6])
        regs[addr:addr + count] = struct.unpack_from(">%dH" % count, req, 7)
        return bytes(req[:6])

    def run(self):
        try:
            self.serve()
        except (serial.SerialException, OSError):
            if not self.halt.is_set():
                raise

    def serve(self):
        with serial.Serial(self.path, 19200, timeout=0.05) as port:
            buf = bytearray()
            while not self.halt.is_set():
                buf += port.read(port.in_waiting or 1)
                while True:
                    req, buf = self.take(buf)
                    if req is None:
                        break
                    reply = self.answer(req)
                    port.write(reply + struct.pack("<H", bc.crc16(reply)))
                    port.flush()

    def close(self):
        self.halt.set()
        if self.is_alive():
            self.join(2)


# ---- the benchmark ----

def queries(state, start, end=None):
    """The routine queries of a state file's frames: [first ms, last ms,
    requests, replies, complete]. A query begins with a request that begins
    with start and ends with the reply to one that begins with end, or,
    without end, before a pause of over 1.5 s."""
    out = []
    last_rx = ""
    for line in state.splitlines():
        f = line.split()
        if len(f) != 3 or f[0] not in ("rx", "tx"):
            continue
        t = int(f[1])
        q = out[-1] if out and not out[-1][4] else None
        if q is not None and end is None and t - q[1] > 1500:
            q[4] = True
            q = None
        if q is None:
            if f[0] != "rx" or not f[2].startswith(start):
                continue
            q = [t, t, 0, 0, False]
            out.append(q)
        q[1] = t
        q[2 if f[0] == "rx" else 3] += 1
        if f[0] == "rx":
            last_rx = f[2]
        elif end is not None and last_rx.startswith(end):
            q[4] = True
    return out


def bench(board, m):
    """The span of the latest complete routine query of each model."""
    print("%-8s %9s %8s %10s" % ("model", "requests", "replies", "bus ms"))
    # Where a query begins and ends: the RT5200's gain block, the RT5300's
    # level read; the RT5100's boot (its wake-up read at 100), which holds
    # pauses (power-on, the measurement) longer than the gaps between
    # queries, up to its measurement block; its first one is the
    # identification's boot with the first query.
    marks = {RT5200: ("01100120", None, 0), RT5300: ("F7030025", None, 0), RT5100: ("640326C3", "6403000000", 1)}
    for port, label in LABELS.items():
        start, end, skip = marks[port]

        def latest():
            done = [q for q in queries(board.state(port), start, end) if q[4]][skip:]
            return done and done[-1]
        q = wait(latest, 300, 1)
        if not q:
            print("%-8s no routine query seen" % label)
            continue
        print("%-8s %9d %8d %10d" % (label, q[2], q[3], q[1] - q[0]))


def main():
    mode = sys.argv[3] if len(sys.argv) > 3 else "models"
    board = Board(sys.argv[1], sys.argv[2])
    server = None
    try:
        if mode == "rt5100":
            ok = board.prepare({RT5100: 7}, capture_port=RT5100)
        elif mode == "rt5200":
            ok = board.prepare({RT5200: 8})
        elif mode == "slave":
            ok = board.prepare({RT5200: 8, RT5300: 11})
        else:
            ok = board.prepare(TYPES, fast=mode != "bench")
        check("a first run writes the program and the manufacturing settings", ok)
        if not ok:
            return
        args = []
        if mode == "slave":
            server = Rt5xxxSlave(board.path("board/ttyLP1.peer"))
        else:
            for port in {"rt5100": (RT5100,), "rt5200": (RT5200,)}.get(mode, LABELS):
                board.preset(port, PRESETS[port] if mode != "bench" else "")
                args += ["--sensor", "%d=%s" % (port, LABELS[port].lower())]
        board.start(*args)
        if server is not None:
            wait(lambda: os.path.exists(server.path), 20)
            server.start()
        m_ok = mb.wait_ready(board.path("board/ttyLP2.peer"), 30)
        check("the slave link answers", m_ok)
        if not m_ok:
            return
        m = Master(board.path("board/ttyLP2.peer"))
        try:
            {"models": models_check, "rt5200": rt5200_check, "rt5100": rt5100_check, "bench": bench}.get(
                mode, lambda b, m: slave_check(b, m, server))(board, m)
        finally:
            m.close()
    finally:
        if server is not None:
            server.close()
        board.close()


if __name__ == "__main__":
    main()
    status = bc.summary("level sensors " + (sys.argv[3] if len(sys.argv) > 3 else "models"))
    sys.exit(0 if len(sys.argv) > 3 and sys.argv[3] == "bench" else status)
