#!/usr/bin/python3
"""The sensor screens on a powered board when the sensor or the logged
channels get in the way, keys through the board tool, the screen followed
in its text model and the files read and written by a Modbus master on the
RS-485 peer. An RT5200 model on port 1, assigned and logged by a PC
(pymodbus writes file 23: port 1 = RT5200, channel 0 on port 1):

- Take Measurement with the model silenced, then answering noise, then
  unplugged while the measurement waits (its line taken out of
  ROOT/board/sensors): each ends in "Measurement Failed" within 100 s, and
  the program raises no assertion;
- reassigning port 1 asks whether to invalidate the data: No leaves file 23
  byte-identical; Yes frees the channel (transfer byte 41 = FF), logs event
  69 (file 27) and the port is identified anew under its new type.

usage: reassign_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
sys.path.insert(0, os.path.join(HERE, "..", "slides"))
from boardcheck import Board, check, summary, wait  # noqa: E402
from lock_board_check import pymodbus_write_file, read_file  # noqa: E402
from programming_board_check import event_ids  # noqa: E402
from sensors_board_check import (choose, row, screen, sealed_program, select_row, shows, tap,  # noqa: E402
                                 to_icon, to_sensor_ports)
from totalizer_board_check import HEADER  # noqa: E402

PEER = "board/ttyLP2.peer"
PRESET = "board/chips/sensor0.preset"
PORT1_TYPE = 3010  # image offset of port 1's assigned type (u32)
CHANNEL0 = 27  # image offset of logged channel 0: source, type, parameter, two more
RT5200 = 8
FAILED_WITHIN = 100


def program_logging_port1(file23):
    """Port 1 assigned RT5200, channel 0 logging its level."""
    new = bytearray(file23)
    at = HEADER
    new[at + PORT1_TYPE:at + PORT1_TYPE + 4] = bytes([RT5200, 0, 0, 0])
    new[at + CHANNEL0:at + CHANNEL0 + 5] = bytes([1, RT5200, 4, 15, 15])
    return sealed_program(new)


def measurement_fails(b, what, during=None):
    """Take Measurement on the port's diagnostics; during() runs once the
    wait is shown. The failure page within 100 s, then Back."""
    tap(b, "right-soft")
    check(what + ": the wait is shown", shows(b, 'title "Query Port 1'), screen(b))
    if during is not None:
        during()
    # Within the program's 100 s (its clock may run faster than this machine's).
    start = b.now()
    failed = shows(b, "Measurement Failed", FAILED_WITHIN + 5)
    took = b.now() - start
    print("     %s: failed after %.0f s" % (what, took))
    check(what + ": Measurement Failed within %d s" % FAILED_WITHIN, failed and took <= FAILED_WITHIN,
          "%.0f s: %s" % (took, screen(b)))
    tap(b, "left-soft")
    check(what + ": back on the port's diagnostics", shows(b, "Take Measurement"), screen(b))


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(tool, program, root, prefix="zpk-reassign-") as board:
        board.init()
        board.start("--screen-model", "--sensor", "0=rt5200")
        check("the main menu is shown", shows(board, "icon-menu-window", 60))
        path = board.path(PEER)
        check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
        check("pymodbus writes file 23", pymodbus_write_file(path, 23, program_logging_port1(read_file(path, 23))))
        logged = wait(lambda: (lambda d: d if d and d[HEADER + CHANNEL0] == 1 else None)(read_file(path, 23)), 15.0,
                      0.5)
        check("file 23 logs port 1", logged is not None)

        # A sensor that fails a measurement in three ways.
        check("the sensor ports", to_sensor_ports(board), screen(board))
        identified = wait(lambda: (lambda r: r and "disabled" not in r)(row(board, "Query Port 1 (RT5200)")), 120.0, 0.5)
        check("port 1 identified", bool(identified), screen(board))
        tap(board, "right-soft")
        check("the port's diagnostics", shows(board, "Take Measurement"), screen(board))
        os.makedirs(board.path("board/chips"), exist_ok=True)
        board.write(PRESET, "silent=1\n")
        measurement_fails(board, "silenced")
        board.write(PRESET, "noise=1\n")
        measurement_fails(board, "noise")
        board.write(PRESET, "")

        def unplug():
            board.write("board/sensors", "")
        measurement_fails(board, "unplugged mid-wait", unplug)
        with open(board.log_path) as f:
            out = f.read()
        check("no assertion", "assertion failed" not in out, out[-400:])
        board.write("board/sensors", "0=rt5200\n")

        # Reassigning the logged port: the question, No, then Yes.
        tap(board, "menu")
        check("Sensor Setup reached", to_icon(board, "Sensor Setup"), screen(board))
        tap(board, "right-soft")
        check("Sensor Setup opens", shows(board, 'title "Sensor Setup"'), screen(board))

        def to_question():
            check("Change Port Assignments selected", select_row(board, "Change Port Assignments"), screen(board))
            tap(board, "right-soft")
            check("Port Assignments opens", shows(board, 'title "Port Assignments"'), screen(board))
            tap(board, "right-soft")
            check("the type list of port 1", shows(board, 'title "Select Port 1"'), screen(board))
            check("RT5100 checked", choose(board, "RT5100"), screen(board))
            tap(board, "right-soft")
            return shows(board, 'prompt "No" "Yes"')
        before = read_file(path, 23)
        check("the question", to_question(), screen(board))
        tap(board, "left-soft")
        check("No: back on Sensor Setup", shows(board, 'title "Sensor Setup"'), screen(board))
        check("No leaves file 23 byte-identical", read_file(path, 23) == before)
        check("the question again", to_question(), screen(board))
        tap(board, "right-soft")
        freed = wait(lambda: (lambda d: d if d and d[HEADER + CHANNEL0] == 0xFF else None)(read_file(path, 23)),
                     15.0, 0.5)
        check("Yes frees the channel: transfer byte 41 = FF", freed is not None)
        events = wait(lambda: (lambda e: e if 69 in e else None)(event_ids(read_file(path, 27) or b"")), 15.0, 0.5)
        check("event 69 in file 27", events is not None)
        check("Sensor Setup shows the new type", shows(board, "Setup Port 1 (RT5100)...", 15), screen(board))
        # The RT5200 model does not answer as an RT5100: identified anew,
        # the port ends up not detected.
        check("the sensor ports again", to_sensor_ports(board), screen(board))
        check("port 1 not detected under its new type",
              wait(lambda: "Query Port 1 (Not Detected)" in screen(board), 120.0, 0.5), screen(board))
    return summary("sensor reassignment board check")


if __name__ == "__main__":
    sys.exit(main())
