#!/usr/bin/python3
"""The general-settings sweep: an independent master on the USB device
link's peer of a powered board writes file 25 again and again, each time
with one byte of the image (its 425 bytes; the pad byte the logger drops is
left) set to 0, 0x7F, 0x80 or 0xFF. The header's identity bytes and every
body byte are written with both CRCs made right again, so that the write
reaches the checks behind them; a CRC byte is written as it is. After each
write the master reads file 25 back: a write is taken (answered, and the
file reads back as written, every field a setter checks in its setter's
range) or refused (exception 11, and the file reads back as before). A body
variant is taken exactly when its fields are in range. The logger never
restarts: the board tool's process id and its count of starts stay, and no
assertion is reported.

A taken variant may move the slave address (byte 68): the master follows it
(the next frames go to the new address) and the next variant, based on the
original image, brings the address back. A variant may swap the USB link's
32-bit register word order (byte 31): the master uses only the 16-bit
transfer registers (9956-9958), which no word order touches.

usage: general_settings_sweep_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import struct
import sys
import time

import serial

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modbus_links_check as mb  # noqa: E402  board runner
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from boardcheck import ADDRESS, check, exchange, file_crc, frame, frame_ok  # noqa: E402

PEER = "ttyGS0.peer"
FILE = 25
HEADER = 14
IMAGE = 425          # header and body; the transfer file adds one pad byte
FILE_BYTES = 426
BODY_LEN = 411
VALUES = (0x00, 0x7F, 0x80, 0xFF)
CRC_BYTES = range(10, 14)
# The 16-bit transfer registers: control, size in words, file number.
CTRL, SIZE_WORDS, FILE_NUM = 9956, 9957, 9958
CTRL_OPEN = 3
EX_FILE_WRITE = 11

# The fields whose setters refuse values, with the ranges the setters apply.
BAUDS = (9600, 19200, 38400, 57600, 115200)
TIME_ZONES = 84
DATE_FORMATS = 6


def fields_in_range(image):
    baud = struct.unpack_from("<I", image, 41)[0]
    return (baud in BAUDS and image[45] <= 2 and 1 <= image[68] <= 247 and image[69] < TIME_ZONES
            and image[70] < DATE_FORMATS and image[71] <= 100 and image[71] % 10 == 0)


def sealed(image):
    new = bytearray(image)
    new[10:12] = file_crc(bytes(new[HEADER:HEADER + BODY_LEN]))
    new[12:14] = file_crc(bytes(new[0:12]))
    return bytes(new)


class Master:
    """Raw frames on the USB link's peer by expected length, to the
    address the logger answers now."""

    def __init__(self, port):
        self.p = port
        self.address = ADDRESS
        self.frames = 0
        self.last = None  # file 25 as last read back

    def send(self, body, length):
        self.frames += 1
        reply = exchange(self.p, frame(self.address, *body), length)
        return reply if frame_ok(reply) and reply[0] == self.address else b""

    def write1(self, reg, value):
        return len(self.send([6, reg >> 8, reg & 0xFF, value >> 8, value & 0xFF], 8)) == 8

    def read1(self, reg):
        r = self.send([3, reg >> 8, reg & 0xFF, 0, 1], 7)
        return struct.unpack(">H", r[3:5])[0] if len(r) == 7 and r[1] == 3 else None

    def open(self, mode, words=0):
        self.write1(CTRL, 0)
        self.write1(FILE_NUM, FILE)
        if mode == 2:
            self.write1(SIZE_WORDS, words)
        self.write1(CTRL, mode)
        return self.read1(CTRL)

    def read_file(self):
        """File 25 as it reads now, or None."""
        data = None
        if self.open(1) == CTRL_OPEN:
            r = self.send([105, 0, FILE, 0, 0, 0, 0, FILE_BYTES >> 8, FILE_BYTES & 0xFF], 8 + FILE_BYTES + 2)
            if len(r) == 8 + FILE_BYTES + 2 and r[1] == 105:
                data = r[8:8 + FILE_BYTES]
        self.write1(CTRL, 0)
        return data

    def write_file(self, data):
        """(control after open, reply): reply "ok", "refused" (exception 11)
        or what else came back."""
        ctrl = self.open(2, FILE_BYTES // 2)
        r = self.send([106, 0, FILE, 0, 0, 0, 0, FILE_BYTES >> 8, FILE_BYTES & 0xFF, *data], 10)
        self.write1(CTRL, 0)
        if len(r) == 10 and r[1] == 106:
            return ctrl, "ok"
        if len(r) == 11 and r[1] == 0x80 | 106 and r[2] == EX_FILE_WRITE:
            return ctrl, "refused"
        return ctrl, r.hex(" ") or "no reply"


def variants(base):
    """(byte, value, transfer file) for each byte of the image and value."""
    for at in range(IMAGE):
        for value in VALUES:
            image = bytearray(base)
            image[at] = value
            yield at, value, bytes(image) if at in CRC_BYTES else sealed(image)


def zpk_pid(root):
    try:
        with open(os.path.join(root, "board", "zpk.pid")) as f:
            return f.read().strip()
    except OSError:
        return ""


def starts(log):
    with open(log) as f:
        return f.read().count("zpk started")


def sweep(root, log, p):
    m = Master(p)
    base = m.read_file()
    check("file 25 downloads", base is not None and len(base) == FILE_BYTES and fields_in_range(base))
    if base is None:
        return
    m.last = base
    pid, started = zpk_pid(root), starts(log)
    check("one program start, its process id known", pid != "" and started == 1, "%r, %d starts" % (pid, started))
    taken = refused = 0
    bad = []
    t0 = time.monotonic()
    for at, value, data in variants(base):
        before = m.address
        ctrl, outcome = m.write_file(data)
        if outcome == "ok":
            # The new address answers from the frame after the write.
            m.address = data[68]
        back = m.read_file()
        # A body variant is taken exactly when its fields are in range.
        is_taken = outcome == "ok" and back == data and fields_in_range(back)
        is_refused = outcome == "refused" and back is not None and back == m.last
        ok = ctrl == CTRL_OPEN and (is_taken or is_refused) and (at < HEADER or is_taken == fields_in_range(data))
        if ok:
            taken += is_taken
            refused += is_refused
        else:
            bad.append("byte %d = 0x%02X: open %r, %s, %s" % (at, value, ctrl, outcome,
                                                              "no read back" if back is None else
                                                              "read back %s" % ("as written" if back == data else
                                                                                "as before" if back == m.last
                                                                                else "changed")))
            if back is None:
                # Lost: the address the logger answers at is unknown now.
                m.address = before
                break
        if back is not None:
            m.last = back
    seconds = time.monotonic() - t0
    print("sweep: %d writes, %d taken, %d refused, %d frames in %.1f s" % (taken + refused + len(bad), taken, refused,
                                                                          m.frames, seconds))
    check("each write taken with every value in range or refused with nothing changed", not bad,
          "; ".join(bad[:12]) + (" (%d in all)" % len(bad) if len(bad) > 12 else ""))
    check("every variant written", taken + refused == IMAGE * len(VALUES), "%d of %d" % (taken + refused,
                                                                                      IMAGE * len(VALUES)))
    ctrl, outcome = m.write_file(base)
    if outcome == "ok":
        m.address = base[68]
    check("the original settings back", outcome == "ok" and m.read_file() == base, outcome)
    check("no restart: the same process, one start", zpk_pid(root) == pid and starts(log) == 1,
          "pid %r then %r, %d starts" % (pid, zpk_pid(root), starts(log)))
    with open(log) as f:
        text = f.read()
    check("no assertion reported", "assertion" not in text, text[-600:])


def on_usb_board(body, title):
    """Powers a board (on ROOT when given), opens the USB link's peer once
    it answers and runs body(root, board log, port); the exit status."""
    def checks(root, log):
        path = os.path.join(root, "board", PEER)
        if not mb.wait_ready(path):
            check("USB: link answers", False, "no answer on " + path)
            return
        with serial.Serial(path, 115200, timeout=0.5) as p:
            body(root, log, p)

    return mb.powered_board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, checks, title)


def main():
    return on_usb_board(sweep, "general settings sweep")


if __name__ == "__main__":
    sys.exit(main())
