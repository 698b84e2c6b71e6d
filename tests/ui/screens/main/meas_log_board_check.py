#!/usr/bin/python3
"""The measurement viewer on a powered board against an independent master:
the master uploads a program that logs the supply voltage each minute (log
channel 0, image offsets 27-31 = 0, 3, 0, 1, 1); once three minutes are
logged, Review Data, Measurement Data, QM4820, the channel: the graph (its
picture is kept as measurement_graph.png), then the table, whose rows carry
the values and times of the channel's samples that the master decodes from
file 2.

usage: meas_log_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import struct
import sys
import time

import serial

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
import modbus_links_check as mb  # noqa: E402
import register_map_check as rm  # noqa: E402
from boardcheck import Board, check, crc16, file_crc, summary, wait  # noqa: E402
from event_log_board_check import rows, shown, tap  # noqa: E402

PEER = "ttyLP2.peer"
CHANNEL = bytes([0, 3, 0, 1, 1])  # logger, logger sensor, supply voltage, 1 min, 1 min
STAGE = 0x2000  # the data log's stage in SRAM: its time stamp record first


def stage(b):
    """(time stamp, sample bytes) of the data log's staged record."""
    head = b.sram(STAGE, 12)
    if head[:2] != b"\xaa\xaa" or head[10:12] != file_crc(head[:10]):
        return None, 0
    return struct.unpack("<I", head[2:6])[0], struct.unpack("<H", head[6:8])[0]


def upload_program(p, channels=CHANNEL):
    """The live program with the log channels from channel 0 on replaced by
    the given 5-byte descriptors, uploaded as file 23."""
    ctrl, image = rm.read_file(p, 23)
    check("file 23 downloads", ctrl == 3 and len(image) == 14 + 3072, "%d bytes" % len(image))
    if len(image) != 14 + 3072:
        return False
    new = bytearray(image)
    new[14 + 27:14 + 27 + len(channels)] = channels
    # The program id at 3070: the CRC of the image before it.
    new[14 + 3070:14 + 3072] = struct.pack("<H", crc16(bytes(new[14:14 + 3070])))
    # The body's CRC leaves out the id at its end.
    new[10:12] = file_crc(bytes(new[14:14 + 3070]))
    new[12:14] = file_crc(bytes(new[0:12]))
    ctrl, ok = rm.write_file(p, 23, bytes(new), chunk=200)
    check("file 23 uploads", ctrl == 3 and ok)
    return ctrl == 3 and ok


def samples(data, chan):
    """(time, value) of the channel's samples in file 2, oldest first."""
    out = []
    pos = 14 + 64  # header, the info record
    ts = minutes = 0
    while pos + 2 <= len(data):
        word = struct.unpack("<H", data[pos:pos + 2])[0]
        if word == 0xAAAA:
            if pos + 12 > len(data):
                break
            ts = struct.unpack("<I", data[pos + 2:pos + 6])[0]
            minutes = 0
            pos += 12
            continue
        if pos + 6 > len(data):
            break
        if word & 0xC000 == 0x4000:
            minutes += word & 0x3FF
            if (word >> 10) & 0xF == chan:
                out.append((ts + 60 * minutes, struct.unpack("<f", data[pos + 2:pos + 6])[0]))
        pos += 6
    return out


def table_rows(b):
    return [texts for attrs, texts in rows(b.read("board/screen.txt")) if "disabled" not in attrs]


def logging_program(b):
    """The program that logs the supply voltage uploaded by a master on the
    slave's peer; the general settings (file 25) then, or None."""
    path = b.path("board/" + PEER)
    if not mb.wait_ready(path):
        check("link answers", False, path)
        return None
    with serial.Serial(path, 115200, timeout=0.2) as p:
        if not upload_program(p):
            return None
        ctrl, gen = rm.read_file(p, 25)
    return gen


def checks(b):
    path = b.path("board/" + PEER)
    gen = logging_program(b)
    if gen is None:
        return
    offset = struct.unpack("<i", gen[421:425])[0]
    fmt = gen[70]

    wait(lambda: "icon-menu-window" in b.read("board/screen.txt"), timeout=20)
    for _ in range(5):
        tap(b, "right")
    tap(b, "right-soft")  # Review Data
    tap(b, "right-soft")  # Measurement Data
    # A channel without samples opens nothing: the channel is opened again
    # until three minutes are logged (each opening moves the staged samples
    # to the file).
    deadline = time.monotonic() + 120
    pictured = False
    while time.monotonic() < deadline:
        tap(b, "right-soft")  # QM4820
        tap(b, "right-soft")  # the channel
        model = b.read("board/screen.txt")
        if "graph-view-window" in model and not pictured:
            pictured = True
            b.tool_run("fb", b.root, os.path.join(os.getcwd(), "measurement_graph.png"))
            # Options, View Type, Tabular, Select, Back: the table from now on.
            for key in ("right-soft", "right-soft", "up", "right-soft", "left-soft"):
                tap(b, key)
            model = b.read("board/screen.txt")
        if "log-view-window" in model and len(table_rows(b)) >= 3:
            break
        if "Select Channel" in model or "view-window" in model:
            tap(b, "left-soft")
        if "view-window" in model:
            tap(b, "left-soft")
        # Until the next minute's sample is staged (the opening moved the
        # stage to the file).
        wait(lambda: stage(b)[1] > 0, timeout=max(1, deadline - time.monotonic()))
    check("the graph view first", pictured)
    check("the table view", "log-view-window" in b.read("board/screen.txt"), b.read("board/screen.txt"))
    got = table_rows(b)
    with serial.Serial(path, 115200, timeout=0.2) as p:
        rm.command(p, rm.MODE_CMD, 1)
        ctrl, data = rm.read_file(p, 2)
    logged = samples(data, 0)
    check("three minutes logged", len(got) >= 3 and len(logged) >= 3, "%d rows, %d samples" % (len(got), len(logged)))
    newest = list(reversed(logged))[:len(got)]
    expected = [[shown(t, offset, fmt, False).strip(), "%.1f" % v] for t, v in newest]
    check("the rows are the channel's samples, newest first", [[r[0].strip()] + r[1:2] for r in got] == expected,
          "%s vs %s" % (got, expected))


def main():
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(sys.argv[1], sys.argv[2], root, "zpk-measlog-") as b:
        b.init()
        b.start("--screen-model")
        checks(b)
    return summary("measurement viewer on the board")


if __name__ == "__main__":
    sys.exit(main())
