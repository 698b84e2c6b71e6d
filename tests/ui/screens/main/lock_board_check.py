"""The password lock on a powered board, keys through the board tool and the
screen followed in its text model (zpk-board run ROOT --screen-model):

- a password set by a PC: pymodbus writes file 25 over the RS-485 peer with
  offset 414 = D2 04 (1234) and its CRCs recomputed; the descriptor reads
  01 00 (password set, lock closed); Programming, 1111, Retry, 1234, OK on
  "Security Unlocked": the target opens, the descriptor reads 01 01 and
  file 25 is unchanged;
- after a restart, Programming and Skip: the target opens read-only, the
  descriptor stays 01 00, Back returns to the main menu and file 23 is
  byte-identical; the prompt's picture equals the key-script harness's
  frame of the same taps (ZPK_HARNESS_FRAME) below the title bar."""
import os
import struct
import sys
import time

import serial
from pymodbus.client import ModbusSerialClient

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
from boardcheck import ADDRESS, Board, check, file_crc, screen, shows, summary, wait  # noqa: E402
import register_map_check as rm  # noqa: E402  the file-transfer frames
import modbus_links_check as mb  # noqa: E402

PEER = "board/ttyLP2.peer"
KEY_GAP = 0.25  # seconds between two taps, at least


PICTURES = os.environ.get("ZPK_PICTURES_DIR")
shots = []


def picture(b, name):
    """The board's picture of a checked screen, kept for a person to look at."""
    if not PICTURES:
        return
    os.makedirs(PICTURES, exist_ok=True)
    shots.append(name)
    b.tool_run("fb", b.root, os.path.join(PICTURES, "%02d-%s.png" % (len(shots), name)))


def spin_fields(b):
    """The texts of the spin line of the screen model, or []."""
    for line in screen(b).splitlines():
        if line.startswith("spin "):
            return [t for i, t in enumerate(line[5:].split('"')) if i % 2 == 1]
    return []


def tap(b, key, changes=True):
    before = screen(b)
    check("tap " + key, b.tool_run("key", b.root, "tap", key) == 0)
    time.sleep(KEY_GAP)
    if changes:
        wait(lambda: screen(b) != before, timeout=10)


def type_number(b, digits):
    """As the key scripts type #digits: from the active field each digit
    field is stepped up to its digit, read back after each press."""
    def fields():
        f = spin_fields(b)
        active = next((i for i, t in enumerate(f) if t.startswith("[")), -1)
        return [t.strip("[]") for t in f], active
    f, active = fields()
    if active < 0:
        check("a spin line to type " + digits, False, screen(b))
        return
    digits = digits.rjust(len(f) - active, "0")
    for j, d in enumerate(digits):
        for _ in range(10):
            f, active = fields()
            if f[active] == d:
                break
            tap(b, "up")
        if j + 1 < len(digits):
            tap(b, "right")
    f, _ = fields()
    check("typed " + digits, "".join(f) == digits, repr(f))


def selected_icon(b):
    """The index of the main menu's selected icon, or -1."""
    icons = [line for line in screen(b).splitlines() if line.startswith("icon ")]
    return next((i for i, line in enumerate(icons) if " selected" in line), -1)


def to_icon(b, icon):
    """From the first icon down and right to the icon; a tap that is lost
    (the first after a start can be) is given again."""
    for want, key in [(i, "down") for i in range(2, icon - icon % 2 + 1, 2)] + ([(icon, "right")] if icon % 2 else []):
        for _ in range(5):
            if selected_icon(b) == want:
                break
            tap(b, key)
    return selected_icon(b) == icon


def row_selected(b, tag):
    return any(line.startswith("row tag=%d " % tag) and " selected" in line for line in screen(b).splitlines())


def down_to(b, tag, limit=12):
    """Down until the row of the tag is selected."""
    for _ in range(limit):
        if row_selected(b, tag):
            return True
        tap(b, "down")
    return row_selected(b, tag)


def lock_word(b):
    d = b.descriptor()
    return d[122:124] if d else None


def file25_with_password(image, password):
    new = bytearray(image)
    new[14 + 414 - 14:14 + 414 - 14 + 2] = struct.pack("<H", password)
    body_end = 14 + struct.unpack("<I", bytes(new[6:10]))[0]
    new[10:12] = file_crc(bytes(new[14:body_end]))
    new[12:14] = file_crc(bytes(new[0:12]))
    return bytes(new)


