#!/usr/bin/python3
"""The sensor screens on a powered board with an RT5200 model on port 1
(distance 40.0 in), keys through the board tool, the screen followed in its
text model and file 23 read by a Modbus master (pymodbus) on the RS-485
peer: Sensor Setup, Change Port Assignments, port 1, RT5200, OK stores the
assignment without a question; once the sensor is identified its "Setup
Port" row opens; the port's diagnostics take a measurement that shows the
distance, and One Day of diagnostic logging stores 1440 minutes and an end
a day after the board clock.

usage: sensors_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
sys.path.insert(0, os.path.join(HERE, "..", "slides"))
from boardcheck import Board, check, put_file_crc, screen, shows, summary, to_icon, wait  # noqa: E402
from lock_board_check import pymodbus_write_file  # noqa: E402
from programming_board_check import Master  # noqa: E402
from totalizer_board_check import with_crcs  # noqa: E402

KEY_GAP = 0.25
HEADER = 14
ZERO_LEVEL_DIST = 1503 + 14  # image offset of port 1's RT5200 zero-level distance (f32, in)
SECS_1970_TO_2000 = 946684800


def tap(b, key, changes=True):
    before = screen(b)
    check("tap " + key, b.tool_run("key", b.root, "tap", key) == 0)
    time.sleep(KEY_GAP)
    if changes:
        wait(lambda: screen(b) != before, timeout=10)
        # A key pressed while the next window is still being put up goes
        # nowhere: let the new screen settle first.
        time.sleep(0.5)


def row(b, text):
    """The model line of the row showing text, or ""."""
    return next((line for line in screen(b).splitlines() if line.startswith("row ") and text in line), "")


def choose(b, label):
    """Down until the radio row with the label is checked: a list opens on
    the port's current type (Not Assigned, the last row, on a new board)
    and wraps round, so the start is not known here."""
    for _ in range(9):
        if 'checked selected "%s"' % label in screen(b):
            return True
        tap(b, "down")
    return False


def select_row(b, text):
    """Down until the row holding text is selected (a menu keeps the row it
    had, so where it starts is not known here)."""
    for _ in range(10):
        if " selected " in row(b, text):
            return True
        tap(b, "down")
    return False


def to_sensor_ports(b):
    """From anywhere: Diagnostics, Sensor Ports."""
    tap(b, "menu")
    check("Diagnostics reached", to_icon(b, "Diagnostics"), screen(b))
    tap(b, "right-soft")
    for _ in range(3):
        tap(b, "down")
    tap(b, "right-soft")
    return shows(b, 'title "Sensor Ports"')


def sealed_program(new):
    """File 23 as a PC writes it: the program's CRC (which leaves out its id)
    and the transfer file's CRCs recomputed."""
    put_file_crc(new, HEADER + 3070, bytes(new[HEADER:HEADER + 3070]))
    return with_crcs(new, 3070)


def with_zero_level_dist(file23, inches):
    """A 40 in distance is out of range beyond 1.2 times the zero-level
    distance (12 in by default): the PC sets one that takes it."""
    new = bytearray(file23)
    new[HEADER + ZERO_LEVEL_DIST:HEADER + ZERO_LEVEL_DIST + 4] = struct.pack("<f", inches)
    return sealed_program(new)


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(tool, program, root, prefix="zpk-sensorscr-") as board:
        board.init()
        # 11820 counts of 0.003384 in: 40.00 in (the model reads its preset
        # again at each request).
        os.makedirs(board.path("board/chips"), exist_ok=True)
        board.write("board/chips/sensor0.preset", "distance=11820\n")
        board.start("--screen-model", "--sensor", "0=rt5200")
        check("the main menu is shown", shows(board, "icon-menu-window", 60))
        check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
        m = Master(board.path("board/ttyLP2.peer"))

        # Sensor Setup, Change Port Assignments, port 1, RT5200, OK.
        check("Sensor Setup reached", to_icon(board, "Sensor Setup"), screen(board))
        tap(board, "right-soft")
        check("Sensor Setup opens", shows(board, 'title "Sensor Setup"'), screen(board))
        tap(board, "up")
        tap(board, "right-soft")
        check("Port Assignments opens", shows(board, 'title "Port Assignments"'), screen(board))
        tap(board, "right-soft")
        check("the type list of port 1", shows(board, 'title "Select Port 1"'), screen(board))
        check("RT5200 checked", choose(board, "RT5200"), screen(board))
        tap(board, "right-soft")
        check("OK stores without a question", shows(board, 'title "Sensor Setup"'), screen(board))
        pgm = wait(lambda: (lambda d: d if d and d[3024] == 8 else None)(m.read_file(23)), 15.0, 0.5)
        check("file 23 bytes 3020-3027 hold the assignment",
              pgm is not None and list(pgm[3020:3028]) == [0, 0, 0, 0, 8, 0, 0, 0],
              repr(list(pgm[3020:3028])) if pgm else "no file")
        if pgm is not None:
            m.close()
            check("pymodbus writes a zero-level distance of 60 in",
                  pymodbus_write_file(board.path("board/ttyLP2.peer"), 23, with_zero_level_dist(pgm, 60.0)))
            m = Master(board.path("board/ttyLP2.peer"))

        # Identified: the port's row opens.
        ok = wait(lambda: (lambda r: r and "disabled" not in r)(row(board, "Setup Port 1 (RT5200)...")), 120.0, 0.5)
        check("once identified, Setup Port 1 (RT5200)... is enabled", bool(ok), screen(board))

        # Diagnostics, Sensor Ports, port 1, Take Measurement.
        check("the sensor ports", to_sensor_ports(board), screen(board))
        wait(lambda: "disabled" not in row(board, "Query Port 1"), 60.0, 0.5)
        tap(board, "right-soft")
        check("the port's diagnostics", shows(board, "Take Measurement"), screen(board))
        tap(board, "right-soft")
        check("the measurement shows Dist 40.00 in", shows(board, '"Dist:" "40.00 in"', 110), screen(board))
        board.tool_run("fb", board.root, board.path("diagnostics.png"))
        check("the picture of the list is kept", os.path.exists(board.path("diagnostics.png")))

        # Back to the port's diagnostics: Diagnostic Logging, One Day.
        tap(board, "left-soft")
        check("back on the port's diagnostics", shows(board, "Diagnostic Logging"), screen(board))
        tap(board, "down")
        tap(board, "right-soft")
        check("the logging durations", shows(board, 'title "Diagnostic Logging"'), screen(board))
        tap(board, "down")
        tap(board, "down")
        # The program's clock (it may run faster than this machine's) around
        # the key that sets the end.
        before = int(board.now()) - SECS_1970_TO_2000
        tap(board, "right-soft")
        after = int(board.now()) - SECS_1970_TO_2000
        pgm = wait(lambda: (lambda d: d if d and d[3052] == 0xA0 else None)(m.read_file(23)), 15.0, 0.5)
        check("file 23 bytes 3052-3055 = A0 05 00 00",
              pgm is not None and list(pgm[3052:3056]) == [0xA0, 0x05, 0, 0],
              repr(list(pgm[3052:3056])) if pgm else "no file")
        if pgm is not None:
            end = struct.unpack_from("<I", pgm, 3056)[0]
            check("bytes 3056-3059 = the board clock + 86400", before + 86400 - 1 <= end <= after + 86400 + 1,
                  "%d vs %d to %d" % (end, before + 86400, after + 86400))
        m.close()
    return summary("sensor screens board check")


if __name__ == "__main__":
    sys.exit(main())
