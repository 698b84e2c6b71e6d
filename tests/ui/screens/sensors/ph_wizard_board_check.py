#!/usr/bin/python3
"""The pH setup and calibration wizards on a powered board with a pH model
on port 1, keys through the board tool, the screen followed in its text
model and file 23 written and read by a Modbus master (pymodbus): the PC
assigns the pH sensor; Setup Wizard, 50 Hz, Next stores 01 01 at
1633-1634; 1 Point Auto, "4, 7, 10": the sensor receives 1, 10, 14, 21, 25
and a keep-measuring 29, after which its script reports 51 and the summary
reads "Calibration Complete". Then Calibration with the sensor silenced in
the preparation: the failure page after 120 s, and once it answers again a
Take Measurement of the port is accepted.

usage: ph_wizard_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
from boardcheck import Board, check, summary, wait  # noqa: E402
from flow_settings_board_check import HEADER, PEER, with_type  # noqa: E402
from lock_board_check import pymodbus_write_file  # noqa: E402
from programming_board_check import Master  # noqa: E402
from sensors_board_check import row, screen, select_row, shows, tap, to_icon  # noqa: E402

PRESET = "board/chips/sensor0.preset"
STATE = "board/chips/sensor0.state"
SCRIPT = "next_states=0,0,0,0,0,51\nstatus=2\n"


def codes(board):
    for line in board.read(STATE).splitlines():
        if line.startswith("codes"):
            return line[5:].split()
    return []


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(tool, program, root, prefix="zpk-phwiz-") as board:
        board.init()
        board.start("--screen-model", "--sensor", "0=ph")
        check("the model's preset is there", wait(lambda: os.path.isdir(board.path("board/chips")), 30.0, 0.2))
        board.write(PRESET, SCRIPT)
        check("the main menu is shown", shows(board, "icon-menu-window", 60))
        check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
        path = board.path(PEER)
        m = Master(path)
        image = wait(lambda: m.read_file(23), 15.0, 0.5)
        m.close()
        if image is None or len(image) != HEADER + 3072:
            check("file 23 read", False)
            return summary("pH wizard board check")
        check("pymodbus assigns the pH sensor to port 1", pymodbus_write_file(path, 23, with_type(image, 9)))
        m = Master(path)

        check("Sensor Setup reached", to_icon(board, "Sensor Setup"), screen(board))
        tap(board, "right-soft")
        ok = wait(lambda: (lambda r: r and "disabled" not in r)(row(board, "Setup Port 1 (Digital pH)...")), 120.0,
                  0.5)
        check("once identified, Setup Port 1 (Digital pH)... is enabled", bool(ok), screen(board))
        check("Setup Port 1 selected", select_row(board, "Setup Port 1"), screen(board))
        tap(board, "right-soft")
        check("the port's settings", shows(board, '"Setup Wizard"'), screen(board))
        tap(board, "right-soft")
        check("the frequency step at 60 Hz", shows(board, "60 Hz"), screen(board))
        tap(board, "up")
        check("50 Hz", shows(board, "50 Hz"), screen(board))
        tap(board, "right-soft")
        check("the calibration types, Skip", shows(board, '"1 Point Auto"') and 'prompt "Skip"' in screen(board),
              screen(board))

        def stored():
            d = m.read_file(23)
            return d if d and list(d[1633:1635]) == [1, 1] else None
        check("bytes 1633-1634 = 01 01", wait(stored, 15.0, 0.5) is not None)

        tap(board, "down")
        tap(board, "down")
        check("1 Point Auto selected", "selected" in row(board, '"1 Point Auto"'), screen(board))
        tap(board, "right-soft")
        check("the buffer types", shows(board, '"4, 7, 10"'), screen(board))
        tap(board, "right-soft")
        check("the instruction", shows(board, 'prompt "Back" "Next"'), screen(board))
        tap(board, "right-soft")
        check("Calibration Complete", shows(board, "Calibration Complete", 150), screen(board))
        check("the sensor received 1 10 14 21 25 29", codes(board)[:6] == ["1", "10", "14", "21", "25", "29"],
              repr(codes(board)))
        board.tool_run("fb", board.root, board.path("ph-summary.png"))
        tap(board, "right-soft")
        check("the verify question", shows(board, 'prompt "No" "Yes"'), screen(board))
        tap(board, "left-soft")
        check("No returns to the port's settings", shows(board, '"Setup Wizard"'), screen(board))

        # Calibration again; the sensor falls silent in the preparation.
        tap(board, "down")
        wait(lambda: "disabled" not in row(board, '"Calibration"'), 60.0, 0.5)
        tap(board, "right-soft")
        check("the calibration types", shows(board, '"1 Point Auto"'), screen(board))
        tap(board, "down")
        tap(board, "down")
        tap(board, "right-soft")
        tap(board, "right-soft")
        board.write(PRESET, SCRIPT + "silent=1\n")
        tap(board, "right-soft")
        check("the failure page after 120 s", shows(board, "Measurement Failed", 150), screen(board))
        board.write(PRESET, SCRIPT)

        # The port's diagnostics take a measurement again.
        tap(board, "menu")
        check("Diagnostics reached", to_icon(board, "Diagnostics"), screen(board))
        tap(board, "right-soft")
        for _ in range(3):
            tap(board, "down")
        tap(board, "right-soft")
        check("the sensor ports", shows(board, 'title "Sensor Ports"'), screen(board))
        wait(lambda: "disabled" not in row(board, "Query Port 1"), 90.0, 0.5)
        tap(board, "right-soft")
        check("the port's diagnostics", shows(board, "Take Measurement"), screen(board))
        tap(board, "right-soft")
        check("Take Measurement is accepted", shows(board, '"pH:"', 110), screen(board))
        m.close()
    return summary("pH wizard board check")


if __name__ == "__main__":
    sys.exit(main())
