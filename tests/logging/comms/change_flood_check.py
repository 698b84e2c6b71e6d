#!/usr/bin/python3
"""A master on the USB device link's peer of a powered board changes
settings as fast as the link answers, while the objects that follow the
changes are busy: the sensor types of every port back and forth with remote
command 0x8015 (each change starts a new identification of the ports), and
general settings with the I/O module enabled and then disabled in turn
(file 25; the I/O object waits for the module that is not there). Every
command answers done, every write is taken, and the logger never restarts
nor reports an assertion.

usage: change_flood_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import general_settings_sweep_check as sweep  # noqa: E402  the USB master and file 25
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from boardcheck import check  # noqa: E402

ROUNDS = 150
MODULE_ENABLE = 413
SITE_ID = 52
CMD_TEST_SENSOR_PORTS = 0x8015
SEL_ON, SEL_OFF = 0x4F4E, 0x4F46
RES_DONE = 1


def command(m, code, param):
    """Parameter and code in one write, then the result: the result or None."""
    r = m.send([16, 0x26, 0xCF, 0, 2, 4, param >> 8, param & 0xFF, code >> 8, code & 0xFF], 8)
    return m.read1(9934) if len(r) == 8 else None


def floods(root, log, p):
    m = sweep.Master(p)
    pid, started = sweep.zpk_pid(root), sweep.starts(log)
    results = [command(m, CMD_TEST_SENSOR_PORTS, SEL_ON if i % 2 else SEL_OFF) for i in range(2 * ROUNDS)]
    check("%d sensor-type changes answer done" % len(results), results == [RES_DONE] * len(results),
          "%d not done" % sum(1 for r in results if r != RES_DONE))

    base = m.read_file()
    check("file 25 downloads", base is not None)
    if base is None:
        return
    outcomes = []
    for i in range(ROUNDS):
        image = bytearray(base)
        image[MODULE_ENABLE] = 1 if i % 2 == 0 else 0
        # Each write differs from the last: a change every time.
        image[SITE_ID] = ord("A") + i % 26
        outcomes.append(m.write_file(sweep.sealed(image))[1])
    check("%d general-settings writes taken" % ROUNDS, outcomes == ["ok"] * ROUNDS,
          "%d not taken" % sum(1 for o in outcomes if o != "ok"))
    m.write_file(base)
    check("the original settings back", m.read_file() == base)
    check("no restart: the same process, one start", sweep.zpk_pid(root) == pid and sweep.starts(log) == started == 1,
          "pid %r then %r, %d starts" % (pid, sweep.zpk_pid(root), sweep.starts(log)))
    with open(log) as f:
        text = f.read()
    check("no assertion reported", "assertion" not in text, text[-600:])


def main():
    return sweep.on_usb_board(floods, "change flood")


if __name__ == "__main__":
    sys.exit(main())
