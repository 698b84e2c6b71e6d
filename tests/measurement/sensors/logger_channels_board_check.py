#!/usr/bin/python3
"""The logger's own channels on a powered board, against an independent
master on the slave RS-485 peer: the master uploads a program that logs the
supply voltage (log channel 0) and the rain (channel 1) each minute. The
supply is set on the ADC's channel 5 (in counts, the manufacturing
record's calibration gives the volts), the rain gauge tips on its input line
gpio65 (a rising edge; the logger takes the tip with the acknowledge line
gpio10 low and counts it when the line is high again, 0.5 s later). The
master reads the logged samples from file 2: the supply samples carry the
set voltage, the rain samples the tips of their minute at 0.01 in a tip,
and the rain history in SRAM block 9 holds the same tips at the same
minutes. A second round with another supply and more tips shows that the
logged values follow the ADC and that each rain sample holds only the tips
since the previous one.

The board clock starts 20 s into a minute, so the first logged minute comes
soon after the set-up; every wait is on a condition.

usage: logger_channels_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import struct
import sys

import serial

HERE = os.path.dirname(os.path.abspath(__file__))
for rel in (("logging", "comms"), ("support",), ("ui", "screens", "main")):
    sys.path.insert(0, os.path.join(HERE, "..", "..", *rel))
import meas_log_board_check as ml  # noqa: E402  the program upload and the file 2 decoder
import modbus_links_check as mb  # noqa: E402
import register_map_check as rm  # noqa: E402
from boardcheck import Board, check, summary, wait  # noqa: E402

PEER = "ttyLP2.peer"
SUPPLY_ADC = "sys/bus/iio/devices/iio:device0/in_voltage5_raw"
TIP_LINE = 65
ACK_LINE = 10
# Logger source, logger sensor, parameter 0 (supply) and 1 (rain), 1 min, 1 min.
CHANNELS = bytes([0, 3, 0, 1, 1, 0, 3, 1, 1, 1])
SUPPLY_CHAN, RAIN_CHAN = 0, 1
RAIN_PER_TIP = 0.01  # inches, the rain parameter's base unit
SUPPLY_RESOLUTION = 0.1  # volts, the supply parameter's one decimal
RAIN_HISTORY = 0x7C00  # SRAM block 9: 720 records {u32 time, u8 tips}
# (ADC counts, tips) of the two rounds; neither supply is the new board's 12 V.
ROUNDS = ((387, 3), (325, 2))
MINUTE_WAIT = 200  # a logged minute on a busy machine, with the set-up before it


def reg32(p, reg):
    """A two-register value in the default word order (low word first) as
    its four bytes, or None."""
    r = rm.regs_raw(p, reg, 2)
    return None if r is None else struct.pack("<HH", r[0], r[1])


def rain_counter(p):
    v = reg32(p, 155)
    return None if v is None else struct.unpack("<I", v)[0]


def supply_now(p):
    v = reg32(p, 153)
    return None if v is None else struct.unpack("<f", v)[0]


def board_clock(p):
    v = reg32(p, 9980)
    return None if v is None else struct.unpack("<I", v)[0]


def calibration(p):
    """The volts of a supply count from the manufacturing record (file 24):
    the DC counts at 8 V and at 15 V, a straight line through both."""
    ctrl, rec = rm.read_file(p, 24)
    if ctrl != 3 or len(rec) < 35:
        return None
    c8, c15 = struct.unpack("<HH", rec[31:35])
    return lambda counts: 15.0 + 7.0 * (counts - c15) / (c15 - c8)


def tip(b, p, counted):
    """One tip: the contact closes (gpio65 high) and opens again once the
    logger has counted it, and stays open until the host board's edge watch
    has read it open (two writes before the watch looks are no change). An
    edge the board still folded is no tip: the gauge then tips again."""
    value = "sys/class/gpio/gpio%d/value" % TIP_LINE
    for _ in range(3):
        b.write(value, "1\n")
        ok = wait(lambda: rain_counter(p) == counted + 1, 10, 0.05)
        b.write(value, "0\n")
        wait(lambda: b.read("board/gpio%d.seen" % TIP_LINE) == "0", 10, 0.01)
        if ok:
            return True
    return False


def logged(p):
    """(supply samples, rain samples) of file 2, each (time, value), oldest first."""
    rm.command(p, rm.MODE_CMD, 1)  # the whole log, not only what is undelivered
    ctrl, data = rm.read_file(p, 2)
    if ctrl != 3:
        return [], []
    return ml.samples(data, SUPPLY_CHAN), ml.samples(data, RAIN_CHAN)


def tips_of(value):
    return round(value / RAIN_PER_TIP)


def whole_tips(value):
    """The sample is a whole number of tips in the channel's float."""
    return abs(value - struct.unpack("<f", struct.pack("<f", tips_of(value) * RAIN_PER_TIP))[0]) < 1e-6


