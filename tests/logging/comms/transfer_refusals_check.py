#!/usr/bin/python3
"""An independent master on the peer ends of both slave links of a powered
board uploads settings files the logger must refuse: a program write
packet whose upload never sent its header, and general settings with a
field outside its setter's range. Each is answered with exception 11, the
logger keeps serving, and the file reads back as it was.

usage: transfer_refusals_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import random
import struct
import sys

import serial

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modbus_links_check as mb  # noqa: E402  board runner and framing
import register_map_check as rm  # noqa: E402  register and file helpers
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from boardcheck import ADDRESS, check, file_crc  # noqa: E402


def refused(reply):
    return len(reply) >= 3 and reply[1] == (0x80 | 106) and reply[2] == 11


def write_at(p, file_num, off, piece):
    c = len(piece)
    return rm.raw(p, ADDRESS, 106, 0, file_num, off >> 24, (off >> 16) & 0xFF, (off >> 8) & 0xFF, off & 0xFF, c >> 8,
                  c & 0xFF, *piece)


def open_write(p, file_num, size):
    rm.write1(p, 9928, file_num)
    rm.write_raw(p, 9926, [size & 0xFFFF, size >> 16])
    rm.write1(p, 9925, 2)
    ctrl = rm.regs_raw(p, 9925, 1)
    return ctrl[0] if ctrl else None


def program_without_header(name, p):
    _, before = rm.read_file(p, 23)
    check(name + ": file 23 downloads", len(before) == 3086, "%d bytes" % len(before))
    ctrl = open_write(p, 23, 3086)
    body = random.Random(48).randbytes(86)
    r = write_at(p, 23, 3000, body)
    rm.write1(p, 9925, 0)
    check(name + ": a last packet without its header is refused", ctrl == 3 and refused(r), r.hex(" "))
    _, after = rm.read_file(p, 23)
    check(name + ": the program is unchanged and the logger answers", after == before)


def sealed(image):
    new = bytearray(image)
    body_end = 14 + struct.unpack("<I", bytes(new[6:10]))[0]
    new[10:12] = file_crc(bytes(new[14:body_end]))
    new[12:14] = file_crc(bytes(new[0:12]))
    return bytes(new)


def general_out_of_range(name, p):
    _, before = rm.read_file(p, 25)
    check(name + ": file 25 downloads", len(before) == 426, "%d bytes" % len(before))
    if len(before) != 426:
        return
    for what, at, value in (("backlight 200", 71, 200), ("backlight 255", 71, 255), ("slave address 0", 68, 0),
                            ("slave address 248", 68, 248)):
        image = bytearray(before)
        image[at] = value
        ctrl, ok = rm.write_file(p, 25, sealed(image), chunk=426)
        _, after = rm.read_file(p, 25)
        check(name + ": file 25 with " + what + " is refused and changes nothing",
              ctrl == 3 and not ok and after == before)


def main():
    def checks(root, _log):
        for name, peer in mb.PORTS:
            path = os.path.join(root, "board", peer)
            if not mb.wait_ready(path):
                check(name + ": link answers", False, "no answer on " + path)
                continue
            with serial.Serial(path, 115200, timeout=0.05) as p:
                program_without_header(name, p)
                general_out_of_range(name, p)

    return mb.powered_board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, checks,
                            "transfer refusals")


if __name__ == "__main__":
    sys.exit(main())
