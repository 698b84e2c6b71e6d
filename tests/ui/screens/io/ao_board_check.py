"""The analog output calibration on a powered board, keys through the board
tool, the screen followed in its text model (zpk-board run ROOT
--screen-model), the program read and written by pymodbus on the RS-485 peer
and the output's converter in its state file (ROOT/board/chips/i2c-1.0x18.state,
"value=N"):

- a PC writes file 23 with log channel 0 the logger's supply voltage
  (27-31 = 0, 3, 0, 15, 15); Hardware Setup, I/O, Internal I/O, Analog
  Outputs, Source 1, Setup Wizard: Enable, channel 0, 4-20 mA, 0, 20,
  External, 23.0, Next: the converter holds 735 (4 mA with the default
  manufacturing counts); 4.10, Next: 3355; 19.90,
  Calibrate: the hold is released; Verify 12.00, Next: 2045 within one;
  Menu keeps the driving page; OK, Finish: the output's settings menu,
  2821-2844 = 01 00 01 00, f32
  4.10, 19.90, 0, 20, 23.0 and nothing else changed but the id;
- the calibration left by Menu on the low step, and by `zpk-board reboot`
  on the driving page: the converter leaves the held count, and the exit
  changes nothing in file 23;
- with Hardware Setup's I/O row in the program: `zpk-board module ROOT
  plug`, External I/O, RT5404, Enable: the five channel rows enabled and
  event 51 in file 27 within 30 s; Disable: greyed again."""
import os
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
sys.path.insert(0, os.path.join(HERE, "..", "slides"))
from boardcheck import Board, check, put_file_crc, summary, to_icon, wait  # noqa: E402
import modbus_links_check as mb  # noqa: E402
from lock_board_check import picture, pymodbus_write_file, read_file, screen, shows, spin_fields, tap  # noqa: E402
from totalizer_board_check import with_crcs  # noqa: E402
from programming_board_check import event_ids  # noqa: E402

PEER = "board/ttyLP2.peer"
HEADER = 14
DAC = "board/chips/i2c-1.0x18.state"
AO1 = 2821


def dac(b):
    try:
        text = b.read(DAC)
    except OSError:
        return None
    for line in text.splitlines():
        if line.startswith("value="):
            return int(line[6:])
    return None


def program_with_channel(file23):
    new = bytearray(file23)
    at = HEADER
    new[at + 27:at + 32] = bytes([0, 3, 0, 15, 15])
    put_file_crc(new, at + 3070, bytes(new[at:at + 3070]))
    return with_crcs(new, 3070)


def image(path):
    return read_file(path, 23)[HEADER:]


def to_calibration(b):
    if not to_icon(b, "Calibration"):
        return False
    tap(b, "right-soft")
    return shows(b, 'title "Calibration"')


def to_output1(b):
    for _ in range(12):
        if "row tag=683 selected" in screen(b):
            break
        tap(b, "down")
    if "row tag=683 selected" not in screen(b):
        return False
    tap(b, "right-soft")
    return shows(b, "Calibrate Output 1")


def digit_fields(b):
    """The spin line's digit fields and the active one's index among them."""
    out, active = [], -1
    for t in spin_fields(b):
        on = t.startswith("[") and t.endswith("]")
        t = t.strip("[]")
        if len(t) != 1 or not t.isdigit():
            continue
        if on:
            active = len(out)
        out.append(t)
    return out, active


def type_number(b, digits):
    """As the key scripts type #digits: right-aligned onto the digit fields
    from the active one on, each stepped up to its digit."""
    f, active = digit_fields(b)
    if active < 0 or len(digits) > len(f) - active:
        check("a spin line to type " + digits, False, screen(b))
        return
    digits = digits.rjust(len(f) - active, "0")
    for j, d in enumerate(digits):
        for _ in range(10):
            f, active = digit_fields(b)
            if f[active] == d:
                break
            tap(b, "up")
        if j + 1 < len(digits):
            tap(b, "right")
    f, _ = digit_fields(b)
    check("typed " + digits, "".join(f).endswith(digits), repr(f))


