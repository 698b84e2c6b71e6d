#!/usr/bin/python3
"""The Kir-Van setup and calibration wizards on a powered board with the
"kirvan" model on port 1 at a distance of 24.00 in, keys through the board
tool, the screen followed in its text model and file 23 read by a Modbus
master (pymodbus) on the RS-485 peer: Setup Wizard, Area Velocity, Circular
12.00 in, Standard, DUZ No, height 36.00 in, two readings, actual level
12.50 in, Finish, No. Then the measuring page with the model silenced, and with the sensor
unplugged: the failure page within 100 s, file 23 unchanged.

A second board with the "kirvuko" model on port 1 reporting 5.60 in and
2.00 ft/s: Setup Wizard, Area Velocity, Circular 12.00 in, Next, Skip;
Calibration menu, Velocity Calibration, one reading, actual 2.00 ft/s: the
coefficient in file 23 as this script's own model computes it, the actual
velocity stored as the substitute velocity.

usage: kirvan_wizards_board_check.py ZPK_BOARD ZPK
"""
import math
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
sys.path.insert(0, os.path.join(HERE, "..", "sensors"))
from boardcheck import Board, check, selected_row, summary, wait  # noqa: E402
from programming_board_check import Master  # noqa: E402
from sensors_board_check import screen, shows, tap, to_icon  # noqa: E402

HEADER = 14  # file 23's header before the program image
KIRVAN = HEADER + 779
FLOW = HEADER + 1627
ID = HEADER + 3070
PRESET = "vel=1.0\ndist=24.00\ncount=200\ntemp=25.0\n"


def select_row(b, text, key="down", tries=16):
    """Moves the selection to the row showing text."""
    for _ in range(tries):
        if text in selected_row(b):
            return True
        tap(b, key)
    return text in selected_row(b)


def spin_fields(b):
    """The spinner's fields and the index of the active one."""
    line = next((l for l in screen(b).splitlines() if l.startswith("spin ")), "")
    fields = re.findall(r'"([^"]*)"', line)
    active = next((i for i, f in enumerate(fields) if f.startswith("[")), -1)
    return [f.strip("[]") for f in fields], active


def type_number(b, digits):
    """Onto the digit fields from the active one on, each stepped up to its
    digit (read back after each press), then right, as the key scripts do."""
    for d in digits:
        for _ in range(12):
            fields, active = spin_fields(b)
            if active < 0 or fields[active] == d:
                break
            tap(b, "up")
        fields, active = spin_fields(b)
        check("digit %s typed" % d, active >= 0 and fields[active] == d, screen(b))
        tap(b, "right")


def sensor_frames(b, frame):
    return b.read("board/chips/sensor0.state").count(frame)


def f32(data, at):
    return struct.unpack_from("<f", data, at)[0]


def open_port1(b, label):
    """Port 1 assigned to the type of label through the port assignment;
    once identified, its port settings menu on the Setup Wizard row."""
    check("Sensor Setup reached", to_icon(b, "Sensor Setup"), screen(b))
    tap(b, "right-soft")
    check("Sensor Setup opens", shows(b, 'title "Sensor Setup"'), screen(b))
    check("Change Port Assignments selected", select_row(b, "Port Assign", "up"), screen(b))
    tap(b, "right-soft")
    check("Port Assignments opens", shows(b, 'title "Port Assignments"'), screen(b))
    tap(b, "right-soft")
    check("the type list of port 1", shows(b, 'title "Select Port 1"'), screen(b))
    check(label + " selected", select_row(b, '"%s"' % label), screen(b))
    tap(b, "right-soft")
    check("back on Sensor Setup", shows(b, 'title "Sensor Setup"'), screen(b))
    port = "Setup Port 1 (%s)" % label
    ok = wait(lambda: (lambda r: r and "disabled" not in r)(
        next((l for l in screen(b).splitlines() if port in l), "")), 180.0, 0.5)
    check("once identified, %s is enabled" % port, bool(ok), screen(b))
    check("its row selected", select_row(b, port), screen(b))
    tap(b, "right-soft")
    check("the port settings menu", select_row(b, "Setup Wizard"), screen(b))


