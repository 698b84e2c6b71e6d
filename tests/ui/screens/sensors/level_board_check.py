#!/usr/bin/python3
"""The RT5200 and RT5300 screens on a powered board: keys through the board
tool, the screen followed in its text model, file 23 read by a Modbus master
(pymodbus) on the RS-485 peer and the command codes the sensor model saw in
its state file.

  rt5200-setup: distances 40, 41, 42: Setup Wizard, Downlooking, Flume,
          Parshall, Next, 3 readings, 10.00, Finish, Yes: downlooking, the
          zero-level distance 51.00 and Parshall in file 23, and the
          diagnostics' Level = 51.00 - Dist.
  rt5200-in-pipe: first Application Settings, Median Filter from "None"
          up to 3; then the same in-pipe with one reading of 40: 50.00
          stored, median 3 in file 23, Level 10.00 and Dist 34.75 in the
          diagnostics.
  rt5300: Basic Settings, Bubble Rate 2 (Cancel, Select): "Setting
          Success", code 1, the rate in file 23; Level Adjust 5.00
          (Cancel, Next): codes 4 then 10, the summary, the level adjust
          and a zero sensor offset in file 23.
  rt5300-unanswered: the same level adjust with code 4 unanswered: the
          level is read all the same (code 10) and decides: "Level Adjust
          Complete".
  rt5300-fail: the same level adjust with the read-level query (code 10)
          unanswered: "Fail", never "Level Adjust Complete".
  rt5300-calibration: uncalibrated level 20.00: Calibration, Level
          Calibration, the band from 14.00, 21.00, Calibrate: codes 10, 5,
          10, the summary, the user calibration in file 23.
  rt5300-calibration-silenced: the sensor silent once the calibration is
          sent: "Calibration Failed", the calibration kept in file 23.

usage: level_board_check.py ZPK_BOARD ZPK JOURNEY [ROOT]
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
from boardcheck import Board, check, summary, wait  # noqa: E402
from programming_board_check import Master  # noqa: E402
from sensors_board_check import row, screen, shows, tap, to_icon  # noqa: E402

# Transfer bytes of file 23 (the image behind its 14-byte header).
RT5300_LEVEL_ADJUST = 2948
RT5300_RATE = 2952
RT5300_OFFSET = 2959
RT5300_USER_CAL = 2944
RT5200_MOUNTING = 1517
RT5200_MEDIAN = 1526
RT5200_ZERO_LEVEL = 1531
FLOW_TYPE = 1642


def codes(b):
    for line in b.read("board/chips/sensor0.state").splitlines():
        if line.startswith("codes"):
            return [int(c) for c in line.split()[1:]]
    return []


def preset(b, text):
    """The sensor model's preset, which it takes when it changes."""
    os.makedirs(b.path("board/chips"), exist_ok=True)
    b.write("board/chips/sensor0.preset", text)


def select(b, text, tries=12):
    """Down the list until the row showing text is selected."""
    for _ in range(tries):
        if "selected" in row(b, text):
            return True
        tap(b, "down")
    return "selected" in row(b, text)


def assign(b, sensor):
    """Sensor Setup, Port Assignments, port 1, the sensor, OK; then the
    port's row once the sensor is identified."""
    check("Sensor Setup reached", to_icon(b, "Sensor Setup"), screen(b))
    tap(b, "right-soft")
    check("Sensor Setup opens", shows(b, 'title "Sensor Setup"'), screen(b))
    tap(b, "up")
    tap(b, "right-soft")
    check("Port Assignments opens", shows(b, 'title "Port Assignments"'), screen(b))
    tap(b, "right-soft")
    check("the type list of port 1", shows(b, 'title "Select Port 1"'), screen(b))
    check(sensor + " selected", select(b, '"%s"' % sensor), screen(b))
    tap(b, "right-soft")
    check("back on Sensor Setup", shows(b, 'title "Sensor Setup"'), screen(b))
    label = "Setup Port 1 (%s)..." % sensor
    ok = wait(lambda: (lambda r: r and "disabled" not in r)(row(b, label)), 120.0, 0.5)
    check("once identified, " + label + " is enabled", bool(ok), screen(b))
    check("the port row selected", select(b, label), screen(b))
    tap(b, "right-soft")