def select_row(b, tag):
    for _ in range(12):
        if "row tag=%d selected" % tag in screen(b):
            return True
        tap(b, "down")
    return "row tag=%d selected" % tag in screen(b)


def module_check(b, path):
    """The module's switch through Hardware Setup, I/O, External I/O."""
    to_icon(b, "Hardware Setup")
    tap(b, "right-soft")
    wait(lambda: 'title "Hardware Setup"' in screen(b), timeout=10)
    if "row tag=915" not in screen(b):
        print("note: Hardware Setup has no I/O row in this program; the module check is not run")
        return
    check("the I/O row", select_row(b, 915), screen(b))
    tap(b, "right-soft")
    check("the I/O menu", shows(b, 'title "I/O"'), screen(b))
    check("External I/O", select_row(b, 919), screen(b))
    tap(b, "right-soft")
    check("the External I/O menu", shows(b, 'title "External I/O"'), screen(b))
    check("module plugged", b.tool_run("module", b.root, "plug") == 0)
    tap(b, "right-soft")
    check("the module switch", shows(b, '"Enable"'), screen(b))
    tap(b, "down")
    tap(b, "right-soft")
    rows = ("525", "523", "527", "529", "531")
    check("Enable: the five rows enabled",
          wait(lambda: '"Enabled"' in screen(b) and all("row tag=%s disabled" % t not in screen(b) for t in rows)),
          screen(b))
    picture(b, "external-io")
    check("event 51 in file 27 within 30 s", wait(lambda: 51 in event_ids(read_file(path, 27)), timeout=30, step=1))
    tap(b, "right-soft")
    check("the module switch again", shows(b, '"Disable"'), screen(b))
    tap(b, "up")
    tap(b, "right-soft")
    check("Disable: greyed", wait(lambda: all("row tag=%s disabled" % t in screen(b) for t in rows)), screen(b))


def near(v, want, tol=1):
    return v is not None and abs(v - want) <= tol


def setup_wizard(b):
    """Hardware Setup to the setup wizard of internal output 1, and its steps."""
    check("Hardware Setup", to_icon(b, "Hardware Setup"), screen(b))
    tap(b, "right-soft")
    check("its I/O row", shows(b, 'title "Hardware Setup"') and select_row(b, 915), screen(b))
    tap(b, "right-soft")
    check("the I/O menu", shows(b, 'title "I/O"'), screen(b))
    tap(b, "right-soft")
    check("Internal I/O", shows(b, 'title "Internal I/O"') and select_row(b, 523), screen(b))
    tap(b, "right-soft")
    check("Analog Outputs", shows(b, "Select Measurement Source"), screen(b))
    tap(b, "right-soft")
    check("Source 1's settings", shows(b, 'title "Analog Output 1"') and select_row(b, 216), screen(b))
    tap(b, "right-soft")
    check("the wizard", shows(b, 'prompt "Cancel" "Next"'), screen(b))
    tap(b, "down")
    tap(b, "right-soft")
    check("the source list with channel 0", shows(b, "row tag=0 checked selected"), screen(b))
    tap(b, "right-soft")
    check("the scale, 4-20 mA", shows(b, 'row tag=1 checked selected "4-20mA"'), screen(b))
    tap(b, "right-soft")
    check("the low process value", shows(b, "corresponding to 4mA"), screen(b))
    for key in ("left",) * 4:
        tap(b, key, changes=False)
    type_number(b, "0000")
    tap(b, "right-soft")
    check("the high process value", shows(b, "corresponding to 20mA"), screen(b))
    for key in ("left",) * 4:
        tap(b, key, changes=False)
    type_number(b, "0200")
    tap(b, "right-soft")
    check("the loop power, External", shows(b, 'row tag=0 checked selected "External"'), screen(b))
    tap(b, "right-soft")
    check("the transfer value 23.0", shows(b, "Set Transfer Value") and "".join(digit_fields(b)[0]) == "230",
          screen(b))
    tap(b, "right-soft")
    return shows(b, "Calibrate Output 1")


