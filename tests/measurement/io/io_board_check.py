#!/usr/bin/env python3
"""The internal I/O board and the RT5404 module on a board powered by the
board tool, watched from outside the program: the instrument descriptor
(function 100) from an independent Modbus master on the slave RS-485 peer,
GPIO value files and the module expanders' state files.

Usage: io_board_check.py ZPK_BOARD ZPK [ROOT]"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

import serial

ADDRESS = 2
STATUS_IO_MODULE_CONNECTED = 16
failures = []
passes = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    (passes if ok else failures).append(what)


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def put_crc(d, at, data):
    """A CRC as the logger stores it: the table method's value, low byte first."""
    c = crc16(data)
    d[at], d[at + 1] = c >> 8, c & 0xFF


class Board:
    def __init__(self, root):
        self.root = root

    def path(self, rel):
        return os.path.join(self.root, rel)

    def read(self, rel):
        try:
            with open(self.path(rel)) as f:
                return f.read().strip()
        except OSError:
            return ""

    def write(self, rel, text):
        with open(self.path(rel), "w") as f:
            f.write(text)

    def gpio(self, n):
        return self.read(f"sys/class/gpio/gpio{n}/value")

    def wait(self, cond, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if cond():
                return True
            time.sleep(0.1)
        return cond()

    def descriptor(self):
        """The 124-byte instrument descriptor, or None."""
        req = bytes([ADDRESS, 100])
        c = crc16(req)
        req += bytes([c & 0xFF, c >> 8])
        try:
            with serial.Serial(self.path("board/ttyLP2.peer"), 115200, timeout=0.2) as p:
                p.reset_input_buffer()
                p.write(req)
                p.flush()
                reply = b""
                deadline = time.monotonic() + 2.0
                while time.monotonic() < deadline and len(reply) < 128:
                    reply += p.read(256)
        except (serial.SerialException, OSError):
            return None
        if len(reply) >= 128 and reply[1] == 100 and crc16(reply[:126]) == reply[126] | (reply[127] << 8):
            return reply[2:126]
        return None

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
    put_crc(d, 3070, d[:3070])
    open(p, "wb").write(d)


def enable_module(board):
    for name in ("GenSettingsPri.bin", "GenSettingsSec.bin"):
        p = board.path("media/zpk/log/" + name)
        if not os.path.exists(p):
            continue
        d = bytearray(open(p, "rb").read())
        d[413] = 1
        put_crc(d, 10, d[14:])
        put_crc(d, 12, d[:12])
        open(p, "wb").write(d)


def counts(board, n):
    board.write("board/chips/i2c-1.0x48.preset", f"counts={n}\n")


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="zpk-io-")
    board = Board(root)
    subprocess.run([tool, "init", root], check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ, ZPK_PROGRAM=program)
    log = open(board.path("zpk-board.out"), "w")
    run = None

    def start():
        return subprocess.Popen([tool, "run", root], stdout=log, stderr=subprocess.STDOUT, env=env)

    def module(action):
        subprocess.run([tool, "module", root, action], check=True)

    try:
        # A first run lays out the settings files; they are edited stopped.
        run = start()
        check("settings files written",
              board.wait(lambda: os.path.exists(board.path("media/zpk/log/PgmSettings.bin"))
                         and os.path.exists(board.path("media/zpk/log/GenSettingsPri.bin")), 30))
        check("descriptor answers", board.wait(lambda: board.descriptor() is not None, 30))
        run.send_signal(signal.SIGTERM)
        run.wait(timeout=30)
        edit_program(board)
        enable_module(board)
        counts(board, 1490)  # 12 mA with the default manufacturing counts
        run = start()

        check("now-value 50 within 15 s of the first refresh",
              board.wait(lambda: abs((board.now_value(0) or 0) - 50.0) < 0.2, 30), str(board.now_value(0)))
        check("High alarm with action 5 turns relay 1 (gpio103) on", board.wait(lambda: board.gpio(103) == "1", 30),
              board.gpio(103))
        status = board.status() or 0
        check("no module: status flag 16 clear", not status & STATUS_IO_MODULE_CONNECTED, hex(status))

        module("plug")
        check("plugged: status flag 16 within 30 s",
              board.wait(lambda: (board.status() or 0) & STATUS_IO_MODULE_CONNECTED, 40), hex(board.status() or 0))
        check("action 7 drives EC pin 8 high", board.wait(lambda: board.ec_pin(8) == 1, 30),
              board.read("board/chips/i2c-0.0x76.state"))

        counts(board, 900)  # about 7.3 mA: 20, below the deadband
        check("lower counts release relay 1", board.wait(lambda: board.gpio(103) == "0", 40), board.gpio(103))
        check("and the module relay", board.wait(lambda: board.ec_pin(8) == 0, 40),
              board.read("board/chips/i2c-0.0x76.state"))

        module("unplug")
        check("unplugged: status flag 16 clears",
              board.wait(lambda: not (board.status() or 0) & STATUS_IO_MODULE_CONNECTED, 40),
              hex(board.status() or 0))

        # A dead input converter: the program keeps running.
        board.write("board/chips/i2c-1.0x48.preset", "present=0\n")
        run.send_signal(signal.SIGTERM)
        run.wait(timeout=30)
        run = start()
        time.sleep(5)
        check("input converter absent: zpk keeps running", board.wait(lambda: board.descriptor() is not None, 30))
        check("and answers again a little later", run.poll() is None)
    finally:
        if run is not None and run.poll() is None:
            run.send_signal(signal.SIGTERM)
            try:
                run.wait(timeout=30)
            except subprocess.TimeoutExpired:
                run.kill()
        log.close()
        if failures:
            with open(board.path("zpk-board.out")) as f:
                print("board output:\n" + "".join(f.readlines()[-40:]))
    print("io board: %d checks passed, %d failed" % (len(passes), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
