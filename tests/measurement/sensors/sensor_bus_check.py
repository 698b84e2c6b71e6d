#!/usr/bin/python3
"""The sensor object on a powered board with simulated sensors: a four-port
unit whose program (written after a first run) assigns port 0 pH with pH and
temperature channels, port 1 RT5100, port 2 nothing but with a channel and
port 3 pH without a sensor; models ph on port 0 and smart (device id 128) on
port 1.

usage: sensor_bus_check.py ZPK_BOARD ZPK
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    if not ok:
        failures.append(what)


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def store_crc(image, at, first, last):
    """The CRC the program keeps: its value has the wire's two bytes swapped
    compared to the standard register; the order is taken from what the
    program wrote itself."""
    c = crc16(bytes(image[first:last]))
    swapped = ((c & 0xFF) << 8) | (c >> 8)
    return c, swapped


def patch_crc(image, at, first, last, original):
    c, swapped = store_crc(original, at, first, last)
    stored = struct.unpack_from("<H", original, at)[0]
    use_swapped = stored == swapped
    c, swapped = store_crc(image, at, first, last)
    struct.pack_into("<H", image, at, swapped if use_swapped else c)


def wait_for(what, fn, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        v = fn()
        if v:
            return v
        time.sleep(0.2)
    return None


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


def run(board, root, args):
    return subprocess.Popen([board, "run", root] + args, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT,
                            env=dict(os.environ, ZPK_PROGRAM=sys.argv[2]))


def stop(p):
    p.send_signal(signal.SIGINT)
    try:
        p.wait(20)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def main():
    board = sys.argv[1]
    root = tempfile.mkdtemp(prefix="zpk-sensors-")
    log = root + "/media/zpk/log/"
    try:
        subprocess.run([board, "init", root], check=True, stdout=subprocess.DEVNULL)
        # The first run writes the default files.
        p = run(board, root, [])
        ok = wait_for("files", lambda: os.path.exists(log + "PgmSettings.bin") and
                      os.path.exists(log + "MfgSettingsPri.bin"), 60)
        time.sleep(2)
        stop(p)
        check("a first run writes the program and the manufacturing settings", bool(ok))
        if not ok:
            return

        mfg = bytearray(open(log + "MfgSettingsPri.bin", "rb").read())
        orig = bytes(mfg)
        mfg[24] = 1  # model type 1: four ports
        patch_crc(mfg, 10, 14, 52, orig)
        patch_crc(mfg, 12, 0, 12, orig)
        open(log + "MfgSettingsPri.bin", "wb").write(mfg)

        pgm = bytearray(open(log + "PgmSettings.bin", "rb").read())
        orig = bytes(pgm)
        for port, kind in ((0, 9), (1, 7), (2, 1), (3, 9)):
            struct.pack_into("<I", pgm, 3006 + 8 * port + 4, kind)
        channels = [(1, 9, 6), (1, 9, 20), (3, 9, 20), (4, 9, 20)]
        for c in range(16):
            chan = channels[c] + (1, 1) if c < len(channels) else (255, 1, 0, 15, 15)
            pgm[27 + 5 * c:32 + 5 * c] = bytes(chan)
        patch_crc(pgm, 3070, 0, 3070, orig)
        open(log + "PgmSettings.bin", "wb").write(pgm)

        with open(root + "/board/chips/sensor0.preset", "w") as f:
            f.write("ph=6.75\ntemp=18.5\n")
        with open(root + "/board/chips/sensor1.preset", "w") as f:
            f.write("id=128\n")
        p = run(board, root, ["--sensor", "0=ph", "--sensor", "1=smart"])
        s0 = root + "/board/chips/sensor0.state"
        s1 = root + "/board/chips/sensor1.state"
        try:
            first = wait_for("a round", lambda: int(value(read(s0), "measure_reads") or 0) >= 16, 120)
            check("port 0's pH sensor is identified and read", bool(first), read(s0)[:300])
            check("port 1's smart sensor took address 100", value(read(s1), "address") == "100", read(s1)[:200])
            n1 = int(value(read(s0), "measure_reads") or 0)
            second = wait_for("next round", lambda: int(value(read(s0), "measure_reads") or 0) >= n1 + 16, 40)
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
            back = wait_for("reads again", lambda: int(value(read(s0), "measure_reads") or 0) >= n3 + 16, 40)
            check("a silenced sensor is read again once it answers", bool(back))
        finally:
            stop(p)
    finally:
        if os.environ.get("KEEP_ROOT"): print("root", root)
        else: shutil.rmtree(root, ignore_errors=True)


main()
print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
