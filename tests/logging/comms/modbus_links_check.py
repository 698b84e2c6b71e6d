#!/usr/bin/python3
"""A Modbus master on the peer ends of the RS-485 slave port and of the USB
device link of a powered board: slave identification and diagnostics echo
through the master library, exception replies and dropped frames as raw
frames.

usage: modbus_links_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import sys
import time

import serial
from pymodbus.client import ModbusSerialClient
from pymodbus.diag_message import ReturnQueryDataRequest
from pymodbus.other_message import ReportSlaveIdRequest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from boardcheck import ADDRESS, Board, check, frame, frame_ok, summary, transact, wire_crc  # noqa: E402,F401

PORTS = (("RS-485", "ttyLP2.peer"), ("USB", "ttyGS0.peer"))


def exception_frame(address, code, ex, detail=b""):
    body = bytes([address, code | 0x80, ex]) + detail.ljust(6, b"\0")
    return body + wire_crc(body)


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
                ok = len(reply) == 17 and reply[:4] == bytes([ADDRESS, 17, 12, 213]) and frame_ok(reply)
            elif expected is None:
                # '{', 3, 0, instrument id 134, firmware version 130, and the address at 2 + 37.
                ok = (len(reply) == 128 and reply[:9] == bytes([ADDRESS, 100, 0x7B, 3, 0, 134, 0, 130, 0])
                      and reply[39] == ADDRESS and frame_ok(reply))
            else:
                ok = reply == expected
            check(name + ": " + what, ok, "got " + reply.hex(" "))


def powered_board(board, program, root, checks, title):
    """Powers a board on root (a temporary one when root is None), runs
    checks(root, board_log) and stops the board; prints the summary and
    returns the exit status."""
    with Board(board, program, root, "zpk-mb-") as b:
        b.start()
        checks(b.root, b.log_path)
    return summary(title)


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
