#!/usr/bin/python3
"""Flow Settings on a powered board with an RT5100 model on port 1, keys
through the board tool, the screen followed in its text model and file 23
written and read by a Modbus master (pymodbus) on the RS-485 peer: the PC
assigns the RT5100 to port 1; once it is identified, Sensor Setup, Setup
Port 1, Flow Settings, Device, Manning shows a circular pipe with its
defaults (12.00 in, 0.0001, 0.0010); the diameter typed as 24.00 and Back
store type 30 and 24.0 in file 23 with the slope and roughness.

usage: flow_settings_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
from boardcheck import Board, check, crc16, file_crc, summary, wait  # noqa: E402
from lock_board_check import pymodbus_write_file, spin_fields  # noqa: E402
from programming_board_check import Master  # noqa: E402
from sensors_board_check import row, screen, select_row, shows, tap, to_icon  # noqa: E402

PEER = "board/ttyLP2.peer"
HEADER = 14
ASSIGN_TYPE = 3006 + 4  # port 1's assigned sensor type in the image
FLOW = 1627  # port 1's flow block: velocity source, type, five arguments


def with_type(image, sensor_type):
    """File 23 with port 1 assigned the sensor type, its CRCs recomputed."""
    new = bytearray(image)
    new[HEADER + ASSIGN_TYPE:HEADER + ASSIGN_TYPE + 4] = struct.pack("<I", sensor_type)
    new[HEADER + 3070:HEADER + 3072] = struct.pack("<H", crc16(bytes(new[HEADER:HEADER + 3070])))
    new[10:12] = file_crc(bytes(new[HEADER:HEADER + 3070]))
    new[12:14] = file_crc(bytes(new[0:12]))
    return bytes(new)


def with_rt5100(image):
    return with_type(image, 7)


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(tool, program, root, prefix="zpk-flowscr-") as board:
        board.init()
        board.start("--screen-model", "--sensor", "0=rt5100")
        check("the main menu is shown", shows(board, "icon-menu-window", 60))
        check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
        path = board.path(PEER)

        m = Master(path)
        image = wait(lambda: m.read_file(23), 15.0, 0.5)
        m.close()
        check("file 23 read", image is not None and len(image) == HEADER + 3072,
              "%d bytes" % (len(image) if image else 0))
        if image is None or len(image) != HEADER + 3072:
            return summary("flow settings board check")
        check("pymodbus assigns the RT5100 to port 1", pymodbus_write_file(path, 23, with_rt5100(image)))
        m = Master(path)

        check("Sensor Setup reached", to_icon(board, "Sensor Setup"), screen(board))
        tap(board, "right-soft")
        check("Sensor Setup opens", shows(board, 'title "Sensor Setup"'), screen(board))
        ok = wait(lambda: (lambda r: r and "disabled" not in r)(row(board, "Setup Port 1 (RT5100)...")), 120.0, 0.5)
        check("once identified, Setup Port 1 (RT5100)... is enabled", bool(ok), screen(board))
        check("Setup Port 1 selected", select_row(board, "Setup Port 1"), screen(board))
        tap(board, "right-soft")
        check("the port's settings", shows(board, '"Flow Settings"'), screen(board))
        for _ in range(3):
            tap(board, "down")
        check("Flow Settings selected", "selected" in row(board, '"Flow Settings"'), screen(board))
        tap(board, "right-soft")
        check("Flow Settings opens", shows(board, 'title "Flow Settings"'), screen(board))

        # Device: the method list; Manning.
        tap(board, "right-soft")
        check("the methods", shows(board, '"Manning"'), screen(board))
        tap(board, "down")
        tap(board, "down")
        check("Manning selected", "selected" in row(board, '"Manning"'), screen(board))
        tap(board, "right-soft")
        check("a circular pipe", shows(board, '"Type:" "Circular"'), screen(board))
        for text in ('"Diameter:" "12.00 in"', '"Slope:" "0.0001"', '"Roughness:" "0.0010"'):
            check("shows " + text, text in screen(board), screen(board))

        # The diameter typed as 24.00.
        tap(board, "down")
        tap(board, "down")
        tap(board, "right-soft")
        check("the diameter editor", wait(lambda: "[2]" in spin_fields(board)), screen(board))
        tap(board, "left")
        tap(board, "up")
        tap(board, "right")
        tap(board, "up")
        tap(board, "up")
        check("24.00 typed", wait(lambda: [f.strip("[]") for f in spin_fields(board)][:6] ==
                                  ["0", "2", "4", ".", "0", "0"]), repr(spin_fields(board)))
        tap(board, "right-soft")
        check("the diameter shows 24.00 in", shows(board, '"Diameter:" "24.00 in"'), screen(board))
        tap(board, "left-soft")
        check("back on the port's settings", shows(board, '"Flow Settings"') and
              'title "Flow Settings"' not in screen(board), screen(board))

        def stored():
            d = m.read_file(23)
            return d if d and d[HEADER + FLOW + 3:HEADER + FLOW + 7] == struct.pack("<f", 24.0) else None
        pgm = wait(stored, 15.0, 0.5)
        check("file 23 holds the pipe", pgm is not None, "no file" if pgm is None else "")
        if pgm is not None:
            check("bytes 1642-1643 = 1E 00", list(pgm[1642:1644]) == [0x1E, 0], pgm[1642:1644].hex())
            check("bytes 1644-1647 = 00 00 C0 41", list(pgm[1644:1648]) == [0, 0, 0xC0, 0x41], pgm[1644:1648].hex())
            slope = struct.unpack_from("<f", pgm, 1656)[0]
            rough = struct.unpack_from("<f", pgm, 1660)[0]
            check("1656 holds 0.0001", abs(slope - 0.0001) < 1e-9, repr(slope))
            check("1660 holds 0.001", abs(rough - 0.001) < 1e-9, repr(rough))
        m.close()
    return summary("flow settings board check")


if __name__ == "__main__":
    sys.exit(main())
