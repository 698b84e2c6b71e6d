"""The internal relay list and the I/O diagnostics on a powered board, keys
through the board tool, the screen followed in its text model, the program
written and read by pymodbus on the RS-485 peer, the relay in its GPIO value
file:

- a PC writes file 23: log channel 0 the enabled internal input (0-100,
  4-20 mA) with a High alarm at 40 (deadband 5) of action 5, relay 1 off;
  the input converter reads counts=1490 (12 mA: 50);
- Hardware Setup, I/O, Internal I/O, AC Relays: check relay 1, Save:
  2897 = 01 in file 23 and gpio103 on; Diagnostics, Internal I/O, AC
  Relays: "Armed";
- counts=900 (about 20): the relay falls; Refresh: "Disarmed"."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
sys.path.insert(0, os.path.join(HERE, "..", "slides"))
from boardcheck import Board, check, put_file_crc, summary, wait  # noqa: E402
import modbus_links_check as mb  # noqa: E402
from lock_board_check import picture, pymodbus_write_file, read_file, screen, shows, tap  # noqa: E402
from totalizer_board_check import with_crcs  # noqa: E402
from ao_board_check import select_row, to_icon  # noqa: E402

PEER = "board/ttyLP2.peer"
HEADER = 14
RELAYS = 2897


def alarm_program(file23):
    new = bytearray(file23)
    d = memoryview(new)[HEADER:]
    d[27:32] = bytes([0, 3, 25, 1, 1])
    d[2796], d[2797], d[2798] = 1, 4, 1
    d[2803:2807] = struct.pack("<f", 0.0)
    d[2807:2811] = struct.pack("<f", 100.0)
    d[RELAYS] = 0
    d[107:123] = struct.pack("<BBffHI", 0, 2, 40.0, 5.0, 0, 5)
    put_file_crc(new, HEADER + 3070, bytes(new[HEADER:HEADER + 3070]))
    return with_crcs(new, 3070)


def counts(b, n):
    b.write("board/chips/i2c-1.0x48.preset", "counts=%d\n" % n)


def main():
    with Board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, "zpk-relay-") as b:
        b.pace()
        b.start("--screen-model")
        path = b.path(PEER)
        check("the slave link answers", mb.wait_ready(path))
        counts(b, 1490)
        check("the main menu", shows(b, "screen icon-menu-window", timeout=30), screen(b))
        check("pymodbus writes file 23", pymodbus_write_file(path, 23, alarm_program(read_file(path, 23))))
        check("relay 1 off", read_file(path, 23)[HEADER + RELAYS] == 0 and b.gpio(103) != "1", b.gpio(103))

        check("Hardware Setup", to_icon(b, "Hardware Setup"), screen(b))
        tap(b, "right-soft")
        check("its I/O row", shows(b, 'title "Hardware Setup"') and select_row(b, 915), screen(b))
        tap(b, "right-soft")
        check("the I/O menu", shows(b, 'title "I/O"'), screen(b))
        tap(b, "right-soft")
        check("Internal I/O", shows(b, 'title "Internal I/O"') and select_row(b, 527), screen(b))
        tap(b, "right-soft")
        check("the relay list", shows(b, "Select AC Relay to enable."), screen(b))
        tap(b, "right-soft")
        check("relay 1 checked", shows(b, "row tag=0 checked"), screen(b))
        picture(b, "relay-list")
        tap(b, "left-soft")
        check("Save: Internal I/O", shows(b, 'title "Internal I/O"'), screen(b))
        check("2897 = 01", wait(lambda: read_file(path, 23)[HEADER + RELAYS] == 1, timeout=10))
        check("gpio103 on", wait(lambda: b.gpio(103) == "1", timeout=40), b.gpio(103))

        tap(b, "menu")
        check("the main menu", shows(b, "screen icon-menu-window"), screen(b))
        check("Diagnostics", to_icon(b, "Diagnostics"), screen(b))
        tap(b, "right-soft")
        check("its Internal I/O row", shows(b, 'title "Diagnostics"') and select_row(b, 918), screen(b))
        tap(b, "right-soft")
        check("the I/O diagnostics", shows(b, 'title "Internal I/O"') and select_row(b, 527), screen(b))
        tap(b, "right-soft")
        check("the relay page: Armed", shows(b, '"Armed"'), screen(b))
        picture(b, "relay-armed")

        counts(b, 900)
        check("lower counts release relay 1", wait(lambda: b.gpio(103) == "0", timeout=40), b.gpio(103))
        tap(b, "right-soft")
        check("Refresh: Disarmed", shows(b, '"Disarmed"'), screen(b))
        picture(b, "relay-disarmed")
    return summary("relay list and I/O diagnostics on the board")


if __name__ == "__main__":
    sys.exit(main())
