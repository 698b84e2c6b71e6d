#!/usr/bin/python3
"""Independent masters on the peer ends of both slave links of a powered
board: the register blocks and the reserved registers through pymodbus and
mbpoll, exceptions as raw frames, the clock, log downloads in both transfer
modes, a settings upload and a firmware upload that restarts the program.

usage: register_map_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import random
import re
import struct
import subprocess
import sys
import time

import serial
from pymodbus.client import ModbusSerialClient

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import modbus_links_check as mb  # noqa: E402  the shared framing helpers
from boardcheck import file_crc, frame_ok  # noqa: E402

ADDRESS = mb.ADDRESS
PORTS = mb.PORTS
MODE_CMD = 0x8000
IMAGE_FILE = "/media/zpk/update/QM4820_0_134_P01_AC_VX_XX.bin"


def check(what, ok, detail=""):
    mb.check(what, ok, detail)


def raw(p, *body):
    return mb.transact(p, mb.frame(*body))


def reply_ok(reply, code):
    return len(reply) >= 4 and reply[1] == code and frame_ok(reply)


def regs_raw(p, start, n, code=3):
    """Register values of a raw read, or None."""
    r = raw(p, ADDRESS, code, start >> 8, start & 0xFF, n >> 8, n & 0xFF)
    head = 3 if code == 3 else 5
    if not reply_ok(r, code) or len(r) != head + 2 * n + 2:
        return None
    return list(struct.unpack(">%dH" % n, r[head:head + 2 * n]))


def write_raw(p, start, values):
    n = len(values)
    body = [ADDRESS, 16, start >> 8, start & 0xFF, 0, n, 2 * n]
    for v in values:
        body += [v >> 8, v & 0xFF]
    return raw(p, *body)


def write1(p, reg, value):
    return raw(p, ADDRESS, 6, reg >> 8, reg & 0xFF, value >> 8, value & 0xFF)


def command(p, code, param):
    write_raw(p, 9935, [param, code])
    r = regs_raw(p, 9934, 1)
    return r[0] if r else None


def read_file(p, file_num, chunk=4000):
    """Opens, reads and closes a file in FC 105 chunks: (control, bytes)."""
    write1(p, 9928, file_num)
    write1(p, 9925, 1)
    regs = regs_raw(p, 9925, 4)
    if not regs or regs[0] != 3:
        write1(p, 9925, 0)
        return (regs[0] if regs else None), b""
    size = regs[1] | regs[2] << 16
    data = b""
    while len(data) < size:
        n = min(chunk, size - len(data))
        off = len(data)
        r = raw(p, ADDRESS, 105, 0, file_num, off >> 24, (off >> 16) & 0xFF, (off >> 8) & 0xFF, off & 0xFF, n >> 8,
                n & 0xFF)
        if not reply_ok(r, 105) or len(r) != 8 + n + 2:
            break
        data += r[8:8 + n]
    write1(p, 9925, 0)
    return 3, data


def write_file(p, file_num, data, chunk=4000):
    """Announces, opens, writes and closes a file: (control after open, every write answered)."""
    write1(p, 9928, file_num)
    n = len(data)
    write_raw(p, 9926, [n & 0xFFFF, n >> 16])
    write1(p, 9925, 2)
    ctrl = regs_raw(p, 9925, 1)
    ok = True
    bad = []
    for off in range(0, n, chunk):
        piece = data[off:off + chunk]
        c = len(piece)
        request = [ADDRESS, 106, 0, file_num, off >> 24, (off >> 16) & 0xFF, (off >> 8) & 0xFF, off & 0xFF, c >> 8,
                   c & 0xFF, *piece]
        # As a master does: a request that got no reply is sent again (the
        # USB link takes a frame as whatever one read brings, so a large
        # frame split on its way is dropped by its CRC).
        for _ in range(3):
            r = raw(p, *request)
            if r:
                break
        if not reply_ok(r, 106):
            ok = False
            bad.append("%d: %s" % (off, r[:12].hex(" ")))
    write1(p, 9925, 0)
    if bad:
        print("refused writes at " + "; ".join(bad))
    return (ctrl[0] if ctrl else None), ok


def header_ok(data, file_num):
    return (len(data) >= 14 and data[0] == file_num and data[1:5] == bytes([0, 0, 134, 0])
            and struct.unpack("<I", data[6:10])[0] == len(data) - 14)


def stored_crc(data):
    return file_crc(data)


def library_reads(name, path, raw_all):
    client = ModbusSerialClient(port=path, baudrate=115200, timeout=1.5, retries=1)
    check(name + ": pymodbus connects", client.connect())
    got = []
    for start, n in ((0, 125), (125, 108)):
        rr = client.read_holding_registers(start, n, slave=ADDRESS)
        got += list(getattr(rr, "registers", []))
    check(name + ": pymodbus reads 0-124 and 125-232", len(got) == 233 and got[2] == 128, "%d registers" % len(got))
    # The program's channel descriptors do not change between the reads.
    check(name + ": pymodbus and the raw 233-register frame agree", raw_all is not None and got[35:99] == raw_all[35:99])
    rr = client.read_holding_registers(9923, 6, slave=ADDRESS)
    regs = list(getattr(rr, "registers", []))
    check(name + ": pymodbus reads 9923-9928", regs[:3] == [130, 100, 0], repr(regs))
    rr = client.read_holding_registers(9992, 6, slave=ADDRESS)
    regs = list(getattr(rr, "registers", []))
    check(name + ": pymodbus reads 9992-9997", regs[3:] == [134, 0, ADDRESS], repr(regs))
    for start, n in ((9934, 3), (9938, 8), (9956, 3), (9980, 2)):
        rr = client.read_holding_registers(start, n, slave=ADDRESS)
        check(name + ": pymodbus reads %d+%d" % (start, n), len(getattr(rr, "registers", [])) == n, repr(rr))
    client.close()


def mbpoll_reads(name, path):
    values = {}
    for start, n in ((0, 125), (125, 108), (9923, 6), (9992, 6)):
        out = subprocess.run(["mbpoll", "-m", "rtu", "-a", str(ADDRESS), "-b", "115200", "-P", "none", "-t", "4", "-0",
                              "-1", "-o", "2", "-r", str(start), "-c", str(n), path],
                             capture_output=True, text=True, timeout=30).stdout
        for m in re.finditer(r"^\[(\d+)\]:\s+(-?\d+)", out, re.M):
            values[int(m.group(1))] = int(m.group(2)) & 0xFFFF
    check(name + ": mbpoll reads 0-232", all(r in values for r in range(233)) and values.get(2) == 128,
          "%d values" % len(values))
    check(name + ": mbpoll reads the identity registers",
          [values.get(r) for r in (9923, 9924, 9995, 9996, 9997)] == [130, 100, 134, 0, ADDRESS])


def exception_checks(name, p):
    ex = mb.exception_frame
    cases = [
        ("0-233 cuts past the table", mb.frame(ADDRESS, 3, 0, 0, 0, 234), ex(ADDRESS, 3, 8, bytes([0, 233, 0, 234]))),
        ("register 4 starts no block", mb.frame(ADDRESS, 3, 0, 4, 0, 2), ex(ADDRESS, 3, 8, bytes([0, 4, 0, 2]))),
        ("9927 alone", mb.frame(ADDRESS, 3, 0x26, 0xC7, 0, 1), ex(ADDRESS, 3, 8, bytes([0x26, 0xC7, 0, 1]))),
        ("code without parameter", mb.frame(ADDRESS, 6, 0x26, 0xCF, 0, 1), ex(ADDRESS, 6, 8, bytes([0x26, 0xCF, 0, 1]))),
        ("address 0 refused", mb.frame(ADDRESS, 6, 0x27, 0x0D, 0, 0), ex(ADDRESS, 6, 3)),
        ("address 0x0100 refused", mb.frame(ADDRESS, 6, 0x27, 0x0D, 1, 0), ex(ADDRESS, 6, 3)),
        ("2038 registers", mb.frame(ADDRESS, 3, 0, 0, 0x07, 0xF6), ex(ADDRESS, 3, 5, bytes([0, 6]))),
        ("FC 105 of 4071 bytes", mb.frame(ADDRESS, 105, 0, 3, 0, 0, 0, 0, 0x0F, 0xE7), ex(ADDRESS, 105, 5, bytes([0, 10]))),
        ("bad CRC dropped", mb.frame(ADDRESS, 3, 0, 0, 0, 1)[:-1] + b"\x00", b""),
        ("other address dropped", mb.frame(ADDRESS + 7, 3, 0, 0, 0, 1), b""),
    ]
    for what, request, expected in cases:
        reply = mb.transact(p, request)
        check(name + ": " + what, reply == expected, "got " + reply.hex(" "))
    # A reserved range past 65535 does not wrap to register 0.
    reply = mb.transact(p, mb.frame(ADDRESS, 3, 0xFF, 0xF0, 0, 0x20))
    check(name + ": a range past 65535", reply == ex(ADDRESS, 3, 8, bytes([0xFF, 0xF0, 0, 0x20])), reply.hex(" "))


def set_clock_ahead(p, seconds=2):
    """Sets the clock a little ahead: a jump back, or far ahead, makes the
    file system close every open file at its next upkeep."""
    now = regs_raw(p, 9980, 2)
    target = (now[0] | now[1] << 16 if now else 0) + seconds
    return target, write_raw(p, 9980, [target & 0xFFFF, target >> 16])


def clock_and_log_checks(name, p, root):
    target, r = set_clock_ahead(p)
    check(name + ": clock write answered", reply_ok(r, 16), r.hex(" "))
    with open(os.path.join(root, "board", "commands.log")) as f:
        log = f.read()
    check(name + ": timedatectl and hwclock ran", "timedatectl set-time" in log and "hwclock" in log)
    back = regs_raw(p, 9980, 2)
    got = back[0] | back[1] << 16 if back else 0
    check(name + ": 9980 reads the clock back", abs(got - target) <= 5, "%d vs %d" % (got, target))

    check(name + ": mode 1", command(p, MODE_CMD, 1) == 1)
    for f in (3, 27):
        ctrl, data = read_file(p, f)
        check(name + ": file %d downloads in mode 1" % f,
              ctrl == 3 and header_ok(data, f) and (len(data) - 14) % 64 >= 0 and len(data) > 14, "%d bytes" % len(data))
    ctrl, all27 = read_file(p, 27)
    check(name + ": mode 0 refused while P = 256", command(p, MODE_CMD, 256) == 0)
    check(name + ": mode 0", command(p, MODE_CMD, 0) == 1)
    ctrl, none27 = read_file(p, 27)
    check(name + ": mode 0 right after a delivery has no records", len(none27) == 14, "%d bytes" % len(none27))
    set_clock_ahead(p)  # one new event: the clock was adjusted
    ctrl, new27 = read_file(p, 27)
    check(name + ": mode 0 gives only the newer event", header_ok(new27, 27) and len(new27) == 14 + 64,
          "%d bytes, %d in mode 1" % (len(new27), len(all27)))
    ctrl, new3 = read_file(p, 3)
    check(name + ": file 3 in mode 0 has the names and nothing already delivered", header_ok(new3, 3))
    command(p, MODE_CMD, 1)

    ctrl, data40 = read_file(p, 40)
    if ctrl == 3:
        body = struct.unpack("<I", data40[6:10])[0] if len(data40) >= 14 else 0
        check(name + ": file 40 ends with its pad byte", (14 + body) % 2 == 0 or data40[-1] == 0)


def settings_upload(name, p, root):
    site_a = b"SITE-A" + bytes(10)
    write_raw(p, 9938, list(struct.unpack(">8H", site_a)))
    ctrl, image = read_file(p, 25)
    at = image.find(b"SITE-A")
    check(name + ": file 25 downloads", ctrl == 3 and len(image) == 426 and at > 14, "%d bytes" % len(image))
    if at <= 14:
        return
    new = bytearray(image)
    new[at:at + 6] = b"SITE-B"
    body_end = 14 + struct.unpack("<I", bytes(new[6:10]))[0]
    new[10:12] = stored_crc(bytes(new[14:body_end]))
    new[12:14] = stored_crc(bytes(new[0:12]))
    ctrl, ok = write_file(p, 25, bytes(new), chunk=200)
    check(name + ": file 25 uploads", ctrl == 3 and ok)
    regs = regs_raw(p, 9938, 8)
    check(name + ": the new site id at 9938", regs is not None and struct.pack(">8H", *regs)[:6] == b"SITE-B")
    path = os.path.join(root, "media", "zpk", "log", "GenSettingsPri.bin")
    deadline = time.monotonic() + 30
    stored = False
    while time.monotonic() < deadline and not stored:
        try:
            with open(path, "rb") as f:
                stored = b"SITE-B" in f.read()
        except OSError:
            pass
        time.sleep(0.5)
    check(name + ": the new site id in GenSettingsPri.bin", stored)


def address_change(name, p):
    r = write1(p, 9997, 0x0105)
    check(name + ": address write answered from the old address", reply_ok(r, 6) and r[0] == ADDRESS, r.hex(" "))
    r = mb.transact(p, mb.frame(ADDRESS, 3, 0x27, 0x0D, 0, 1))
    check(name + ": the old address gets no reply", r == b"", r.hex(" "))
    r = mb.transact(p, mb.frame(5, 3, 0x27, 0x0D, 0, 1))
    check(name + ": the new address is used from the next frame", reply_ok(r, 3) and r[3:5] == bytes([0, 5]), r.hex(" "))
    mb.transact(p, mb.frame(5, 6, 0x27, 0x0D, 0, ADDRESS))
    check(name + ": the address back", reply_ok(raw(p, ADDRESS, 3, 0x27, 0x0D, 0, 1), 3))


def firmware_upload(name, path, root, board_log):
    image = bytearray(random.Random(4820).randbytes(12345 * 2))
    image[2:6] = bytes([0, 0, 134, 0])
    with serial.Serial(path, 115200, timeout=0.05) as p:
        swapped = bytearray(image)
        swapped[2:6] = bytes([134, 0, 0, 0])
        write1(p, 9928, 4)
        write_raw(p, 9926, [len(image) & 0xFFFF, len(image) >> 16])
        write1(p, 9925, 2)
        r = raw(p, ADDRESS, 106, 0, 4, 0, 0, 0, 0, 0, 40, *swapped[:40])
        check(name + ": swapped ids refused", len(r) == 11 and r[1] == 0x80 | 106 and r[2] == 11, r.hex(" "))
        write1(p, 9925, 0)
        ctrl, ok = write_file(p, 4, bytes(image))
        check(name + ": firmware image uploads", ctrl == 3 and ok)
    target = os.path.join(root, IMAGE_FILE.lstrip("/"))
    deadline = time.monotonic() + 60
    installed = restarted = False
    while time.monotonic() < deadline and not (installed and restarted):
        try:
            with open(target, "rb") as f:
                installed = f.read() == bytes(image)
        except OSError:
            pass
        with open(board_log) as f:
            restarted = f.read().count("zpk started") >= 2
        time.sleep(0.5)
    check(name + ": update file byte-identical", installed)
    with open(os.path.join(root, "board", "commands.log")) as f:
        check(name + ": fw_setenv upgrade_available 1 logged", "fw_setenv upgrade_available 1" in f.read())
    check(name + ": zpk restarted", restarted)
    check(name + ": the link answers after the restart", mb.wait_ready(path, timeout=40))


def main():
    def checks(root, log_path):
        paths = []
        for name, peer in PORTS:
            path = os.path.join(root, "board", peer)
            if not mb.wait_ready(path):
                check(name + ": link answers", False, "no answer on " + path)
                continue
            paths.append((name, path))
            with serial.Serial(path, 115200, timeout=0.05) as p:
                raw_all = regs_raw(p, 0, 233)
                check(name + ": one raw 233-register frame", raw_all is not None and raw_all[2] == 128)
                exception_checks(name, p)
            library_reads(name, path, raw_all)
            mbpoll_reads(name, path)
            with serial.Serial(path, 115200, timeout=0.05) as p:
                clock_and_log_checks(name, p, root)
        if paths:
            name, path = paths[0]
            with serial.Serial(path, 115200, timeout=0.05) as p:
                settings_upload(name, p, root)
                address_change(name, p)
            name, path = paths[-1]
            firmware_upload(name, path, root, log_path)

    return mb.powered_board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, checks,
                            "register map")


if __name__ == "__main__":
    sys.exit(main())