def main():
    with Board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, "zpk-ao-") as b:
        b.pace()
        b.start("--screen-model")
        path = b.path(PEER)
        check("the slave link answers", mb.wait_ready(path))
        check("the main menu", shows(b, "screen icon-menu-window", timeout=30), screen(b))
        check("pymodbus writes file 23", pymodbus_write_file(path, 23, program_with_channel(read_file(path, 23))))
        before = image(path)
        check("the setup wizard ends in the calibration", setup_wizard(b), screen(b))
        tap(b, "right-soft")
        check("held at 4 mA: 735", wait(lambda: dac(b) == 735), str(dac(b)))
        picture(b, "low-step")
        type_number(b, "410")
        tap(b, "right-soft")
        check("held at 20 mA: 3355", wait(lambda: dac(b) == 3355), str(dac(b)))
        type_number(b, "1990")
        tap(b, "right-soft")
        check("the summary", shows(b, "Calibration Complete"), screen(b))
        picture(b, "summary")
        check("Calibrate releases the hold", wait(lambda: dac(b) not in (None, 3355)), str(dac(b)))
        tap(b, "left-soft")
        check("the check step", shows(b, "verify calibration"), screen(b))
        tap(b, "right-soft")
        check("driven at 12 mA: 2045", wait(lambda: near(dac(b), 2045)), str(dac(b)))
        picture(b, "driving")
        tap(b, "menu", changes=False)
        time.sleep(1)
        check("Menu keeps the driving page", 'prompt "Back" "OK"' in screen(b), screen(b))
        tap(b, "right-soft")
        check("OK: the summary again", shows(b, 'prompt "Verify" "Finish"'), screen(b))
        check("OK releases the hold", wait(lambda: not near(dac(b), 2045)), str(dac(b)))
        tap(b, "right-soft")
        check("Finish: the output's settings menu", shows(b, "row tag=216"), screen(b))
        after = image(path)
        want = bytes([1, 0, 1, 0]) + struct.pack("<fffff", 4.10, 19.90, 0.0, 20.0, 23.0)
        check("2821-2844 hold the calibration", after[AO1:AO1 + 24] == want, after[AO1:AO1 + 24].hex())
        changed = [i for i in range(3070) if after[i] != before[i] and not AO1 <= i < AO1 + 24]
        check("nothing else changed but the id", not changed, repr(changed[:10]))

        # Menu on the low step: the hold goes with the wizard.
        calibrated = image(path)
        tap(b, "menu")
        check("the main menu", shows(b, "screen icon-menu-window"), screen(b))
        check("the Calibration menu", to_calibration(b), screen(b))
        check("Analog Output 1 again", to_output1(b), screen(b))
        tap(b, "right-soft")
        check("held at 4 mA again", wait(lambda: dac(b) is not None and dac(b) != 3355 and shows(b, "measured 4")),
              str(dac(b)))
        held = dac(b)
        tap(b, "menu")
        check("Menu: the main menu", shows(b, "screen icon-menu-window"), screen(b))
        check("Menu releases the hold", wait(lambda: dac(b) != held), str(dac(b)))
        check("the exit changes nothing in file 23", image(path) == calibrated)

        # A restart on the driving page.
        check("the Calibration menu again", to_calibration(b), screen(b))
        check("Analog Output 1 a third time", to_output1(b), screen(b))
        for key in ("right-soft", "right-soft", "right-soft", "left-soft"):
            tap(b, key)
        check("the check step again", shows(b, "verify calibration"), screen(b))
        type_number(b, "2000")
        tap(b, "right-soft")
        check("driven at 20 mA", shows(b, 'prompt "Back" "OK"'), screen(b))
        held = dac(b)
        program = image(path)
        check("a reboot is taken", b.tool_run("reboot", b.root) == 0)
        check("the main menu after the restart",
              wait(lambda: "screen icon-menu-window" in screen(b) and mb.wait_ready(path, timeout=1), timeout=60),
              screen(b))
        check("after the restart the output is not held", wait(lambda: dac(b) != held), str(dac(b)))
        check("the restart changed nothing in file 23", image(path) == program)

        module_check(b, path)
    return summary("analog output calibration on the board")


if __name__ == "__main__":
    sys.exit(main())
