#!/usr/bin/env python3
"""The internal I/O board and the RT5404 module on a board powered by the
board tool, watched from outside the program: the instrument descriptor
(function 100) from an independent Modbus master on the slave RS-485 peer,
GPIO value files and the module expanders' state files.

Usage: io_board_check.py ZPK_BOARD ZPK [ROOT]"""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from boardcheck import Board, check, put_file_crc, summary, wait  # noqa: E402

STATUS_IO_MODULE_CONNECTED = 16


class IoBoard(Board):
    def now_value(self, chan):
        d = self.descriptor()
        return None if d is None else struct.unpack("<f", d[47 + 4 * chan:51 + 4 * chan])[0]

    def status(self):
        d = self.descriptor()
        return None if d is None else struct.unpack("<H", d[115:117])[0]

    def ec_pin(self, pin):
        """An output level of module expander EC from its state file."""
        for line in self.read("board/chips/i2c-0.0x76.state").splitlines():
            if line.startswith("output="):
                return (int(line.split("=")[1], 16) >> pin) & 1
        return None


def edit_program(board):
    """Log channel 0: the internal input (0-100, 4-20 mA) logged each minute;
    internal relay 1 and module relay 1 enabled; two High alarms at 40 with
    a deadband of 5 on it: action 5 (relay 1) and action 7 (module relay 1)."""
    p = board.path("media/zpk/log/PgmSettings.bin")
    d = bytearray(open(p, "rb").read())
    d[27:32] = bytes([0, 3, 25, 1, 1])
    d[2796], d[2797], d[2798] = 1, 4, 1
    d[2803:2807] = struct.pack("<f", 0.0)
    d[2807:2811] = struct.pack("<f", 100.0)
    d[2897] |= 1
    d[2789] |= 1
    for slot, action in ((0, 5), (1, 7)):
        at = 107 + 16 * slot
        d[at:at + 16] = struct.pack("<BBffHI", 0, 2, 40.0, 5.0, 0, action)
    put_file_crc(d, 3070, d[:3070])
    open(p, "wb").write(d)


def enable_module(board):
    for name in ("GenSettingsPri.bin", "GenSettingsSec.bin"):
        p = board.path("media/zpk/log/" + name)
        if not os.path.exists(p):
            continue
        d = bytearray(open(p, "rb").read())
        d[413] = 1
        put_file_crc(d, 10, d[14:])
        put_file_crc(d, 12, d[:12])
        open(p, "wb").write(d)


def counts(board, n):
    board.write("board/chips/i2c-1.0x48.preset", f"counts={n}\n")


def main():
    tool, program = sys.argv[1], sys.argv[2]
    with IoBoard(tool, program, sys.argv[3] if len(sys.argv) > 3 else None, "zpk-io-") as board:
        board.init()

        def module(action):
            board.tool_run("module", board.root, action)

        # A first run lays out the settings files; they are edited stopped.
        board.start()
        check("settings files written",
              wait(lambda: board.settings_written()
                   and os.path.exists(board.path("media/zpk/log/GenSettingsPri.bin")), 30))
        check("descriptor answers", wait(lambda: board.descriptor() is not None, 30))
        board.stop()
        edit_program(board)
        enable_module(board)
        counts(board, 1490)  # 12 mA with the default manufacturing counts
        board.start()

        check("now-value 50 within 15 s of the first refresh",
              wait(lambda: abs((board.now_value(0) or 0) - 50.0) < 0.2, 30), str(board.now_value(0)))
        check("High alarm with action 5 turns relay 1 (gpio103) on", wait(lambda: board.gpio(103) == "1", 30),
              board.gpio(103))
        status = board.status() or 0
        check("no module: status flag 16 clear", not status & STATUS_IO_MODULE_CONNECTED, hex(status))

        module("plug")
        check("plugged: status flag 16 within 30 s",
              wait(lambda: (board.status() or 0) & STATUS_IO_MODULE_CONNECTED, 40), hex(board.status() or 0))
        check("action 7 drives EC pin 8 high", wait(lambda: board.ec_pin(8) == 1, 30),
              board.read("board/chips/i2c-0.0x76.state"))

        counts(board, 900)  # about 7.3 mA: 20, below the deadband
        check("lower counts release relay 1", wait(lambda: board.gpio(103) == "0", 40), board.gpio(103))
        check("and the module relay", wait(lambda: board.ec_pin(8) == 0, 40),
              board.read("board/chips/i2c-0.0x76.state"))

        module("unplug")
        check("unplugged: status flag 16 clears",
              wait(lambda: not (board.status() or 0) & STATUS_IO_MODULE_CONNECTED, 40),
              hex(board.status() or 0))

        # A dead input converter: the program keeps running.
        board.write("board/chips/i2c-1.0x48.preset", "present=0\n")
        board.stop()
        board.start()
        time.sleep(5)
        check("input converter absent: zpk keeps running", wait(lambda: board.descriptor() is not None, 30))
        check("and answers again a little later", board.running())
    return summary("io board")


if __name__ == "__main__":
    sys.exit(main())
