"""The general settings on a powered board, keys through the board tool, the
screen followed in its text model (zpk-board run ROOT --screen-model) and
the files read and written by a PC master on the RS-485 peer:

- General Settings (no prompt), Security, Enable, 1234 twice: file 25
  offset 414 = D2 04 and the descriptor's lock word (function 100 reply
  bytes 124-125) 01 00;
- with zpk stopped the service override code goes into NV item 2
  (ROOT/board/sram.bin 0xD400: the code and its complement); after the
  start General Settings, Skip, Security, Disable and the override code:
  414 = 00 00 and the lock word 00 01 (no password: open, as on a fresh
  board);
- factory reset: pymodbus writes file 25 (password 1234, site id "SITE7")
  and file 23 (one logger channel); the keys unlock, General Settings,
  Restore Factory Defaults, Yes: before the restart sram.bin holds "ZYX" at
  0x8C00 and commands.log gains "reboot"; the board tool starts zpk again
  (exit code 75); after it 0x8C00 holds "ZPK", file 25 has its defaults
  (414 = 0, 68 = 2, 41 = 115200, 52 sixteen "0", 421 = -25200), file 23's
  image equals the output of zpk-pgm, the event log holds only the new
  start's events, NV item 2 is kept and the main menu shows."""
import os
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
from boardcheck import Board, check, file_crc, put_file_crc, summary, to_icon, wait  # noqa: E402
import modbus_links_check as mb  # noqa: E402
from lock_board_check import (file25_with_password, lock_word, pymodbus_write_file, read_file, screen, shows,  # noqa: E402
                              tap, type_number)

PEER = "board/ttyLP2.peer"
HEADER = 14
MARKER = 0x8C00   # NV item 0, the first-start marker
NV_ITEM_2 = 0xD400  # the service override code
OVERRIDE = 2468
EVT_GEN_SETTING_MODIFIED = 1
EVT_POWER_ON = 4


def selected_row(b):
    line = next((line for line in screen(b).splitlines() if line.startswith("row ") and " selected" in line), "")
    m = re.search(r"tag=(\d+)", line)
    return int(m.group(1)) if m else None


def to_row(b, tag):
    for _ in range(15):
        if selected_row(b) == tag:
            return True
        tap(b, "down")
    return selected_row(b) == tag


def open_gen_settings(b, skip=False):
    check("the General Settings icon", to_icon(b, "General Settings"), screen(b))
    tap(b, "right-soft")
    if skip:
        check("the unlock prompt", shows(b, 'prompt "Skip" "OK"'), screen(b))
        tap(b, "left-soft")
    check("General Settings opens", shows(b, 'title "General Settings"'), screen(b))


def security_row(b, tag, keys_to_status):
    check("the Security row", to_row(b, 445), screen(b))
    tap(b, "right-soft")
    check("the Security menu", shows(b, 'title "Security"'), screen(b))
    tap(b, "right-soft")
    tap(b, keys_to_status)
    check("the lock status row", selected_row(b) == tag, screen(b))
    tap(b, "right-soft")


def with_crcs(new, crc_bytes=None):
    body_end = HEADER + (crc_bytes or struct.unpack("<I", bytes(new[6:10]))[0])
    new[10:12] = file_crc(bytes(new[HEADER:body_end]))
    new[12:14] = file_crc(bytes(new[0:12]))
    return bytes(new)


def program_with_channel(file23):
    new = bytearray(file23)
    new[HEADER + 27:HEADER + 32] = bytes([0, 3, 0, 15, 15])  # the logger's supply voltage
    put_file_crc(new, HEADER + 3070, bytes(new[HEADER:HEADER + 3070]))
    return with_crcs(new, 3070)


def event_records(path):
    log = read_file(path, 27)
    body = log[HEADER:] if log else b""
    return [body[i:i + 64] for i in range(0, len(body) - 63, 64)]


def event_id(record):
    return struct.unpack_from("<H", record, 6)[0] & 0x7FFF


