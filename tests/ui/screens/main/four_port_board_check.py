#!/usr/bin/python3
"""The four-port unit on a powered board: a root laid out with
`zpk-board init ROOT --model-type 1` and an RT5300 model on sensor port 3;
keys through the board tool, the screen followed in its text model, file 23
read by a Modbus master on the RS-485 peer, the totalizer's output line in
its GPIO value file:

- the status screen's controller list: sensor ports 3 and 4;
- Sensor Setup: ports 3 and 4; Port Assignments: port 3 RT5300, stored in
  file 23 (type 11), its setup row enabled and the RT5300 on port 3
  queried; Diagnostics, Sensor
  Ports: port 3 enabled with it, port 4 listed;
- Totalizers, Mechanical: enabled (file 23 byte 2919 = 1); 3 pulses ordered
  on the totalizer's line (gpio81, claimed only on this model) rise and
  fall;
- Internal I/O: Digital Outputs (output 1 checked, Save: bit 0 of 2896)
  and Digital Inputs (input 1 enabled, Back: bit 0 of 2893); the
  diagnostics' Internal I/O lists the digital outputs.

usage: four_port_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(HERE, "..", "io"))
from boardcheck import Board, check, summary, to_icon, wait  # noqa: E402
import modbus_links_check as mb  # noqa: E402
from lock_board_check import read_file, screen, shows, tap  # noqa: E402

PEER = "board/ttyLP2.peer"
HEADER = 14
PORT3_TYPE = 3006 + 8 * 2 + 4
DI_INT_EN = 2893
DO_INT_EN = 2896
MECH_TOT_EN = 2919
TOTALIZER_GPIO = 81  # bank 2, line 17
RT5300 = 11


def select_row(b, tag):
    """Up or down to the row of the tag on the list shown."""
    for _ in range(12):
        rows = [ln for ln in screen(b).splitlines() if ln.startswith("row ")]
        want = next((i for i, r in enumerate(rows) if r.startswith("row tag=%d " % tag)), -1)
        at = next((i for i, r in enumerate(rows) if " selected" in r.split('"')[0]), -1)
        if want < 0 or at < 0:
            return False
        if want == at:
            return True
        tap(b, "down" if want > at else "up")
    return False


def body(path):
    data = read_file(path, 23)
    return data[HEADER:] if data else b""


def file23_has(path, pred):
    return wait(lambda: (lambda d: len(d) > PORT3_TYPE + 4 and pred(d))(body(path)), timeout=15, step=0.5)


def home(b):
    tap(b, "menu")
    return shows(b, "screen icon-menu-window")


def open_row(b, tag, title):
    ok = select_row(b, tag)
    tap(b, "right-soft")
    return ok and shows(b, 'title "%s"' % title)


def status_list(b):
    tap(b, "status")
    check("the status screen", shows(b, "Select for details"), screen(b))
    check("the controller tile", select_row(b, 21), screen(b))
    tap(b, "right-soft")
    check("Controller Status lists sensor ports 3 and 4",
          shows(b, "Controller Status") and shows(b, '"Sensor Port 3:"') and shows(b, '"Sensor Port 4:"'), screen(b))
    check("the main menu", home(b), screen(b))


def assign_port3(b, path):
    check("Sensor Setup", to_icon(b, "Sensor Setup"), screen(b))
    tap(b, "right-soft")
    check("Setup Port 3 and 4 rows", shows(b, "row tag=811") and shows(b, "row tag=812"), screen(b))
    check("Port Assignments", open_row(b, 203, "Port Assignments"), screen(b))
    check("sensor ports 3 and 4", shows(b, '"Sensor Port 3:"') and shows(b, '"Sensor Port 4:"'), screen(b))
    check("Select Port 3", open_row(b, 2, "Select Port 3"), screen(b))
    check("RT5300 row", shows(b, '"RT5300"') and select_row(b, RT5300), screen(b))
    tap(b, "right-soft")
    check("back on Sensor Setup: port 3's RT5300 can be set up",
          shows(b, 'title "Sensor Setup"') and shows(b, 'row tag=811 "Setup Port 3 (RT5300)..."'), screen(b))
    check("file 23: port 3 is an RT5300",
          file23_has(path, lambda d: struct.unpack_from("<I", d, PORT3_TYPE)[0] == RT5300))
    check("the RT5300 on port 3 is queried",
          wait(lambda: "rx " in b.read("board/chips/sensor2.state"), timeout=90, step=0.5),
          b.read("board/chips/sensor2.state")[:300])
    check("the main menu", home(b), screen(b))


def diagnostics(b):
    check("Diagnostics", to_icon(b, "Diagnostics"), screen(b))
    tap(b, "right-soft")
    check("Sensor Ports", open_row(b, 70, "Sensor Ports"), screen(b))
    rows = lambda: [ln for ln in screen(b).splitlines() if ln.startswith("row ")]  # noqa: E731
    check("port 3 enabled with its RT5300, port 4 listed",
          wait(lambda: any(r.startswith("row tag=2 ") and "disabled" not in r and "RT5300" in r for r in rows()))
          and any(r.startswith("row tag=3 ") for r in rows()), screen(b))
    tap(b, "left-soft")
    check("Internal I/O diagnostics", open_row(b, 918, "Internal I/O"), screen(b))
    check("lists the digital outputs", shows(b, "row tag=529"), screen(b))
    check("the main menu", home(b), screen(b))


def to_hardware(b, tag, title):
    check("Hardware Setup", to_icon(b, "Hardware Setup"), screen(b))
    tap(b, "right-soft")
    check(title, shows(b, 'title "Hardware Setup"') and open_row(b, tag, title), screen(b))


def mechanical(b, path):
    to_hardware(b, 917, "Totalizers")
    check("Mechanical", open_row(b, 1002, "Mechanical"), screen(b))
    check("its settings", shows(b, '"Volume Per Pulse:"') and shows(b, '"Pulse Width:"'), screen(b))
    tap(b, "right-soft")
    check("Enable row", shows(b, '"Enable"') and select_row(b, 1), screen(b))
    tap(b, "right-soft")
    check("Mechanical: Enabled", shows(b, '"Mechanical:" "Enabled"'), screen(b))
    check("file 23 byte %d = 1" % MECH_TOT_EN, file23_has(path, lambda d: d[MECH_TOT_EN] == 1))
    check("the totalizer's line is claimed, low", b.gpio(TOTALIZER_GPIO) == "0", b.gpio(TOTALIZER_GPIO))
    b.write("board/pulses", "totalizer 3\n")
    check("a pulse rises on gpio%d" % TOTALIZER_GPIO, wait(lambda: b.gpio(TOTALIZER_GPIO) == "1", 20, 0.01))
    check("and the train ends low", wait(lambda: b.gpio(TOTALIZER_GPIO) == "0" and not b.read("board/pulses"), 20)
          and (time.sleep(1.0) or b.gpio(TOTALIZER_GPIO) == "0"))
    check("the main menu", home(b), screen(b))


def digital_lists(b, path):
    to_hardware(b, 915, "I/O")
    check("Internal I/O", open_row(b, 918, "Internal I/O"), screen(b))
    check("Digital Outputs and Inputs rows", shows(b, "row tag=529") and shows(b, "row tag=531"), screen(b))
    check("Digital Outputs", open_row(b, 529, "Digital Outputs"), screen(b))
    check("outputs 1 and 2", shows(b, '"Digital Output 1"') and shows(b, '"Digital Output 2"'), screen(b))
    tap(b, "right-soft")
    check("output 1 checked", shows(b, "row tag=0 checked"), screen(b))
    tap(b, "left-soft")
    check("Save: Internal I/O", shows(b, 'title "Internal I/O"'), screen(b))
    check("file 23: bit 0 of %d" % DO_INT_EN, file23_has(path, lambda d: d[DO_INT_EN] & 1 == 1))
    check("Digital Inputs", open_row(b, 531, "Digital Inputs"), screen(b))
    check("Source 1", open_row(b, 0, "Digital Input 1"), screen(b))
    tap(b, "right-soft")
    check("Enable row", shows(b, '"Enable"') and select_row(b, 1), screen(b))
    tap(b, "right-soft")
    check("input 1 Enabled", shows(b, '"Enabled"') and shows(b, 'title "Digital Input 1"'), screen(b))
    tap(b, "left-soft")
    check("the input list", shows(b, 'title "Digital Inputs"'), screen(b))
    tap(b, "left-soft")
    check("Back: Internal I/O", shows(b, 'title "Internal I/O"'), screen(b))
    check("file 23: bit 0 of %d" % DI_INT_EN, file23_has(path, lambda d: d[DI_INT_EN] & 1 == 1))
    check("the main menu", home(b), screen(b))


def main():
    with Board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, "zpk-fourport-") as b:
        check("init --model-type 1", b.tool_run("init", b.root, "--model-type", "1") == 0)
        b.pace()
        b.start("--screen-model", "--sensor", "2=rt5300")
        path = b.path(PEER)
        check("the slave link answers", mb.wait_ready(path))
        check("the main menu", shows(b, "screen icon-menu-window", timeout=60), screen(b))
        status_list(b)
        assign_port3(b, path)
        diagnostics(b)
        mechanical(b, path)
        digital_lists(b, path)
    return summary("four-port unit on the board")


if __name__ == "__main__":
    sys.exit(main())