def level_adjust(b):
    """From the RT5300 basic settings: Level Adjust, OK, 5.00, Next."""
    check("Level Adjust row", select(b, '"Level Adjust:"'), screen(b))
    tap(b, "right-soft")
    check("the warning", shows(b, "erase sensor offset"), screen(b))
    tap(b, "right-soft")
    check("the level-adjust editor, Cancel and Next",
          shows(b, 'title "Level Adjust"') and shows(b, "spin") and shows(b, 'prompt "Cancel" "Next"'), screen(b))
    tap(b, "right")  # from the tens to the ones
    for _ in range(5):
        tap(b, "up")
    tap(b, "right-soft")


def rt5300(board, fail_code):
    """fail_code: the command code whose frames the sensor leaves unanswered
    (0 none)."""
    failing = fail_code != 0
    board.init()
    board.start("--screen-model", "--sensor", "0=rt5300")
    if failing:
        preset(board, "fail=%d\n" % fail_code)
    check("the main menu is shown", shows(board, "icon-menu-window", 60))
    check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
    m = Master(board.path("board/ttyLP2.peer"))
    assign(board, "RT5300")
    check("the port's settings", shows(board, "Basic Settings"), screen(board))
    check("Basic Settings row", select(board, '"Basic Settings"'), screen(board))
    tap(board, "right-soft")
    check("the basic settings", shows(board, 'title "Basic Settings"') and shows(board, "Bubble Rate"), screen(board))
    if not failing:
        tap(board, "right-soft")
        check("the rate editor, Cancel and Select", shows(board, 'title "Bubble Rate"') and shows(board, "spin")
              and shows(board, 'prompt "Cancel" "Select"'), screen(board))
        tap(board, "down")
        tap(board, "right-soft")
        check("Setting Success", shows(board, "Setting Success", 30), screen(board))
        check("code 1 sent", 1 in codes(board), repr(codes(board)))
        pgm = wait(lambda: (lambda d: d if d and d[RT5300_RATE] == 2 else None)(m.read_file(23)), 15.0, 0.5)
        check("file 23 byte %d = 02" % RT5300_RATE, pgm is not None)
        tap(board, "right-soft")
        check("back on the basic settings", shows(board, 'title "Basic Settings"'), screen(board))
    level_adjust(board)
    if fail_code == 10:
        check("Fail", shows(board, '"Fail"', 60), screen(board))
        check("never Level Adjust Complete", "Level Adjust Complete" not in screen(board))
        check("code 4 taken, no read-level answered", 4 in codes(board) and 10 not in codes(board),
              repr(codes(board)))
    elif fail_code == 4:
        check("Level Adjust Complete", shows(board, "Level Adjust Complete", 60), screen(board))
        check("code 10 read, code 4 never taken", codes(board)[-1:] == [10] and 4 not in codes(board),
              repr(codes(board)))
    else:
        check("Level Adjust Complete", shows(board, "Level Adjust Complete", 60), screen(board))
        seen = codes(board)
        check("codes 4 then 10", 4 in seen and 10 in seen[seen.index(4):], repr(seen))
        pgm = m.read_file(23)
        check("file 23 holds the level adjust 5.00 and sensor offset 0",
              pgm is not None and list(pgm[RT5300_LEVEL_ADJUST:RT5300_LEVEL_ADJUST + 4]) == [0, 0, 0xA0, 0x40]
              and list(pgm[RT5300_OFFSET:RT5300_OFFSET + 4]) == [0, 0, 0, 0],
              repr(list(pgm[RT5300_LEVEL_ADJUST:RT5300_OFFSET + 4])) if pgm else "no file")
    board.tool_run("fb", board.root, board.path("level-adjust.png"))
    m.close()


def spin_digits(b):
    """The digits of the spinner shown, e.g. "21.00"."""
    for line in screen(b).splitlines():
        if line.startswith("spin "):
            return "".join(f.strip('"[]') for f in line.split()[1:] if f.strip('"[]') in "0123456789.")
    return ""


