#!/usr/bin/python3
"""The sensor object on a powered board with simulated sensors: a four-port
unit whose program (written after a first run) assigns port 0 pH with pH and
temperature channels, port 1 RT5100, port 2 nothing but with a channel and
port 3 pH without a sensor; models ph on port 0 and smart (device id 128) on
port 1.

usage: sensor_bus_check.py ZPK_BOARD ZPK
"""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from boardcheck import Board, check, put_file_crc, summary, wait  # noqa: E402


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def value(state, key):
    for line in state.splitlines():
        if line.startswith(key + " "):
            return line.split()[1]
    return None


def main():
    with Board(sys.argv[1], sys.argv[2], None, "zpk-sensors-") as board:
        root = board.root
        log = root + "/media/zpk/log/"
        board.init()
        # The first run writes the default files.
        board.start()
        ok = wait(lambda: os.path.exists(log + "PgmSettings.bin") and
                  os.path.exists(log + "MfgSettingsPri.bin"), 60)
        time.sleep(2)
        board.stop()
        check("a first run writes the program and the manufacturing settings", bool(ok))
        if not ok:
            return summary("sensor bus")

        mfg = bytearray(open(log + "MfgSettingsPri.bin", "rb").read())
        mfg[24] = 1  # model type 1: four ports
        put_file_crc(mfg, 10, mfg[14:52])
        put_file_crc(mfg, 12, mfg[0:12])
        open(log + "MfgSettingsPri.bin", "wb").write(mfg)

        pgm = bytearray(open(log + "PgmSettings.bin", "rb").read())
        for port, kind in ((0, 9), (1, 7), (2, 1), (3, 9)):
            struct.pack_into("<I", pgm, 3006 + 8 * port + 4, kind)
        channels = [(1, 9, 6), (1, 9, 20), (3, 9, 20), (4, 9, 20)]
        for c in range(16):
            chan = channels[c] + (1, 1) if c < len(channels) else (255, 1, 0, 15, 15)
            pgm[27 + 5 * c:32 + 5 * c] = bytes(chan)
        put_file_crc(pgm, 3070, pgm[0:3070])
        open(log + "PgmSettings.bin", "wb").write(pgm)

        with open(root + "/board/chips/sensor0.preset", "w") as f:
            f.write("ph=6.75\ntemp=18.5\n")
        with open(root + "/board/chips/sensor1.preset", "w") as f:
            f.write("id=128\n")
        board.start("--sensor", "0=ph", "--sensor", "1=smart")
        s0 = root + "/board/chips/sensor0.state"
        s1 = root + "/board/chips/sensor1.state"
        first = wait(lambda: int(value(read(s0), "measure_reads") or 0) >= 16, 120)
        check("port 0's pH sensor is identified and read", bool(first), read(s0)[:300])
        check("port 1's smart sensor took address 100", value(read(s1), "address") == "100", read(s1)[:200])
        n1 = int(value(read(s0), "measure_reads") or 0)
        second = wait(lambda: int(value(read(s0), "measure_reads") or 0) >= n1 + 16, 40)
        time.sleep(1)
        n2 = int(value(read(s0), "measure_reads") or 0)
        check("16 measurement reads per round", bool(second) and (n2 - n1) % 16 == 0 and n2 > n1,
              "%d then %d" % (n1, n2))
        power = read(root + "/board/sensor_power")
        check("port 0 stays powered, ports 1-3 are off", power.splitlines()[:4] ==
              ["0 on 4095", "1 off 0", "2 off 0", "3 off 0"], power)
        check("port 0's sensor stayed powered (never lost its address)", value(read(s0), "address") == "100")
        # Silenced for a round: the next reads are missing, then come back.
        with open(root + "/board/chips/sensor0.preset", "w") as f:
            f.write("ph=6.75\ntemp=18.5\nsilent=1\n")
        time.sleep(25)
        with open(root + "/board/chips/sensor0.preset", "w") as f:
            f.write("ph=6.75\ntemp=18.5\n")
        n3 = int(value(read(s0), "measure_reads") or 0)
        back = wait(lambda: int(value(read(s0), "measure_reads") or 0) >= n3 + 16, 40)
        check("a silenced sensor is read again once it answers", bool(back))
    return summary("sensor bus")


if __name__ == "__main__":
    sys.exit(main())
