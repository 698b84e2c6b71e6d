#!/usr/bin/python3
"""The display test of the stand-in list on a powered board: the LCD holds
a checkerboard of 20 x 20 squares in two consecutive test colours, exactly,
and the screenshot (transfer file 22) read by a pymodbus master over the
RS-485 slave link holds the same squares as 24-bit BMP pixels: white
F8 FC F8, black 00 00 00 and dark red 00 00 B8 among them. Any key leaves.

usage: display_test_check.py ZPK_BOARD ZPK LOGGING_TESTS_DIR [ROOT]
"""
import os
import struct
import subprocess
import sys
import time

from pymodbus.client import ModbusSerialClient
from pymodbus.pdu import ModbusRequest, ModbusResponse

sys.path.insert(0, sys.argv[3])
import modbus_links_check as mb  # noqa: E402  the powered board and framing helpers

BOARD = sys.argv[1]
ADDRESS = mb.ADDRESS
SCREENSHOT = 22
# The test colours in step order (RGB565).
STEPS = [0xFFFF, 0x0000, 0xB800, 0x05E0, 0x0017, 0xFFE0, 0xB817, 0x05F7,
         0xBDE0, 0xC618, 0xF800, 0x07E0, 0x001F, 0xF81F, 0x07FF, 0x8410]
WANTED = {bytes([0xF8, 0xFC, 0xF8]), bytes([0, 0, 0]), bytes([0, 0, 0xB8])}
asked_again = 0  # pieces of file 22 asked for again


class ReadFileAtResponse(ModbusResponse):
    """Code 105: offset (4 bytes), count (2 bytes), then the bytes."""
    function_code = 105

    def __init__(self, **kwargs):
        ModbusResponse.__init__(self, **kwargs)
        self.offset = 0
        self.data = b""

    @classmethod
    def calculateRtuFrameSize(cls, buffer):  # noqa: N802  the library's name
        if len(buffer) < 8:
            return 8 + 2
        return 8 + struct.unpack(">H", buffer[6:8])[0] + 2

    def encode(self):
        return struct.pack(">IH", self.offset, len(self.data)) + self.data

    def decode(self, data):
        self.offset, n = struct.unpack(">IH", data[:6])
        self.data = bytes(data[6:6 + n])


class ReadFileAtRequest(ModbusRequest):
    function_code = 105

    def __init__(self, file_num=0, offset=0, count=0, **kwargs):
        ModbusRequest.__init__(self, **kwargs)
        self.file_num, self.offset, self.count = file_num, offset, count

    def encode(self):
        return struct.pack(">HIH", self.file_num, self.offset, self.count)

    def decode(self, data):
        self.file_num, self.offset, self.count = struct.unpack(">HIH", data[:8])

    def get_response_pdu_size(self):
        return 1 + 6 + self.count


def read_screenshot(client):
    """Opens file 22, reads it in 4000-byte pieces and closes it."""
    client.write_register(9928, SCREENSHOT, slave=ADDRESS)
    client.write_register(9925, 1, slave=ADDRESS)
    rr = client.read_holding_registers(9925, 4, slave=ADDRESS)
    regs = list(getattr(rr, "registers", []))
    if len(regs) != 4 or regs[0] != 3:
        client.write_register(9925, 0, slave=ADDRESS)
        return None, regs
    size = regs[1] | regs[2] << 16
    data = b""
    while len(data) < size:
        piece = read_piece(client, len(data), min(4000, size - len(data)))
        if not piece:
            break
        data += piece
    client.write_register(9925, 0, slave=ADDRESS)
    return data, regs


def read_piece(client, offset, count, asks=3):
    """The piece of file 22 at offset, or b"". A reply that does not come
    within the master's time-out (a busy machine) is asked for again once
    the line is quiet: the capture gives the same bytes for a repeated
    piece."""
    global asked_again
    for ask in range(asks):
        if ask:
            asked_again += 1
            quiet(client.socket)
        rr = client.execute(ReadFileAtRequest(SCREENSHOT, offset, count, unit=ADDRESS))
        piece = getattr(rr, "data", b"")
        if getattr(rr, "offset", -1) == offset and len(piece) == count:
            return piece
    return b""


def quiet(port):
    """Reads until the line stays silent: a late reply is not taken for the
    next one."""
    while port is not None and port.read(65536):
        pass


def squares(pixel):
    """The colour pair of a whole checkerboard, or None: pixel(x, y) gives a
    comparable colour; each square is sampled at its corners and centre."""
    a, b = pixel(0, 0), pixel(20, 0)
    for j in range(16):
        for i in range(12):
            want = a if (i + j) % 2 == 0 else b
            for dx, dy in ((0, 0), (19, 0), (0, 19), (19, 19), (10, 10)):
                if pixel(20 * i + dx, 20 * j + dy) != want:
                    return None
    return a, b


def lcd_bytes(root):
    with open(os.path.join(root, "board", "lcd.fb"), "rb") as f:
        return f.read()