def rt5300_calibration(board, silenced):
    """Calibration, Sensor 1 (RT5300 Level), Level Calibration, Next, Select,
    21.00, Calibrate; silenced: the sensor stops answering once the
    calibration is sent."""
    board.init()
    board.start("--screen-model", "--sensor", "0=rt5300")
    preset(board, "uncal=50.8\n")  # 20.00 in
    check("the main menu is shown", shows(board, "icon-menu-window", 60))
    check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
    m = Master(board.path("board/ttyLP2.peer"))
    assign(board, "RT5300")
    tap(board, "menu")
    check("Calibration reached", to_icon(board, "Calibration"), screen(board))
    tap(board, "right-soft")
    check("the calibration menu", shows(board, "Sensor 1 (RT5300 Level)"), screen(board))
    ok = wait(lambda: (lambda r: r and "disabled" not in r)(row(board, "Sensor 1 (RT5300 Level)")), 60.0, 0.5)
    check("the RT5300 row is enabled", bool(ok), screen(board))
    check("the RT5300 row", select(board, "Sensor 1 (RT5300 Level)"), screen(board))
    tap(board, "right-soft")
    check("the calibration list", shows(board, '"Level Calibration:"') and shows(board, "Reset User Calibration"),
          screen(board))
    tap(board, "right-soft")
    check("the level read, then the warning", shows(board, "will erase Level Adjust", 30), screen(board))
    check("codes 10 so far", codes(board)[-1:] == [10], repr(codes(board)))
    tap(board, "right-soft")
    check("the editor opens at the band's bottom", shows(board, "spin") and spin_digits(board) == "14.00",
          screen(board))
    tap(board, "up")
    tap(board, "right")
    for _ in range(3):
        tap(board, "down")
    check("21.00 entered", spin_digits(board) == "21.00", screen(board))
    tap(board, "right-soft")
    check("the calibration runs", shows(board, "screen progress-window"), screen(board))
    pgm = wait(lambda: (lambda d: d if d and d[RT5300_USER_CAL + 3] == 0x41 else None)(m.read_file(23)), 15.0, 0.5)
    stored = list(pgm[RT5300_USER_CAL:RT5300_USER_CAL + 4]) if pgm else []
    check("file 23 bytes %d-%d = 00 00 A8 41" % (RT5300_USER_CAL, RT5300_USER_CAL + 3),
          stored == [0, 0, 0xA8, 0x41], repr(stored))
    if silenced:
        preset(board, "uncal=50.8\nsilent=1\n")
        start = board.now()  # the program's seconds: 120 ticks are 60 of them
        failed = shows(board, "Calibration Failed", 75)
        check("Calibration Failed by tick 120", failed and board.now() - start <= 75,
              "%.0f s\n%s" % (board.now() - start, screen(board)))
        check("never Calibration Complete", "Calibration Complete" not in screen(board))
        pgm = m.read_file(23)
        check("the calibration stays stored",
              pgm is not None and list(pgm[RT5300_USER_CAL:RT5300_USER_CAL + 4]) == [0, 0, 0xA8, 0x41])
    else:
        check("Calibration Complete", shows(board, "Calibration Complete", 75), screen(board))
        seen = codes(board)
        check("codes 10, 5, 10", seen[-3:] == [10, 5, 10], repr(seen))
    board.tool_run("fb", board.root, board.path("calibration.png"))
    m.close()


def value_of(b, label):
    """The number a row of the screen shows after its label, or None."""
    line = row(b, '"%s:"' % label)
    try:
        return float(line.split('"%s:"' % label)[1].split('"')[1].split()[0])
    except (IndexError, ValueError):
        return None


def median_filter(b):
    """From the port's settings: Application Settings, Median Filter, up
    from "None" to 3, OK, Back."""
    check("Application Settings row", select(b, '"Application Settings"'), screen(b))
    tap(b, "right-soft")
    check("the application settings", shows(b, 'title "Application Settings"'), screen(b))
    check("Median Filter row", select(b, '"Median Filter:"'), screen(b))
    tap(b, "right-soft")
    check("the median spinner at None, Cancel and OK",
          shows(b, 'title "Median Filter"') and shows(b, 'spin "[None]"') and shows(b, 'prompt "Cancel" "OK"'),
          screen(b))
    tap(b, "up")
    check("3 shown", shows(b, 'spin "[3]"'), screen(b))
    tap(b, "right-soft")
    check("the row shows 3", '"3"' in row(b, '"Median Filter:"'), screen(b))
    tap(b, "left-soft")
    check("back on the port's settings", shows(b, "Setup Wizard"), screen(b))