def pymodbus_write_file(path, file_num, data, chunk=200):
    """The transfer's registers through pymodbus; the data frames (function
    106, which the library does not know) on its own line."""
    client = ModbusSerialClient(port=path, baudrate=115200, timeout=1.5, retries=1)
    if not client.connect():
        return False
    ok = not client.write_register(9928, file_num, slave=ADDRESS).isError()
    ok = ok and not client.write_registers(9926, [len(data) & 0xFFFF, len(data) >> 16], slave=ADDRESS).isError()
    ok = ok and not client.write_register(9925, 2, slave=ADDRESS).isError()
    rr = client.read_holding_registers(9925, 1, slave=ADDRESS)
    ok = ok and not rr.isError() and rr.registers[0] == 3
    port = client.socket
    # transact polls the line: a read that waited for a full buffer would
    # hold each short reply for the client's whole time-out.
    client_timeout, port.timeout = port.timeout, 0.02
    for off in range(0, len(data), chunk):
        piece = data[off:off + chunk]
        body = [ADDRESS, 106, 0, file_num, off >> 24, (off >> 16) & 0xFF, (off >> 8) & 0xFF, off & 0xFF,
                len(piece) >> 8, len(piece) & 0xFF, *piece]
        r = mb.transact(port, mb.frame(*body))
        ok = ok and rm.reply_ok(r, 106)
    port.timeout = client_timeout
    ok = ok and not client.write_register(9925, 0, slave=ADDRESS).isError()
    client.close()
    return ok


def read_file(path, file_num):
    with serial.Serial(path, 115200, timeout=0.05) as p:
        return rm.read_file(p, file_num)[1]


def main():
    with Board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, "zpk-lock-") as b:
        b.pace()
        b.start("--screen-model")
        path = b.path(PEER)
        check("the slave link answers", mb.wait_ready(path))
        check("the main menu", shows(b, "screen icon-menu-window", timeout=30), screen(b))
        check("fresh: no password, so open", lock_word(b) == bytes([0, 1]), repr(lock_word(b)))

        image = read_file(path, 25)
        check("file 25 read", len(image) == 426, "%d bytes" % len(image))
        new = file25_with_password(image, 1234)
        check("pymodbus writes file 25", pymodbus_write_file(path, 25, new))
        check("the descriptor: password set, lock closed", wait(lambda: lock_word(b) == bytes([1, 0])),
              repr(lock_word(b)))
        written = read_file(path, 25)
        check("file 25 holds D2 04 at 414", written[414:416] == bytes([0xD2, 0x04]), written[414:416].hex())

        # Programming: the unlock prompt; a wrong number, Retry, the right one.
        tap(b, "right-soft")
        check("the unlock prompt", shows(b, 'prompt "Skip" "OK"'), screen(b))
        picture(b, "unlock-prompt")
        type_number(b, "1111")
        tap(b, "right-soft")
        check("the mismatch notice", shows(b, 'prompt "Skip" "Retry"'), screen(b))
        picture(b, "mismatch-notice")
        tap(b, "right-soft")
        check("Retry keeps the number", wait(lambda: "".join(t.strip("[]") for t in spin_fields(b)) == "1111"),
              screen(b))
        for _ in range(3):
            tap(b, "left")
        type_number(b, "1234")
        tap(b, "right-soft")
        check("Security Unlocked", shows(b, "Security Unlocked"), screen(b))
        picture(b, "security-unlocked")
        check("the descriptor: lock open", wait(lambda: lock_word(b) == bytes([1, 1])), repr(lock_word(b)))
        tap(b, "right-soft")
        check("the target opens", shows(b, 'title "Programming"'), screen(b))
        picture(b, "target")
        check("file 25 unchanged", read_file(path, 25) == written)

        # After a restart the lock is closed: Skip opens the target read-only.
        program23 = read_file(path, 23)
        check("a reboot is taken", b.tool_run("reboot", b.root) == 0)
        check("the main menu after the restart",
              wait(lambda: "screen icon-menu-window" in screen(b) and mb.wait_ready(path, timeout=1), timeout=60),
              screen(b))
        check("after the restart: lock closed", wait(lambda: lock_word(b) == bytes([1, 0])), repr(lock_word(b)))
        harness = os.environ.get("ZPK_HARNESS_FRAME")
        taps = open(harness + ".taps").read().split() if harness else ["right-soft"]
        for key in taps:
            tap(b, key)
        check("the unlock prompt again", shows(b, 'prompt "Skip" "OK"'), screen(b))
        if harness:
            # The same taps in the key-script harness: the same picture below
            # the title bar (the clock line differs).
            below_title = 25 * 240 * 2
            with open(harness, "rb") as f:
                want = f.read()[below_title:]
            with open(b.path("board/lcd.fb"), "rb") as f:
                got = f.read()[below_title:240 * 320 * 2]
            check("the prompt's picture equals the harness frame", len(want) > 0 and got == want,
                  "%d of %d bytes differ" % (sum(x != y for x, y in zip(got, want)), len(want)))
        tap(b, "left-soft")
        check("Skip opens the target", shows(b, 'title "Programming"'), screen(b))
        picture(b, "read-only-target")
        check("read-only: the lock stays closed", lock_word(b) == bytes([1, 0]), repr(lock_word(b)))
        tap(b, "left-soft")
        check("Back returns to the main menu", shows(b, "screen icon-menu-window"), screen(b))
        check("file 23 byte-identical", read_file(path, 23) == program23)
    return summary("password lock on the board")


if __name__ == "__main__":
    sys.exit(main())