def fl(x):
    """x rounded to a 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def site_coefficient(h, vm, va, d):
    """The site coefficient of a circular pipe without sediment, written
    here from the model's description: the flow at the actual velocity
    matched by 18 halvings of the step from 0.05."""
    theta = 2 * math.acos(1 - 2 * h / d)
    q = fl(d * d / 8 * (theta - math.sin(theta)) / 144 * va * 448.831 * 1440 / 1e6)
    sc0 = sc1 = fl(math.pi / 2)
    a_fac = fl(-1.66135e-05 * d ** 2.1666666667)
    b = fl(2.48791 + 0.007333333 * d)
    r = fl(2 * h / d)
    x = min(r, 2.0)
    f = fl(((((((0.606412 * x - 4.557155) * x + 13.836006) * x - 21.794631) * x + 19.067987) * x - 9.362575) * x
             + 2.45165) * x + 1.0024)
    xs = fl(r - 1)
    y = fl(math.sqrt(1 - xs * xs))
    t = fl(math.atan2(xs, y))
    area = fl(fl(xs * y) + t + sc0)
    ah16 = fl(area * fl(fl(area / fl(sc1 + t)) ** fl(0.16666667)))
    k = fl(fl(fl(a_fac * vm) * ah16) / (f * q))
    b = fl(b + math.log(f))
    n, step = fl(0.05), fl(0.025)
    lim = fl(0.02388 * math.exp(-0.014578 * d / 2))
    for _ in range(18):
        if n > 0.1:
            m, nn = 0.25, lim
        elif n <= lim:
            m, nn = 1.0, n
        else:
            m, nn = fl(1 + 0.75 * (n - lim) / (lim - 0.1)), lim
        ratio = fl(fl(m * k) / fl(fl(fl(math.log(nn)) + b) * nn))
        if ratio == 1.0:
            break
        n = fl(n + step) if ratio > 1.0 else fl(n - step)
        step = fl(step / 2)
    return n


def vuko_phase(tool, program):
    with Board(tool, program, None, prefix="zpk-kvwiz2-") as board:
        board.init()
        os.makedirs(board.path("board/chips"), exist_ok=True)
        board.write("board/chips/sensor0.preset", "vel=+2.000\nlvl=+5.600\n")
        board.start("--screen-model", "--sensor", "0=kirvuko")
        check("the main menu is shown", shows(board, "icon-menu-window", 60))
        check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
        m = Master(board.path("board/ttyLP2.peer"))
        open_port1(board, "Kir-Vuko")
        tap(board, "right-soft")
        check("the flow methods", shows(board, 'checked selected "Area Velocity"'), screen(board))
        tap(board, "right-soft")
        check("the devices", shows(board, 'checked selected "Circular"'), screen(board))
        tap(board, "right-soft")
        check("the diameter reads Next while ready", shows(board, 'prompt "Back" "Next"'), screen(board))
        tap(board, "right-soft")
        check("the level calibration offers Skip", shows(board, 'prompt "Skip" "Next"'), screen(board))
        tap(board, "left-soft")
        check("back on the port settings menu", shows(board, "Setup Wizard"), screen(board))

        # The Calibration menu's row of port 1, Velocity Calibration.
        tap(board, "menu")
        check("Calibration reached", to_icon(board, "Calibration"), screen(board))
        tap(board, "right-soft")
        check("the Kir-Vuko row", select_row(board, "Kir-Vuko"), screen(board))
        tap(board, "right-soft")
        check("the kinds", select_row(board, "Velocity Calibration"), screen(board))
        tap(board, "right-soft")
        tap(board, "right-soft")
        check("the confirmation", shows(board, "velocity measurement."), screen(board))
        tap(board, "right-soft")
        check("the velocity entry", shows(board, "Sensor Velocity: ", 100), screen(board))
        heading = next((l for l in screen(board).splitlines() if "Sensor Velocity: " in l), "")
        vm = re.search(r"Sensor Velocity: ([-0-9.]+)", heading)
        check("the measured velocity 1.89 ft/s", vm is not None and vm.group(1) == "1.89", heading)
        type_number(board, "200")
        tap(board, "right-soft")
        check("the summary", shows(board, "Calibration Complete"), screen(board))
        tap(board, "right-soft")
        tap(board, "left-soft")
        want = round(site_coefficient(6.0, float(vm.group(1)) if vm else 1.89, 2.0, 12.0) * 10000)
        pgm = wait(lambda: (lambda d: d if d and abs(f32(d, HEADER + 1167 + 15) - 2.0) < 1e-6 else None)(
            m.read_file(23)), 15.0, 0.5)
        check("1167 +15 = f32 2.0", pgm is not None)
        if pgm is not None:
            got = struct.unpack_from("<H", pgm, HEADER + 1167 + 1)[0]
            check("1167 +1 = the coefficient %d +- 1" % want, abs(got - want) <= 1, "%d" % got)
        m.close()


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else None
    vuko_phase(tool, program)
    with Board(tool, program, root, prefix="zpk-kvwiz-") as board:
        board.init()
        os.makedirs(board.path("board/chips"), exist_ok=True)
        board.write("board/chips/sensor0.preset", PRESET)
        board.start("--screen-model", "--sensor", "0=kirvan")
        check("the main menu is shown", shows(board, "icon-menu-window", 60))
        check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
        m = Master(board.path("board/ttyLP2.peer"))

        open_port1(board, "Kir-Van")
        before = m.read_file(23)
        check("file 23 read before the wizard", before is not None)

        # The setup wizard.
        frames_before = sensor_frames(board, "[R#0052]")
        tap(board, "right-soft")
        check("the flow methods", shows(board, 'checked selected "Area Velocity"'), screen(board))
        tap(board, "right-soft")
        check("the devices", shows(board, 'checked selected "Circular"'), screen(board))
        tap(board, "right-soft")
        check("the diameter shows 12.00 in", spin_fields(board)[0][:6] == ["0", "1", "2", ".", "0", "0"],
              screen(board))
        tap(board, "right-soft")
        check("the transducer type", shows(board, "[Standard]"), screen(board))
        tap(board, "right-soft")
        check("the DUZ question", shows(board, "[Yes]"), screen(board))
        tap(board, "down")
        check("No", shows(board, "[No]"), screen(board))
        tap(board, "right-soft")
        check("the sensor height", shows(board, '"Sensor Height:"'), screen(board))
        tap(board, "left")
        type_number(board, "3600")
        tap(board, "right-soft")
        check("the calibration's count page offers Skip", shows(board, 'prompt "Skip" "Next"'), screen(board))
        tap(board, "up")
        check("two readings", shows(board, "[02]"), screen(board))
        tap(board, "right-soft")
        check("the confirmation", shows(board, "a level measurement."), screen(board))
        tap(board, "right-soft")
        check("the entry after two readings", shows(board, "Sensor Level: 12.00 in", 100), screen(board))
        check("two calibration queries reached the model",
              sensor_frames(board, "[R#0052]") - frames_before >= 2, board.read("board/chips/sensor0.state")[-300:])
        tap(board, "left")
        type_number(board, "1250")
        board.tool_run("fb", board.root, board.path("entry.png"))
        tap(board, "right-soft")
        check("the summary", shows(board, "Calibration Complete"), screen(board))
        check("the level calibration 0.50 in", shows(board, '"0.50 in"'), screen(board))
        tap(board, "right-soft")
        check("the verify question", shows(board, 'prompt "No" "Yes"'), screen(board))
        tap(board, "left-soft")
        check("back on the port settings menu", shows(board, "Setup Wizard"), screen(board))

        after = wait(lambda: (lambda d: d if d and abs(f32(d, KIRVAN + 58) - 0.5) < 1e-6 else None)(m.read_file(23)),
                     15.0, 0.5)
        check("file 23 read after the wizard", after is not None)
        if before is not None and after is not None:
            check("1627 +1/+2 = 00 00 (circular)", list(after[FLOW + 1:FLOW + 3]) == [0, 0],
                  repr(list(after[FLOW + 1:FLOW + 3])))
            check("1627 +3 = f32 12.0", f32(after, FLOW + 3) == 12.0, str(f32(after, FLOW + 3)))
            check("779 +48 = FF (no DUZ)", after[KIRVAN + 48] == 0xFF, str(after[KIRVAN + 48]))
            check("779 +49 = 00 (standard)", after[KIRVAN + 49] == 0, str(after[KIRVAN + 49]))
            check("779 +50 = f32 36.0", f32(after, KIRVAN + 50) == 36.0, str(f32(after, KIRVAN + 50)))
            check("779 +58 = f32 0.5", abs(f32(after, KIRVAN + 58) - 0.5) < 1e-6, str(f32(after, KIRVAN + 58)))
            fields = set(range(FLOW + 1, FLOW + 3 + 4)) | {KIRVAN + 48, KIRVAN + 49} | \
                set(range(KIRVAN + 50, KIRVAN + 54)) | set(range(KIRVAN + 58, KIRVAN + 62))
            ident = {ID, ID + 1}
            changed = [i for i in range(HEADER, min(len(before), len(after))) if before[i] != after[i]]
            check("nothing else changed but the id", all(i in fields or i in ident for i in changed),
                  repr([i for i in changed if i not in fields and i not in ident]))

        # The model silenced on the measuring page: the failure page within
        # 100 s, file 23 unchanged.
        check("Calibration selected", select_row(board, '"Calibration"', "down"), screen(board))
        tap(board, "right-soft")
        check("the kinds", shows(board, 'title "Calibration"'), screen(board))
        check("Level Calibration", select_row(board, "Level Calibration"), screen(board))
        tap(board, "right-soft")
        tap(board, "right-soft")
        check("the confirmation", shows(board, "a level measurement."), screen(board))
        board.write("board/chips/sensor0.preset", PRESET + "silent=1\n")
        start = board.now()  # the program's seconds
        tap(board, "right-soft", changes=False)
        failed = shows(board, "Measurement Failed", 110)
        check("the failure page within 100 s", failed and board.now() - start <= 105,
              "%.0f s\n%s" % (board.now() - start, screen(board)))
        tap(board, "left-soft")
        unchanged = m.read_file(23)
        check("file 23 unchanged", unchanged is not None and after is not None and unchanged == after)

        # Speaking again, then unplugged on the measuring page. The failure
        # page's Back went to the choice of kinds.
        board.write("board/chips/sensor0.preset", PRESET)
        check("back on the kinds", shows(board, 'title "Calibration"'), screen(board))
        check("Level Calibration", select_row(board, "Level Calibration"), screen(board))
        tap(board, "right-soft")
        tap(board, "right-soft")
        check("the confirmation", shows(board, "a level measurement."), screen(board))
        tap(board, "right-soft", changes=False)
        board.write("board/sensors", "")
        start = board.now()
        failed = shows(board, "Measurement Failed", 110)
        check("unplugged: the failure page within 100 s", failed and board.now() - start <= 105,
              "%.0f s\n%s" % (board.now() - start, screen(board)))
        tap(board, "left-soft")
        unchanged = m.read_file(23)
        check("file 23 unchanged", unchanged is not None and after is not None and unchanged == after)
        m.close()
    return summary("Kir-Van wizards board check")


if __name__ == "__main__":
    sys.exit(main())