def rt5200_setup(board, in_pipe):
    """Setup Wizard, Downlooking, Flume, Parshall, its throat width, Next,
    3 readings, 10.00, Finish, Yes: the mounting, the zero-level distance
    and the flow type in file 23, then the diagnostics' level. In-pipe: one
    reading of 40 in, shown 5.25 less, the zero-level distance in the
    sensor's frame (50.00), so the port reports the level entered."""
    board.init()
    board.start("--screen-model", "--sensor", "0=rt5200")
    preset(board, "inches=40\n" if in_pipe else "inches=40,41,42\n")
    expected = 50.0 if in_pipe else 51.0
    check("the main menu is shown", shows(board, "icon-menu-window", 60))
    check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
    m = Master(board.path("board/ttyLP2.peer"))
    assign(board, "RT5200")
    check("the port's settings", shows(board, "Setup Wizard"), screen(board))
    if in_pipe:
        median_filter(board)
    check("Setup Wizard row", select(board, '"Setup Wizard"'), screen(board))
    tap(board, "right-soft")
    check("the mounting", shows(board, 'title "Setup Port 1 (RT5200)"') and shows(board, "Downlooking"),
          screen(board))
    if in_pipe:
        tap(board, "down")
    tap(board, "right-soft")
    check("Flume", select(board, '"Flume"'), screen(board))
    tap(board, "right-soft")
    check("Parshall", select(board, "Parshall"), screen(board))
    tap(board, "right-soft")
    check("the throat width, Next", shows(board, "spin") and shows(board, '"Next"'), screen(board))
    tap(board, "right-soft")
    check("the zero-level calibration, Skip", shows(board, '"Skip"'), screen(board))
    if not in_pipe:
        tap(board, "up")
        tap(board, "up")
    check("the readings", spin_digits(board) == ("1" if in_pipe else "3"), screen(board))
    tap(board, "right-soft")
    check("the level entry", shows(board, "current water level", 120), screen(board))
    tap(board, "right")
    tap(board, "up")
    check("10.00 entered", spin_digits(board).lstrip("0") == "10.00", screen(board))
    tap(board, "right-soft")
    check("the summary", shows(board, "Calibration Complete"), screen(board))
    summary_text = screen(board)
    tap(board, "right-soft")
    check("the verify question", shows(board, "Verify"), screen(board))
    tap(board, "right-soft")
    pgm = wait(lambda: (lambda d: d if d and d[RT5200_ZERO_LEVEL + 3] == 0x42 else None)(m.read_file(23)), 15.0, 0.5)
    check("file 23 read", pgm is not None)
    if pgm:
        check("byte %d: the mounting" % RT5200_MOUNTING, pgm[RT5200_MOUNTING] == (1 if in_pipe else 0),
              repr(pgm[RT5200_MOUNTING]))
        if in_pipe:
            check("byte %d: median filter 3" % RT5200_MEDIAN, pgm[RT5200_MEDIAN] == 3, repr(pgm[RT5200_MEDIAN]))
        # The model measures in counts of 0.003384 in: 40, 41 and 42 in come
        # back 0.001 in short or long.
        zld = struct.unpack_from("<f", pgm, RT5200_ZERO_LEVEL)[0]
        check("bytes %d-%d hold %.2f" % (RT5200_ZERO_LEVEL, RT5200_ZERO_LEVEL + 3, expected),
              abs(zld - expected) < 0.005,
              repr(zld) + "\n" + summary_text)
        check("bytes %d-%d = 0D 00 (Parshall)" % (FLOW_TYPE, FLOW_TYPE + 1),
              list(pgm[FLOW_TYPE:FLOW_TYPE + 2]) == [0x0D, 0], repr(list(pgm[FLOW_TYPE:FLOW_TYPE + 2])))
    check("the port's diagnostics with a measurement", shows(board, '"Dist:"', 110), screen(board))
    level, dist = value_of(board, "Level"), value_of(board, "Dist")
    if in_pipe:
        check("Level 10.00, Dist 34.75", level is not None and dist is not None and abs(level - 10.0) < 0.015
              and abs(dist - 34.75) < 0.015, "%r %r\n%s" % (level, dist, screen(board)))
    else:
        check("Level = 51.00 - Dist", level is not None and dist is not None and abs(level - (51.0 - dist)) < 0.06,
              "%r %r\n%s" % (level, dist, screen(board)))
    board.tool_run("fb", board.root, board.path("rt5200-diagnostics.png"))
    m.close()


def main():
    tool, program, journey = sys.argv[1], sys.argv[2], sys.argv[3]
    root = sys.argv[4] if len(sys.argv) > 4 else None
    with Board(tool, program, root, prefix="zpk-levelscr-") as board:
        if journey == "rt5300":
            rt5300(board, 0)
        elif journey == "rt5300-unanswered":
            rt5300(board, 4)
        elif journey == "rt5300-fail":
            rt5300(board, 10)
        elif journey == "rt5200-setup":
            rt5200_setup(board, False)
        elif journey == "rt5200-in-pipe":
            rt5200_setup(board, True)
        elif journey == "rt5300-calibration":
            rt5300_calibration(board, False)
        elif journey == "rt5300-calibration-silenced":
            rt5300_calibration(board, True)
        else:
            check("a known journey", False, journey)
    return summary("level sensor screens board check (%s)" % journey)


if __name__ == "__main__":
    sys.exit(main())
