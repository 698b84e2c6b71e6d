"""The internal analog input on a powered board, keys through the board
tool, the screen followed in its text model, the program read and written by
pymodbus on the RS-485 peer and the converter's count set through its preset
(ROOT/board/chips/i2c-1.0x48.preset, "counts=N"; the manufacturing counts
are 495 at 4 mA and 2485 at 20 mA):

- Hardware Setup, I/O, Internal I/O, Analog Input, Setup Wizard: Enable,
  Level, 4-20 mA, the values as shown; the calibration: counts=500 reads
  "Actual Reading: 4.04 mA", Next; counts=2480, Next: success;
  2796-2802 = 01 04 01 F4 01 B0 09; Verify at counts=1490 reads 12.00 mA;
- a channel logging the input (written through file 23): Setup Wizard,
  Disable, Yes at the erase question: the channel is freed, 2796 = 00 and
  event 69 in file 27."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ao_board_check as ao  # noqa: E402
from ao_board_check import check, image, mb, put_file_crc, read_file, screen, select_row, shows, summary, tap, \
    wait, with_crcs, event_ids, picture, pymodbus_write_file, Board  # noqa: E402

PRESET = "board/chips/i2c-1.0x48.preset"
AI = 2796


def counts(b, n):
    b.write(PRESET, "counts=%d\n" % n)


def to_wizard(b):
    """Hardware Setup to the internal input's setup wizard."""
    check("Hardware Setup", ao.to_icon(b, "Hardware Setup"), screen(b))
    tap(b, "right-soft")
    check("its I/O row", shows(b, 'title "Hardware Setup"') and select_row(b, 915), screen(b))
    tap(b, "right-soft")
    check("the I/O menu", shows(b, 'title "I/O"'), screen(b))
    tap(b, "right-soft")
    check("Internal I/O", shows(b, 'title "Internal I/O"') and select_row(b, 904), screen(b))
    tap(b, "right-soft")
    check("the input list", shows(b, "Select Input Channel"), screen(b))
    tap(b, "right-soft")
    check("the settings menu", shows(b, 'title "Analog Input 1"') and select_row(b, 216), screen(b))
    tap(b, "right-soft")
    return shows(b, 'prompt "Back" "Next"')


def select_up(b, tag):
    for _ in range(8):
        if "row tag=%d " % tag in screen(b) and "row tag=%d selected" % tag in screen(b) or \
                "row tag=%d checked selected" % tag in screen(b):
            return True
        tap(b, "up")
    return "selected" in next((line for line in screen(b).splitlines() if line.startswith("row tag=%d " % tag)), "")


def program_logging_input(file23):
    new = bytearray(file23)
    at = ao.HEADER
    new[at + 27:at + 32] = bytes([0, 3, 25, 15, 15])
    new[at + AI] = 1
    put_file_crc(new, at + 3070, bytes(new[at:at + 3070]))
    return with_crcs(new, 3070)


def main():
    with Board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, "zpk-ai-") as b:
        b.pace()
        b.start("--screen-model")
        path = b.path(ao.PEER)
        check("the slave link answers", mb.wait_ready(path))
        check("the main menu", shows(b, "screen icon-menu-window", timeout=30), screen(b))
        check("the setup wizard", to_wizard(b), screen(b))
        tap(b, "down")
        tap(b, "right-soft")
        check("the source types", shows(b, "Select Source Type") and select_up(b, 4), screen(b))
        tap(b, "right-soft")
        check("the scale, 4-20 mA", shows(b, 'row tag=1 checked selected "4-20mA"'), screen(b))
        tap(b, "right-soft")
        check("the low value", shows(b, "corresponding to 4mA"), screen(b))
        tap(b, "right-soft")
        check("the high value", shows(b, "corresponding to 20mA"), screen(b))
        tap(b, "right-soft")
        # Another stored type makes the store erase the data: asked first.
        wait(lambda: "Calibrate Input 1" in screen(b) or "The program change requires" in screen(b))
        if "The program change requires" in screen(b):
            tap(b, "right-soft")
        check("the calibration", shows(b, "Calibrate Input 1"), screen(b))
        counts(b, 500)
        tap(b, "right-soft")
        check("4 mA: the reading", shows(b, "Actual Reading: 4.04 mA", timeout=20), screen(b))
        picture(b, "ai-low-step")
        tap(b, "right-soft")
        check("the 20 mA step", shows(b, "Calibrate 20 mA"), screen(b))
        counts(b, 2480)
        check("20 mA: the reading follows", shows(b, "Actual Reading: 19.9", timeout=20), screen(b))
        tap(b, "right-soft")
        check("success", shows(b, "Calibration Success"), screen(b))
        picture(b, "ai-summary")
        got = image(path)[AI:AI + 7]
        check("2796-2802 = 01 04 01 F4 01 B0 09", got == bytes([1, 4, 1, 0xF4, 0x01, 0xB0, 0x09]), got.hex())
        counts(b, 1490)
        tap(b, "left-soft")
        check("Verify at 1490 reads 12.00 mA", shows(b, "Actual Reading: 12.00 mA", timeout=20), screen(b))
        tap(b, "right-soft")
        check("OK: the summary", shows(b, 'prompt "Verify" "Finish"'), screen(b))
        tap(b, "right-soft")
        check("Finish: the settings menu", shows(b, "row tag=216"), screen(b))

        # A channel logging the input: Disable asks, Yes frees it.
        check("pymodbus writes file 23", pymodbus_write_file(path, 23, program_logging_input(read_file(path, 23))))
        check("the wizard again", select_row(b, 216), screen(b))
        tap(b, "right-soft")
        check("Disable", shows(b, 'prompt "Back" "Next"'), screen(b))
        check("the Disable row", select_up(b, 0), screen(b))
        tap(b, "right-soft")
        check("the erase question", shows(b, "The program change requires"), screen(b))
        picture(b, "ai-erase")
        tap(b, "right-soft")
        check("Yes: the settings menu", shows(b, "row tag=216"), screen(b))
        after = image(path)
        check("the channel is freed", after[27] == 0xFF, after[27:32].hex())
        check("2796 = 00", after[AI] == 0, after[AI:AI + 1].hex())
        check("event 69 in file 27", wait(lambda: 69 in event_ids(read_file(path, 27)), timeout=30, step=1))
    return summary("analog input setup and calibration on the board")


if __name__ == "__main__":
    sys.exit(main())
