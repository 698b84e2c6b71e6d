#!/usr/bin/python3
"""A Modbus master on the peer ends of the RS-485 slave port and of the USB
device link of a powered board: slave identification and diagnostics echo
through the master library, exception replies and dropped frames as raw
frames.

usage: modbus_links_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import serial
from pymodbus.client import ModbusSerialClient
from pymodbus.diag_message import ReturnQueryDataRequest
from pymodbus.other_message import ReportSlaveIdRequest

ADDRESS = 2  # the general settings' default
PORTS = (("RS-485", "ttyLP2.peer"), ("USB", "ttyGS0.peer"))
failures = []
passes = []


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return bytes([crc & 0xFF, crc >> 8])


def frame(*body):
    b = bytes(body)
    return b + crc16(b)


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    (passes if ok else failures).append(what)


def transact(port, request, quiet=0.6):
    """Writes one request in one write; returns what came back until the
    line stayed quiet."""
    port.reset_input_buffer()
    port.write(request)
    port.flush()
    reply = b""
    deadline = time.monotonic() + 3.0
    last = time.monotonic()
    while time.monotonic() < deadline:
        chunk = port.read(512)
        if chunk:
            reply += chunk
            last = time.monotonic()
        elif reply and time.monotonic() - last > 0.15:
            break
        elif not reply and time.monotonic() - last > quiet:
            break
    return reply


def exception_frame(address, code, ex, detail=b""):
    body = bytes([address, code | 0x80, ex]) + detail.ljust(6, b"\0")
    return body + crc16(body)


def wait_ready(path, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path):
            try:
                with serial.Serial(path, 115200, timeout=0.1) as p:
                    if transact(p, frame(ADDRESS, 8, 0, 0, 0x12, 0x34), quiet=0.5):
                        return True
            except (serial.SerialException, OSError):
                pass
        time.sleep(0.2)
    return False


def master_library_checks(name, path):
    client = ModbusSerialClient(port=path, baudrate=115200, timeout=1.5, retries=1)
    check(name + ": master connects", client.connect())
    rr = client.execute(ReportSlaveIdRequest(unit=ADDRESS))
    ident = getattr(rr, "identifier", None)
    check(name + ": report slave id", ident is not None and bytes(ident[:9]) == bytes([213, 255, 1, 0, 0, 134, 0, 130, 2]),
          repr(rr) + " " + repr(ident))
    rr = client.execute(ReturnQueryDataRequest(message=0xA55A, unit=ADDRESS))
    check(name + ": diagnostics echo",
          getattr(rr, "sub_function_code", None) == 0 and tuple(getattr(rr, "message", ())) == (0xA55A,),
          repr(getattr(rr, "message", rr)))
    client.close()


def raw_checks(name, path):
    with serial.Serial(path, 115200, timeout=0.05) as p:
        cases = [
            ("slave id frame", frame(ADDRESS, 17), None),
            ("instrument descriptor frame", frame(ADDRESS, 100), None),
            ("unknown function code", frame(ADDRESS, 4, 0, 0, 0, 1), exception_frame(ADDRESS, 4, 1)),
            ("register read past the table", frame(ADDRESS, 3, 0, 233, 0, 1),
             exception_frame(ADDRESS, 3, 8, bytes([0, 233, 0, 1]))),
            ("read-only reserved register write refused", frame(ADDRESS, 6, 0x26, 0xC3, 0, 5),
             exception_frame(ADDRESS, 6, 8, bytes([0x26, 0xC3, 0, 1]))),
            ("file read with no file open", frame(ADDRESS, 20, 7, 6, 0, 2, 0, 0, 0, 1), exception_frame(ADDRESS, 20, 9)),
            ("file write with no file open", frame(ADDRESS, 106, 0, 25, 0, 0, 0, 0, 0, 2, 0, 0),
             exception_frame(ADDRESS, 106, 9)),
            ("length exception", frame(ADDRESS, 17, 0), exception_frame(ADDRESS, 17, 4, bytes([0, 3]))),
            ("bad CRC dropped", frame(ADDRESS, 8, 0, 0, 1, 2)[:-1] + b"\x00", b""),
            ("other address dropped", frame(ADDRESS + 3, 8, 0, 0, 1, 2), b""),
            ("address 0 answered", frame(0, 8, 0, 0, 1, 2), frame(0, 8, 0, 0, 1, 2)),
        ]
        for what, request, expected in cases:
            reply = transact(p, request)
            if expected is None and request[1] == 17:
                ok = len(reply) == 17 and reply[:4] == bytes([ADDRESS, 17, 12, 213]) and crc16(reply[:-2]) == reply[-2:]
            elif expected is None:
                # '{', 3, 0, instrument id 134, firmware version 130, and the address at 2 + 37.
                ok = (len(reply) == 128 and reply[:9] == bytes([ADDRESS, 100, 0x7B, 3, 0, 134, 0, 130, 0])
                      and reply[39] == ADDRESS and crc16(reply[:-2]) == reply[-2:])
            else:
                ok = reply == expected
            check(name + ": " + what, ok, "got " + reply.hex(" "))


def powered_board(board, program, root, checks, title):
    """Powers a board on root (a temporary one when root is None), runs
    checks(root, board_log) and stops the board; prints the summary and
    returns the exit status."""
    keep = root is not None
    root = root or tempfile.mkdtemp(prefix="zpk-mb-")
    os.makedirs(root, exist_ok=True)
    log_path = os.path.join(root, "zpk-board.out")
    log = open(log_path, "w")
    run = subprocess.Popen([board, "run", root], stdout=log, stderr=subprocess.STDOUT,
                           env=dict(os.environ, ZPK_PROGRAM=program))
    try:
        checks(root, log_path)
    finally:
        run.send_signal(signal.SIGTERM)
        try:
            run.wait(timeout=30)
        except subprocess.TimeoutExpired:
            run.kill()
        log.close()
        if failures:
            with open(log_path) as f:
                print("board output:\n" + "".join(f.readlines()[-30:]))
        if not keep:
            shutil.rmtree(root, ignore_errors=True)
    print("%s: %d checks passed, %d failed" % (title, len(passes), len(failures)))
    return 1 if failures else 0


def main():
    def checks(root, _log):
        for name, peer in PORTS:
            path = os.path.join(root, "board", peer)
            if not wait_ready(path):
                check(name + ": link answers", False, "no answer on " + path)
                continue
            master_library_checks(name, path)
            raw_checks(name, path)

    return powered_board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, checks,
                         "modbus links")


if __name__ == "__main__":
    sys.exit(main())
