#!/usr/bin/python3
"""The RT5300 port settings on a powered board, keys through the board
tool, the screen followed in its text model, file 23 read and written by a
Modbus master on the RS-485 peer and the bubbler model's registers in
ROOT/board/chips/sensor0.state. An RT5300 model on port 1, assigned by a PC:

- Manual Purge, Select: "Purge Success"; the model was told to purge (its
  manual-purge register 83 written with 1);
- the model silenced: "Purge Failed" once the wait's 15 ticks (7.5 s) ran;
- a PC writes a bubble rate of 5, purges every 10 min and 1.00 in of
  sediment; Restore Defaults, Yes: transfer bytes 2944-2962 (port 1's
  bubbler block) hold the block's defaults (rate 3, purge on, every 30 min,
  the rest 0) and the restore went to the model (registers 57 = 3, 63 = 30
  and its reset register 82 = 1).

usage: purge_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
sys.path.insert(0, os.path.join(HERE, "..", "slides"))
from boardcheck import Board, check, summary, wait  # noqa: E402
from lock_board_check import pymodbus_write_file, read_file  # noqa: E402
from sensors_board_check import row, screen, sealed_program, select_row, shows, tap, to_icon  # noqa: E402
from totalizer_board_check import HEADER  # noqa: E402

PEER = "board/ttyLP2.peer"
PORT1_TYPE = 3010
BLOCK = 2930  # image offset of port 1's bubbler block, 19 bytes
RT5300 = 11
DEFAULTS = bytes(8) + bytes([3, 1, 30]) + bytes(8)


def program_with_bubbler(file23):
    new = bytearray(file23)
    new[HEADER + PORT1_TYPE:HEADER + PORT1_TYPE + 4] = bytes([RT5300, 0, 0, 0])
    return sealed_program(new)


def program_with_settings(file23):
    """Rate 5, purges every 10 min, 1.00 in of sediment: not the defaults."""
    new = bytearray(file23)
    at = HEADER + BLOCK
    new[at + 8:at + 11] = bytes([5, 1, 10])
    new[at + 11:at + 15] = struct.pack("<f", 1.0)
    return sealed_program(new)


def registers(b):
    regs = {}
    for line in b.read("board/chips/sensor0.state").splitlines():
        if line.startswith("reg ") and "=" in line:
            k, v = line[4:].split("=", 1)
            regs[int(k)] = int(v)
    return regs


def purge(b):
    check("Manual Purge selected", select_row(b, "Purge"), screen(b))
    tap(b, "right-soft")
    check("the purge question", shows(b, 'prompt "Cancel" "Select"'), screen(b))
    start = b.now()  # the program's clock, which may run faster than this machine's
    tap(b, "right-soft")
    return start


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(tool, program, root, prefix="zpk-purge-") as board:
        board.init()
        board.start("--screen-model", "--sensor", "0=rt5300")
        check("the main menu is shown", shows(board, "icon-menu-window", 60))
        path = board.path(PEER)
        check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
        check("pymodbus writes file 23", pymodbus_write_file(path, 23, program_with_bubbler(read_file(path, 23))))

        check("Sensor Setup reached", to_icon(board, "Sensor Setup"), screen(board))
        tap(board, "right-soft")
        check("Sensor Setup opens", shows(board, 'title "Sensor Setup"'), screen(board))
        ok = wait(lambda: (lambda r: r and "disabled" not in r)(row(board, "Setup Port 1 (RT5300)...")), 120.0, 0.5)
        check("once identified, Setup Port 1 (RT5300)... is enabled", bool(ok), screen(board))
        check("Setup Port 1 selected", select_row(board, "Setup Port 1"), screen(board))
        tap(board, "right-soft")
        check("the port's settings", shows(board, "Manual Purge"), screen(board))

        purge(board)
        check("Purge Success", shows(board, "Purge Success", 30), screen(board))
        check("the model was told to purge (register 83 = 1)", registers(board).get(83) == 1,
              board.read("board/chips/sensor0.state"))
        tap(board, "right-soft")
        check("Finish: back on the port's settings", shows(board, "Manual Purge"), screen(board))

        os.makedirs(board.path("board/chips"), exist_ok=True)
        board.write("board/chips/sensor0.preset", "silent=1\n")
        start = purge(board)
        failed = shows(board, "Purge Failed", 30)
        took = board.now() - start
        # 15 ticks of 0.5 s from the wait's first tick: not before 7 s
        # (less half a tick), whatever the machine's load adds after.
        check("silenced: Purge Failed after the 15 ticks", failed and took >= 6.75,
              "%.1f s: %s" % (took, screen(board)))
        tap(board, "left-soft")
        check("Back: on the port's settings", shows(board, "Manual Purge"), screen(board))
        board.write("board/chips/sensor0.preset", "")

        # The identified bubbler's own settings went into the program: a PC
        # now writes others, so that the restore has something to undo.
        check("pymodbus writes settings other than the defaults",
              pymodbus_write_file(path, 23, program_with_settings(read_file(path, 23))))
        before = read_file(path, 23)[HEADER + BLOCK:HEADER + BLOCK + 19]
        check("file 23 holds them", before[8:11] == bytes([5, 1, 10]), before.hex(" "))
        check("no reset sent yet (register 82 = 0)", registers(board).get(82) == 0,
              board.read("board/chips/sensor0.state"))
        check("Restore Defaults selected", select_row(board, "Restore Defaults"), screen(board))
        tap(board, "right-soft")
        check("the restore question", shows(board, 'prompt "No" "Yes"'), screen(board))
        tap(board, "right-soft")
        got = wait(lambda: (lambda d: d if d and d[HEADER + BLOCK:HEADER + BLOCK + 19] == DEFAULTS else None)(
            read_file(path, 23)), 30.0, 0.5)
        check("transfer bytes 2944-2962 hold the block's defaults", got is not None,
              (read_file(path, 23) or b"")[HEADER + BLOCK:HEADER + BLOCK + 19].hex(" "))
        sent = wait(lambda: (lambda r: r.get(57) == 3 and r.get(63) == 30 and r.get(82) == 1)(registers(board)), 40.0,
                    0.5)
        check("the restore was sent (registers 57 = 3, 63 = 30, reset 82 = 1)", sent,
              board.read("board/chips/sensor0.state"))
        check("the restore ends", shows(board, 'title "Restore Defaults"', 40), screen(board))
        with open(board.log_path) as f:
            check("no assertion", "assertion failed" not in f.read())
    return summary("RT5300 purge and restore board check")


if __name__ == "__main__":
    sys.exit(main())