def default_program(tool):
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "pgm.bin")
        subprocess.run([tool, out], check=True, stdout=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return f.read()


def password_and_override(b, path):
    open_gen_settings(b)
    security_row(b, 1, "up")
    check("the new password", shows(b, "Enter the new Password"), screen(b))
    type_number(b, "1234")
    tap(b, "right-soft")
    check("the confirmation", shows(b, "Confirm the new Password"), screen(b))
    type_number(b, "1234")
    tap(b, "right-soft")
    check("Security shows Enabled", shows(b, '"Enabled"'), screen(b))
    check("file 25: 414 = D2 04", wait(lambda: read_file(path, 25)[414:416] == bytes([0xD2, 0x04])),
          read_file(path, 25)[414:416].hex())
    check("the lock word 01 00", wait(lambda: lock_word(b) == bytes([1, 0])), repr(lock_word(b)))

    check("the settings are on file", wait(b.settings_written))
    b.stop()
    with open(b.path("board/sram.bin"), "r+b") as f:
        f.seek(NV_ITEM_2)
        f.write(struct.pack("<HH", OVERRIDE, ~OVERRIDE & 0xFFFF))
    b.start("--screen-model")
    check("the slave link answers after the restart", mb.wait_ready(path))
    check("the main menu after the restart", shows(b, "screen icon-menu-window", timeout=30), screen(b))
    open_gen_settings(b, skip=True)
    security_row(b, 0, "down")
    check("the current password", shows(b, "Enter the current password"), screen(b))
    type_number(b, str(OVERRIDE))
    tap(b, "right-soft")
    check("Security shows Disabled", shows(b, '"Disabled"'), screen(b))
    check("file 25: 414 = 00 00", wait(lambda: read_file(path, 25)[414:416] == bytes([0, 0])),
          read_file(path, 25)[414:416].hex())
    # No password: the lock counts as open, as on a fresh board.
    check("the lock word 00 01", wait(lambda: lock_word(b) == bytes([0, 1])), repr(lock_word(b)))
    tap(b, "left-soft")
    tap(b, "left-soft")
    check("back on the main menu", shows(b, "screen icon-menu-window"), screen(b))


def factory_reset(b, path, pgm_tool):
    gen = bytearray(file25_with_password(read_file(path, 25), 1234))
    gen[52:68] = b"SITE7".ljust(16, b"0")
    check("pymodbus writes file 25", pymodbus_write_file(path, 25, with_crcs(gen)))
    check("pymodbus writes file 23", pymodbus_write_file(path, 23, program_with_channel(read_file(path, 23))))
    check("file 23 holds the channel",
          wait(lambda: read_file(path, 23)[HEADER + 27:HEADER + 32] == bytes([0, 3, 0, 15, 15])),
          read_file(path, 23)[HEADER + 27:HEADER + 32].hex())
    check("file 25 holds the site id", read_file(path, 25)[52:57] == b"SITE7")
    before = event_records(path)
    check("the event log has the PC's changes", EVT_GEN_SETTING_MODIFIED in [event_id(r) for r in before])

    check("the General Settings icon", to_icon(b, "General Settings"), screen(b))
    tap(b, "right-soft")
    check("the unlock prompt", shows(b, 'prompt "Skip" "OK"'), screen(b))
    type_number(b, "1234")
    tap(b, "right-soft")
    check("Security Unlocked", shows(b, "Security Unlocked"), screen(b))
    tap(b, "right-soft")
    check("General Settings", shows(b, 'title "General Settings"'), screen(b))
    check("the restore row", to_row(b, 693), screen(b))
    tap(b, "right-soft")
    check("the restore question", shows(b, 'prompt "No" "Yes"'), screen(b))
    commands = ("\n" + b.read("board/commands.log")).count("\nreboot")
    reboots = b.read("zpk-board.out").count("zpk-board: reboot")
    tap(b, "right-soft", changes=False)
    # The marker goes at once; the reboot waits for every object's goodbye.
    check("the marker is ZYX before the restart", wait(lambda: b.sram(MARKER, 3) == b"ZYX", timeout=5),
          repr(b.sram(MARKER, 3)))
    check("the waiting screen: the live clock, no prompts",
          shows(b, "title dynamic") and 'prompt "" ""' in screen(b), screen(b))
    check("commands.log gains reboot",
          wait(lambda: ("\n" + b.read("board/commands.log")).count("\nreboot") > commands, timeout=60))
    check("the board tool takes zpk's exit code 75 as a reboot",
          wait(lambda: b.read("zpk-board.out").count("zpk-board: reboot") > reboots, timeout=30),
          b.read("zpk-board.out")[-400:])
    check("the marker is ZPK after the restart", wait(lambda: b.sram(MARKER, 3) == b"ZPK", timeout=60),
          repr(b.sram(MARKER, 3)))
    check("the slave link answers after the restart", mb.wait_ready(path, timeout=60))
    check("the main menu after the restart", shows(b, "screen icon-menu-window", timeout=30), screen(b))

    gen = read_file(path, 25)
    check("file 25 reads whole", len(gen) >= 425, "%d bytes" % len(gen))
    if len(gen) >= 425:
        check("no password", gen[414:416] == bytes([0, 0]), gen[414:416].hex())
        check("address 2", gen[68] == 2, str(gen[68]))
        check("115200 baud", struct.unpack_from("<I", gen, 41)[0] == 115200, gen[41:45].hex())
        check("site id sixteen 0", gen[52:68] == b"0" * 16, repr(gen[52:68]))
        check("user time offset -25200", struct.unpack_from("<i", gen, 421)[0] == -25200, gen[421:425].hex())
    check("file 23 is the default program", read_file(path, 23)[HEADER:] == default_program(pgm_tool))
    after = event_records(path)
    ids = [event_id(r) for r in after]
    check("the event log holds only the new start's events",
          ids.count(EVT_POWER_ON) == 1 and not set(after) & set(before), repr(ids))
    check("NV item 2 is kept", b.sram(NV_ITEM_2, 4) == struct.pack("<HH", OVERRIDE, ~OVERRIDE & 0xFFFF))


def main():
    with Board(sys.argv[1], sys.argv[2], None, "zpk-gen-") as b:
        b.pace()
        b.start("--screen-model")
        path = b.path(PEER)
        check("the slave link answers", mb.wait_ready(path))
        check("the main menu", shows(b, "screen icon-menu-window", timeout=30), screen(b))
        password_and_override(b, path)
        factory_reset(b, path, sys.argv[3])
    return summary("general settings on the board")


if __name__ == "__main__":
    sys.exit(main())
