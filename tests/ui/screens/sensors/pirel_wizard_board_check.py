#!/usr/bin/python3
"""The RT5100 setup wizard into its level calibration on a powered board
with an RT5100 model on port 1 (level -3.2 in), keys through the board tool,
the screen followed in its text model and file 23 read by a Modbus master
(pymodbus): the PC assigns the RT5100; Setup Wizard, Reversed, Area
Velocity, Circular, 12.00, Next, zero calibration in air, Finish, No store
the options word 03 20 09 00 and the level calibration 3.2 (CD CC 4C 40);
then Calibration with the model silenced after the first step gives the
failure page within 100 s and leaves the calibration as it was.

usage: pirel_wizard_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
from boardcheck import Board, check, summary, wait  # noqa: E402
from flow_settings_board_check import HEADER, PEER, with_rt5100  # noqa: E402
from lock_board_check import pymodbus_write_file  # noqa: E402
from programming_board_check import Master  # noqa: E402
from sensors_board_check import row, screen, select_row, shows, tap, to_icon  # noqa: E402

PRESET = "board/chips/sensor0.preset"
OPTIONS = 1299 + 23  # port 1's RT5100 options word in the image
LEVEL_CAL = 1299 + 19
CAL_32 = [0xCD, 0xCC, 0x4C, 0x40]


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(tool, program, root, prefix="zpk-pirelwiz-") as board:
        board.init()
        board.start("--screen-model", "--sensor", "0=rt5100")
        check("the model's preset is there", wait(lambda: os.path.isdir(board.path("board/chips")), 30.0, 0.2))
        board.write(PRESET, "level=-3.2\nvelocity=1.5\n")
        check("the main menu is shown", shows(board, "icon-menu-window", 60))
        check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
        path = board.path(PEER)
        m = Master(path)
        image = wait(lambda: m.read_file(23), 15.0, 0.5)
        m.close()
        if image is None or len(image) != HEADER + 3072:
            check("file 23 read", False)
            return summary("RT5100 wizard board check")
        check("pymodbus assigns the RT5100 to port 1", pymodbus_write_file(path, 23, with_rt5100(image)))
        m = Master(path)

        check("Sensor Setup reached", to_icon(board, "Sensor Setup"), screen(board))
        tap(board, "right-soft")
        ok = wait(lambda: (lambda r: r and "disabled" not in r)(row(board, "Setup Port 1 (RT5100)...")), 120.0, 0.5)
        check("once identified, Setup Port 1 (RT5100)... is enabled", bool(ok), screen(board))
        check("Setup Port 1 selected", select_row(board, "Setup Port 1"), screen(board))
        tap(board, "right-soft")
        check("the port's settings", shows(board, '"Setup Wizard"'), screen(board))
        tap(board, "right-soft")
        check("the direction step", shows(board, '"Reversed"'), screen(board))
        tap(board, "down")
        tap(board, "right-soft")
        check("the methods", shows(board, '"Manning"'), screen(board))
        tap(board, "right-soft")
        check("the types", shows(board, '"Circular"'), screen(board))
        tap(board, "right-soft")
        check("the diameter, Next while ready", shows(board, 'prompt "Back" "Next"'), screen(board))
        tap(board, "right-soft")
        check("the level calibration offers Skip", shows(board, '"Zero calibration in air"') and
              'prompt "Skip"' in screen(board), screen(board))
        tap(board, "right-soft")
        check("the in-air instruction", shows(board, 'prompt "Cancel" "Next"'), screen(board))
        tap(board, "right-soft")
        check("Calibration Complete", shows(board, "Calibration Complete", 110), screen(board))
        board.tool_run("fb", board.root, board.path("zero-in-air-summary.png"))
        check("the summary's picture is kept", os.path.exists(board.path("zero-in-air-summary.png")))
        tap(board, "right-soft")
        check("the verify question", shows(board, 'prompt "No" "Yes"'), screen(board))
        tap(board, "left-soft")
        check("No returns to the port's settings", shows(board, '"Setup Wizard"'), screen(board))

        def stored():
            d = m.read_file(23)
            return d if d and list(d[HEADER + LEVEL_CAL:HEADER + LEVEL_CAL + 4]) == CAL_32 else None
        pgm = wait(stored, 15.0, 0.5)
        check("bytes 1332-1335 = CD CC 4C 40", pgm is not None,
              "no file" if pgm is None else pgm[1332:1336].hex())
        if pgm is not None:
            check("bytes 1336-1339 = 03 20 09 00", list(pgm[1336:1340]) == [0x03, 0x20, 0x09, 0x00],
                  pgm[1336:1340].hex())

        # Calibration again, the sensor silenced after the first step.
        tap(board, "down")
        check("Calibration selected", "selected" in row(board, '"Calibration"'), screen(board))
        wait(lambda: "disabled" not in row(board, '"Calibration"'), 30.0, 0.5)
        tap(board, "right-soft")
        check("the level calibration", shows(board, '"Zero calibration in air"'), screen(board))
        board.write(PRESET, "level=-3.2\nvelocity=1.5\nsilent=1\n")
        tap(board, "right-soft")
        tap(board, "right-soft")
        check("the failure page within 100 s", shows(board, "Measurement Failed", 105), screen(board))
        pgm = m.read_file(23)
        check("bytes 1332-1335 unchanged", pgm is not None and list(pgm[1332:1336]) == CAL_32,
              pgm[1332:1336].hex() if pgm else "no file")
        m.close()
    return summary("RT5100 wizard board check")


if __name__ == "__main__":
    sys.exit(main())
