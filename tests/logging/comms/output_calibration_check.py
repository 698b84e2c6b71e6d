#!/usr/bin/python3
"""An output's user calibration against the factory counts, on a powered
board: an independent master on the USB device link's peer uploads a
program (file 23) in which internal output 1 is calibrated (4.0 mA measured
at the low end, 20.0 mA at 20 mA), then a manufacturing record (file 24)
whose 20 mA count for output 1 (4000) would put 23 mA past the DAC. That
record is refused (exception 11) and changes nothing: files 23 and 24 read
back as before. The same count on output 2, which has no calibration, is
taken, and the original record goes back. Then remote commands 0x800B,
0x8013, 0x8014 and 0x8015 each answer done, and the Unit Preferences store
by keys (General Settings, Unit Preferences, Unit System, Metric, OK) shows
Metric and no "Setting failed"; the logger never restarts and reports no
assertion.

usage: output_calibration_check.py ZPK_BOARD ZPK
"""
import os
import struct
import sys

import serial

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "ui", "screens", "main"))
import modbus_links_check as mb  # noqa: E402
import register_map_check as rm  # noqa: E402
from boardcheck import Board, check, file_crc, put_file_crc, screen, shows, summary, wait  # noqa: E402
import gen_settings_board_check as gs  # noqa: E402  General Settings by keys
from lock_board_check import tap  # noqa: E402

PEER = "board/ttyGS0.peer"
HEADER = 14
PGM_ID_AT = 3070            # the program id: the CRC of the bytes before it
AO_INT = HEADER + 2821      # the internal outputs' blocks, 24 bytes each
MEASURED_LOW, MEASURED_HIGH = 4, 8
UNCALIBRATED = struct.pack("<I", 0x7FC00000)
MFG_AO_20MA = 41            # + 4 per output: the DAC count at 20 mA
MFG_BODY_LEN = 38
RES_DONE = 1
TAG_UNITS = 218
TAG_UNIT_SYSTEM = 800
# The commands with their parameters: the outputs on external loop power,
# the internal input off, the end of the switch test, no sensor types.
COMMANDS = ((0x800B, 0x4C45), (0x8013, 0), (0x8014, 0x5345), (0x8015, 0x4F46))


def sealed_program(image):
    new = bytearray(image)
    put_file_crc(new, HEADER + PGM_ID_AT, bytes(new[HEADER:HEADER + PGM_ID_AT]))
    new[10:12] = file_crc(bytes(new[HEADER:HEADER + PGM_ID_AT]))
    new[12:14] = file_crc(bytes(new[0:12]))
    return bytes(new)


def sealed_record(record):
    new = bytearray(record)
    new[10:12] = file_crc(bytes(new[HEADER:HEADER + MFG_BODY_LEN]))
    new[12:14] = file_crc(bytes(new[0:12]))
    return bytes(new)


def with_count(record, output, count):
    new = bytearray(record)
    struct.pack_into("<H", new, MFG_AO_20MA + 4 * output, count)
    return sealed_record(new)


def refused(r):
    return len(r) >= 3 and r[1] == 0x80 | 106 and r[2] == 11


def write_refused(p, file_num, data):
    """Announce, open, one write packet, close: (control after open, reply)."""
    rm.write1(p, 9928, file_num)
    rm.write_raw(p, 9926, [len(data) & 0xFFFF, len(data) >> 16])
    rm.write1(p, 9925, 2)
    ctrl = rm.regs_raw(p, 9925, 1)
    n = len(data)
    r = rm.raw(p, mb.ADDRESS, 106, 0, file_num, 0, 0, 0, 0, n >> 8, n & 0xFF, *data)
    rm.write1(p, 9925, 0)
    return (ctrl[0] if ctrl else None), r


