#!/usr/bin/python3
"""The sensor object on a powered board with simulated sensors: a four-port
unit whose program (written after a first run) assigns port 0 pH with pH and
temperature channels, port 1 RT5100, port 2 nothing but with a channel and
port 3 pH without a sensor; models ph on port 0 and smart (device id 128) on
port 1. Rounds are told apart by the frame times of the model's state file,
which are the program's own.

usage: sensor_bus_check.py ZPK_BOARD ZPK
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "logging", "comms"))
import modbus_links_check as mb  # noqa: E402  the slave link's readiness
from boardcheck import Board, check, put_file_crc, summary, wait  # noqa: E402

MEASURE_READ = "64030000"  # a read of the pH model's measurement block at 100
ROUND_GAP_MS = 5000  # rounds are 20 s apart; a round's reads follow each other closely
LOG_LINES = 1200  # the frames a state file keeps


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


def frames(state):
    """(direction, time in ms, hex) of each frame in a state file."""
    out = []
    for line in state.splitlines():
        f = line.split()
        if len(f) == 3 and f[0] in ("rx", "tx"):
            out.append((f[0], int(f[1]), f[2]))
    return out


def complete_rounds(state):
    """The measurement reads of each round that has ended (other frames
    came after it), oldest first; a first round the log no longer holds
    whole is left out."""
    log = frames(state)
    rounds, last = [], None
    for d, t, body in log:
        if d != "rx":
            continue
        if last is None or t - last > ROUND_GAP_MS:
            rounds.append(0)
        last = t
        rounds[-1] += body.startswith(MEASURE_READ)
    if len(log) >= LOG_LINES:
        rounds = rounds[1:]
    # Frames between the rounds (the search of the empty ports) are no round.
    return [n for n in rounds[:-1] if n > 0]


def unanswered(state, after):
    """A request to the sensor's address (100) after the time given that got
    no reply (broadcasts never get one)."""
    log = frames(state)
    return any(d == "rx" and t > after and body.startswith("64") and
               (i + 1 == len(log) or log[i + 1][0] != "tx") for i, (d, t, body) in enumerate(log))


def main():
    with Board(sys.argv[1], sys.argv[2], None, "zpk-sensors-") as board:
        root = board.root
        log = root + "/media/zpk/log/"
        board.init()
        # The first run writes the default files.
        board.start()
        ok = wait(lambda: os.path.exists(log + "PgmSettings.bin") and
                  os.path.exists(log + "MfgSettingsPri.bin"), 60)
        # The settings are written before the slave link is up: once it
        # answers the files are complete.
        ok = ok and mb.wait_ready(board.path("board/ttyLP2.peer"), 30)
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
        rounds = wait(lambda: (lambda r: r if len(r) >= 2 else None)(complete_rounds(read(s0))), 60)
        check("16 measurement reads per round", bool(rounds) and all(n == 16 for n in rounds),
              "%r" % complete_rounds(read(s0)))
        power = read(root + "/board/sensor_power")
        check("port 0 stays powered, ports 1-3 are off", power.splitlines()[:4] ==
              ["0 on 4095", "1 off 0", "2 off 0", "3 off 0"], power)
        check("port 0's sensor stayed powered (never lost its address)", value(read(s0), "address") == "100")
        # Silenced for a round: the next reads are missing until the program
        # records the failed transfer, then come back.
        dbg = root + "/home/root/SnsrDbg.log"
        failures = read(dbg)
        since = max((t for _, t, _ in frames(read(s0))), default=-1)
        with open(root + "/board/chips/sensor0.preset", "w") as f:
            f.write("ph=6.75\ntemp=18.5\nsilent=1\n")
        missed = wait(lambda: unanswered(read(s0), since), 60)
        check("a silenced sensor's requests go unanswered", bool(missed), read(s0)[-400:])
        failed = wait(lambda: read(dbg) != failures and read(dbg).startswith("SnsrPort=0\n"), 120)
        check("... and the program records the failed transfer", bool(failed), read(dbg)[:300])
        with open(root + "/board/chips/sensor0.preset", "w") as f:
            f.write("ph=6.75\ntemp=18.5\n")
        n3 = int(value(read(s0), "measure_reads") or 0)
        back = wait(lambda: int(value(read(s0), "measure_reads") or 0) >= n3 + 16, 40)
        check("a silenced sensor is read again once it answers", bool(back))
    return summary("sensor bus")


if __name__ == "__main__":
    sys.exit(main())
