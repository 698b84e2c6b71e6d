"""The software totalizers and the slideshow on a powered board, keys through
the board tool, the screen followed in its text model (zpk-board run ROOT
--screen-model) and the files read and written by pymodbus on the RS-485 peer:

- a PC writes file 23 with the internal input measuring flow (image 2796-2797
  = 1, 2) and logged (27-31 = 0, 3, 25, 15, 15); with zpk stopped the test
  puts non-zero totals in totalizer records 0, 5 and 26 (ROOT/board/sram.bin
  0xD000, 0xD014, 0xD068); after the restart Totalizers, Software, "Flow
  INT ", Options, Reset, Yes: record 26 (the resettable total) reads 0 and
  record 5 is unchanged; Settings Enable, ltr, x1000 store image 2910-2912 =
  1, 91, 3;
- then a PC writes file 25 offsets 416-420 = 1, 1, 1, 1, 5 (the slideshow
  and its three kinds on, 5 s a slide): the Status key opens the slideshow
  ("Measurement Data", Pause and End), the totalizer page follows within
  8 s, Pause (Start) keeps it for 15 s, and End opens the status screen."""
import os
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
from boardcheck import Board, check, file_crc, put_file_crc, selected_icon, summary, wait  # noqa: E402
import modbus_links_check as mb  # noqa: E402
from lock_board_check import pymodbus_write_file, read_file, screen, shows, tap  # noqa: E402

PEER = "board/ttyLP2.peer"
HEADER = 14  # the transfer files' header before the image
TOTALS = 0xD000  # the flow totals' block in the battery-backed memory


def with_crcs(new, crc_bytes=None):
    """The transfer file with its body and header CRCs recomputed; the body
    CRC covers crc_bytes of the body (all of it when not given)."""
    body_end = HEADER + (crc_bytes or struct.unpack("<I", bytes(new[6:10]))[0])
    new[10:12] = file_crc(bytes(new[HEADER:body_end]))
    new[12:14] = file_crc(bytes(new[0:12]))
    return bytes(new)


def program_with_flow_input(file23):
    new = bytearray(file23)
    at = HEADER
    new[at + 2796:at + 2798] = bytes([1, 2])
    new[at + 27:at + 32] = bytes([0, 3, 25, 15, 15])
    put_file_crc(new, at + 3070, bytes(new[at:at + 3070]))
    return with_crcs(new, 3070)  # the program's CRC leaves out its id


def record(b, n):
    return b.sram(TOTALS + 4 * n, 4)


def put_records(b, values):
    with open(b.path("board/sram.bin"), "r+b") as f:
        for n, data in values.items():
            f.seek(TOTALS + 4 * n)
            f.write(data)


def to_totalizers_icon(b):
    for _ in range(20):
        if '"Totalizers"' in selected_icon(b):
            return True
        if '"Programming"' in selected_icon(b):
            b.tool_run("key", b.root, "tap", "right")
        wait(lambda: '"Programming"' not in selected_icon(b), timeout=3)
    return '"Totalizers"' in selected_icon(b)


def image(path):
    return read_file(path, 23)[HEADER:]


def main():
    with Board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, "zpk-tot-") as b:
        b.pace()
        b.start("--screen-model")
        path = b.path(PEER)
        check("the slave link answers", mb.wait_ready(path))
        check("the main menu", shows(b, "screen icon-menu-window", timeout=30), screen(b))

        new = program_with_flow_input(read_file(path, 23))
        check("pymodbus writes file 23", pymodbus_write_file(path, 23, new))
        check("file 23 holds the flow input and its channel",
              wait(lambda: image(path)[2796:2798] == bytes([1, 2]) and image(path)[27:32] == bytes([0, 3, 25, 15, 15])),
              image(path)[27:32].hex())
        check("the program is on file", wait(b.settings_written))
        b.stop()

        values = {0: struct.pack("<I", 1), 5: struct.pack("<f", 1234.5), 26: struct.pack("<f", 77.25)}
        put_records(b, values)
        b.start("--screen-model")
        check("the slave link answers after the restart", mb.wait_ready(path))
        check("the main menu after the restart", shows(b, "screen icon-menu-window", timeout=30), screen(b))
        # The program may not read the keypad yet right after the restart, so
        # a tap can be lost: tap right until the Totalizers icon is selected.
        check("the keypad after the restart", to_totalizers_icon(b), screen(b))
        tap(b, "right-soft")
        check("Totalizers", shows(b, 'title "Totalizers"'), screen(b))
        tap(b, "right-soft")
        check("the source list", shows(b, 'prompt "Back" "Options"'), screen(b))
        check("Flow INT offered and selected", shows(b, 'selected "Flow INT "'), screen(b))
        tap(b, "right-soft")
        check("its options", shows(b, 'title "Flow INT "') and "Reset" in screen(b), screen(b))
        tap(b, "down")
        tap(b, "right-soft")
        check("the reset question", shows(b, 'prompt "No" "Yes"'), screen(b))
        tap(b, "right-soft")
        check("back on the source list", shows(b, 'prompt "Back" "Options"'), screen(b))
        check("record 26 reads 0", wait(lambda: record(b, 26) == bytes(4), timeout=10), record(b, 26).hex())
        check("record 5 unchanged", record(b, 5) == values[5], record(b, 5).hex())

        # Settings: Enable, ltr, x1000.
        tap(b, "right-soft")
        tap(b, "right-soft")
        check("the settings", shows(b, "Enable/Disable:"), screen(b))
        for down, ups in ((0, 1), (1, 1), (1, 3)):
            for _ in range(down):
                tap(b, "down")
            tap(b, "right-soft")
            for _ in range(ups):
                tap(b, "down")
            tap(b, "right-soft")
            shows(b, "Enable/Disable:")
        check("image 2910-2912 = 1, 91, 3", wait(lambda: image(path)[2910:2913] == bytes([1, 91, 3])),
              image(path)[2910:2913].hex())

        # The slideshow, switched on by a PC.
        file25 = bytearray(read_file(path, 25))
        file25[416:421] = bytes([1, 1, 1, 1, 5])
        check("pymodbus writes file 25", pymodbus_write_file(path, 25, with_crcs(file25)))
        check("file 25 holds it", wait(lambda: read_file(path, 25)[416:421] == bytes([1, 1, 1, 1, 5])))
        tap(b, "status")
        check("the slideshow", shows(b, 'heading "Measurement Data"') and 'prompt "Pause" "End"' in screen(b),
              screen(b))
        # Within the program's 8 s: its clock may run faster than this machine's.
        shown_from = b.now()
        totals = shows(b, 'heading "Totalizers"', timeout=30)
        check("the totalizers within 8 s", totals and b.now() - shown_from <= 8, screen(b))
        tap(b, "left-soft")
        check("paused", shows(b, 'prompt "Start" "End"'), screen(b))
        # The journey's own 15 s: nothing may advance meanwhile.
        deadline = b.now() + 15
        stayed = True
        while b.now() < deadline and stayed:
            stayed = 'heading "Totalizers"' in screen(b)
            time.sleep(0.2)
        check("nothing advances for 15 s", stayed, screen(b))
        tap(b, "right-soft")
        check("End opens the status screen", shows(b, "tag=16") and "tag=20" in screen(b), screen(b))
    return summary("totalizers and slideshow on the board")


if __name__ == "__main__":
    sys.exit(main())