def history(b):
    """{minute start: tips} of the rain history's records in SRAM."""
    ring = b.sram(RAIN_HISTORY, 3600)
    out = {}
    for i in range(0, 3600, 5):
        t = struct.unpack("<I", ring[i:i + 4])[0]
        if t:
            out[t - t % 60] = ring[i + 4]
    return out


def start_in_minute(b, second):
    """The board clock (the program's calendar clock plus the board's
    offset, none yet) starts at the given second of a minute."""
    now = int(b.now())
    b.write("board/clock_offset", "%d\n" % (second - now % 60))


def rounds(b, p, volts):
    counted = 0
    last = None  # the time of the previous round's last rain sample
    for n, (counts, tips) in enumerate(ROUNDS, 1):
        want = volts(counts)
        if n > 1:
            b.write(SUPPLY_ADC, "%d\n" % counts)
        # The supply is an average of three readings 10 s apart.
        got = wait(lambda: abs((supply_now(p) or 0.0) - want) < 0.005, 60, 0.5)
        check("round %d: the supply register reads %.3f V" % (n, want), got, "%s" % supply_now(p))
        since = board_clock(p)
        if n == 1:
            check("the gauge input is armed (rising edges, acknowledge high)",
                  wait(lambda: b.read("sys/class/gpio/gpio%d/edge" % TIP_LINE) == "rising"
                       and b.gpio(ACK_LINE) == "1", 20))
        for _ in range(tips):
            ok = tip(b, p, counted)
            counted += ok
            if not ok:
                break
        check("round %d: %d tips counted (register 155)" % (n, tips), rain_counter(p) == counted == sum(
            t for _, t in ROUNDS[:n]), "%s" % rain_counter(p))

        def round_logged():
            supply, rain = logged(p)
            mine = [v for t, v in rain if last is None or t > last]
            after = [v for t, v in supply if since is not None and t > since]
            if after and abs(sum(mine) - tips * RAIN_PER_TIP) < 1e-4:
                return supply, rain
            return None

        got = wait(round_logged, MINUTE_WAIT, 2.0)
        supply, rain = got or logged(p)
        print("round %d: supply %s, rain %s" % (n, [(t % 3600, round(v, 3)) for t, v in supply],
                                                [(t % 3600, round(v, 2)) for t, v in rain]))
        mine = [(t, v) for t, v in rain if last is None or t > last]
        check("round %d: the rain samples since the previous round hold its %d tips" % (n, tips),
              got is not None and sum(tips_of(v) for _, v in mine) == tips, "%s" % rain)
        check("round %d: each rain sample is whole tips at %.2f in" % (n, RAIN_PER_TIP),
              all(whole_tips(v) for _, v in mine), "%s" % mine)
        settled = [v for t, v in supply if since is not None and t > since]
        check("round %d: the supply logged after the register settled is %.3f V (within %.2f V)"
              % (n, want, SUPPLY_RESOLUTION / 2),
              settled and all(abs(v - want) <= SUPPLY_RESOLUTION / 2 for v in settled), "%s" % supply)
        if n == 1:
            check("every supply sample is the first supply", all(abs(v - want) <= SUPPLY_RESOLUTION / 2
                                                                   for _, v in supply), "%s" % supply)
        stored = history(b)
        check("round %d: the rain history in SRAM holds each rain sample's tips at its minute" % n,
              all(stored.get(t) == tips_of(v) for t, v in rain), "%s vs %s" % (rain, stored))
        if mine:
            last = mine[-1][0]


def main():
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(sys.argv[1], sys.argv[2], root, "zpk-logchan-") as b:
        b.init()
        b.write(SUPPLY_ADC, "%d\n" % ROUNDS[0][0])
        start_in_minute(b, 20)
        b.start()
        path = b.path("board/" + PEER)
        if not mb.wait_ready(path, 30):
            check("link answers", False, path)
        else:
            with serial.Serial(path, 115200, timeout=0.2) as p:
                volts = calibration(p)
                check("file 24 gives the supply calibration", volts is not None)
                if volts is not None and ml.upload_program(p, CHANNELS):
                    rounds(b, p, volts)
    return summary("logger channels on the board")


if __name__ == "__main__":
    sys.exit(main())