def calibrate_and_refuse(p):
    _, pgm = rm.read_file(p, 23)
    check("file 23 downloads", len(pgm) == 3086, "%d bytes" % len(pgm))
    out1 = AO_INT
    check("output 1 is not calibrated yet",
          pgm[out1 + MEASURED_LOW:out1 + MEASURED_LOW + 4] == UNCALIBRATED
          and pgm[out1 + MEASURED_HIGH:out1 + MEASURED_HIGH + 4] == UNCALIBRATED,
          pgm[out1:out1 + 12].hex(" "))
    calibrated = bytearray(pgm)
    struct.pack_into("<ff", calibrated, out1 + MEASURED_LOW, 4.0, 20.0)
    calibrated = sealed_program(calibrated)
    ctrl, ok = rm.write_file(p, 23, calibrated)
    _, pgm_now = rm.read_file(p, 23)
    check("the calibrated program is taken", ctrl == 3 and ok and pgm_now[HEADER:] == calibrated[HEADER:])

    _, mfg = rm.read_file(p, 24)
    check("file 24 downloads", len(mfg) == 52, "%d bytes" % len(mfg))
    if len(mfg) != 52:
        return
    ctrl, r = write_refused(p, 24, with_count(mfg, 0, 4000))
    check("a record that would invalidate output 1's calibration is refused", ctrl == 3 and refused(r), r.hex(" "))
    check("file 24 reads back as before", rm.read_file(p, 24)[1] == mfg)
    check("file 23 reads back as before", rm.read_file(p, 23)[1] == pgm_now)

    other = with_count(mfg, 1, 4000)
    ctrl, ok = rm.write_file(p, 24, other)
    check("the same count on output 2, not calibrated, is taken", ctrl == 3 and ok and rm.read_file(p, 24)[1] == other)
    ctrl, ok = rm.write_file(p, 24, mfg)
    check("the original record back", ctrl == 3 and ok and rm.read_file(p, 24)[1] == mfg)

    for code, param in COMMANDS:
        check("remote command 0x%04X answers done" % code, rm.command(p, code, param) == RES_DONE)
    _, after = rm.read_file(p, 23)
    check("the program keeps output 1's calibration",
          after[out1 + MEASURED_LOW:out1 + MEASURED_HIGH + 4] == struct.pack("<ff", 4.0, 20.0))


def unit_preferences(b):
    gs.open_gen_settings(b)
    check("the Unit Preferences row", gs.to_row(b, TAG_UNITS), screen(b))
    tap(b, "right-soft")
    check("Unit Preferences opens", shows(b, 'title "Unit Preferences"'), screen(b))
    check("the Unit System row", gs.selected_row(b) == TAG_UNIT_SYSTEM, screen(b))
    tap(b, "right-soft")
    check("the unit systems", shows(b, '"Metric"'), screen(b))
    tap(b, "down")
    tap(b, "right-soft")
    check("back on Unit Preferences, Metric stored",
          shows(b, 'title "Unit Preferences"') and wait(lambda: '"Metric"' in screen(b)), screen(b))
    check("no Setting failed", "Setting failed" not in screen(b), screen(b))


def main():
    with Board(sys.argv[1], sys.argv[2], None, "zpk-cal-") as b:
        b.start("--screen-model")
        path = b.path(PEER)
        check("the USB link answers", mb.wait_ready(path))
        check("the main menu", shows(b, "screen icon-menu-window", timeout=30), screen(b))
        pid = b.read("board/zpk.pid")
        with serial.Serial(path, 115200, timeout=0.05) as p:
            calibrate_and_refuse(p)
        unit_preferences(b)
        with serial.Serial(path, 115200, timeout=0.05) as p:
            check("the link still answers", rm.regs_raw(p, 9923, 3) is not None)
        log = b.read("zpk-board.out")
        check("no restart", b.read("board/zpk.pid") == pid and log.count("zpk started") == 1, log[-400:])
        check("no assertion reported", "assertion" not in log, log[-400:])
    return summary("output calibration and the manufacturing record")


if __name__ == "__main__":
    sys.exit(main())