def lcd_pixels(root):
    fb = lcd_bytes(root)
    return lambda x, y: fb[(y * 240 + x) * 2] | fb[(y * 240 + x) * 2 + 1] << 8


def lcd_board(root):
    pair = squares(lcd_pixels(root))
    if pair is None or pair[0] not in STEPS:
        return None
    return pair if STEPS[(STEPS.index(pair[0]) + 1) % 16] == pair[1] else None


def tap(root, key):
    subprocess.run([BOARD, "key", root, "tap", key], check=True)


def until(condition, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return False


def selected_icon(root):
    """The main menu's selected icon (0 to 7, two a row): the grid cell with
    the most pixels that are not white, its selection box."""
    fb = memoryview(lcd_bytes(root)).cast("H")

    def inked(i):
        x0, y0 = 1 + (i % 2) * 119, 26 + (i // 2) * 67
        return sum(118 - fb[y * 240 + x0:y * 240 + x0 + 118].tolist().count(0xFFFF) for y in range(y0, y0 + 66))

    return max(range(8), key=inked)


def row_selected(root, row):
    return lcd_pixels(root)(4, 25 + 25 * row + 12) == 0x0339


def main():
    def checks(root, _log):
        path = os.path.join(root, "board", "ttyLP2.peer")
        mb.check("the link answers", mb.wait_ready(path, timeout=40))
        mb.check("main menu", until(lambda: lcd_pixels(root)(5, 300) == 0x1988, 40))
        # Diagnostics (down three times), its "Internal I/O" row (row 4)
        # armed to open the stand-in list; to the display test's row (row 1 is
        # disabled) and open it. Each key waits for the move it makes: the
        # title's clock redraws the screen every second, and a key sent while
        # the same key still waits in the program's queue counts once.
        with open(os.path.join(root, "board", "faults"), "w") as f:
            f.write("stand-in:918\n")
        mb.check("icon 0 selected", until(lambda: selected_icon(root) == 0))
        for icon in (2, 4, 6):
            tap(root, "down")
            mb.check("icon %d selected" % icon, until(lambda: selected_icon(root) == icon))
        tap(root, "right-soft")
        mb.check("diagnostics", until(lambda: row_selected(root, 0)))
        for row in range(1, 5):
            tap(root, "down")
            mb.check("diagnostics row %d" % row, until(lambda: row_selected(root, row)))
        tap(root, "right-soft")
        mb.check("stand-in list", until(lambda: row_selected(root, 0)))
        for row in range(2, 8):
            tap(root, "down")
            mb.check("row %d" % row, until(lambda: row_selected(root, row)))
        tap(root, "right-soft")
        pair = []
        mb.check("the LCD shows a checkerboard of two consecutive test colours",
                 until(lambda: pair.append(lcd_board(root)) or pair[-1] is not None))
        if pair[-1] is not None:
            print("lcd.fb squares %04X and %04X" % pair[-1])

        client = ModbusSerialClient(port=path, baudrate=115200, timeout=1.5, retries=1)
        client.register(ReadFileAtResponse)
        mb.check("pymodbus connects", client.connect())
        # A capture is taken when the file opens: open it while the LCD
        # shows white and black, then black and dark red.
        seen = set()
        reads = 0
        started = time.monotonic()
        for want in ((0xFFFF, 0x0000), (0x0000, 0xB800)):
            for _ in range(3):
                if not until(lambda: lcd_board(root) == want, 40):
                    break
                data, regs = read_screenshot(client)
                reads += 1
                if data is None:
                    mb.check("file 22 opens", False, repr(regs))
                    break
                header = data[:54]
                ok = (len(data) == 230454 and regs[1] | regs[2] << 16 == 230454 and header[:2] == b"BM"
                      and struct.unpack("<IiiHH", header[14:30]) == (40, 240, 320, 1, 24))
                if not ok:
                    mb.check("file 22 is a 240 x 320 24-bit picture", False,
                             "%d bytes %s" % (len(data), header[:30].hex()))
                    break

                def bmp(x, y):  # bottom row first, B G R
                    i = 54 + ((319 - y) * 240 + x) * 3
                    return data[i:i + 3]

                got = squares(bmp)
                if got is None:
                    mb.check("file 22 holds a checkerboard", False)
                    break
                seen.update(got)
                # The step may have moved on between the look and the open.
                if got == tuple(bytes([(c << 3) & 0xFF, (c >> 3) & 0xFC, (c >> 8) & 0xF8]) for c in want):
                    break
        client.close()
        mb.check("file 22 holds F8 FC F8, 00 00 00 and 00 00 B8 squares", WANTED <= seen,
                 " ".join(sorted(c.hex(" ") for c in seen)))
        print("%d screenshots read in %.1f s, %d pieces asked for again"
              % (reads, time.monotonic() - started, asked_again))
        tap(root, "up")
        mb.check("any key leaves the test", until(lambda: row_selected(root, 7)))

    return mb.powered_board(BOARD, sys.argv[2], sys.argv[4] if len(sys.argv) > 4 else None, checks, "display test")


if __name__ == "__main__":
    sys.exit(main())
