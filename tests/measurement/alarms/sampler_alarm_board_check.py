#!/usr/bin/env python3
"""The sampler lines and the supply alarm on a board powered by the board
tool, watched from outside the program: GPIO value files, the SRAM image,
the status LED's PWM channels and an independent Modbus master on the
slave RS-485 peer.

Usage: sampler_alarm_board_check.py ZPK_BOARD ZPK [ROOT]"""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from boardcheck import Board, check, put_file_crc, summary, wait  # noqa: E402

SUPPLY = "sys/bus/iio/devices/iio:device0/in_voltage5_raw"


class AlarmBoard(Board):
    def set_gpio(self, n, level):
        self.write(f"sys/class/gpio/gpio{n}/value", f"{level}\n")

    def staged(self, offset, length):
        """The 16-byte records staged in an SRAM block."""
        block = self.sram(offset, length)
        return [block[i:i + 16] for i in range(0, length, 16) if block[i:i + 2] == b"\xaa\xaa"]


def asr(board):
    """The alarm status register of the instrument descriptor (function 100)."""
    d = wait(board.descriptor, 5, 0.5)
    return struct.unpack("<Q", d[38:46])[0] if d else None


def program_with_supply_alarm(board):
    """System alarm slot 0: "Low Main power" with "Trigger Sampler"."""
    p = board.path("media/zpk/log/PgmSettings.bin")
    d = bytearray(open(p, "rb").read())
    d[619] = 0
    d[620:624] = (2).to_bytes(4, "little")
    put_file_crc(d, 3070, d[:3070])
    open(p, "wb").write(d)


def led_lit(board, seconds):
    """Which status-LED channels light within the time: alarm and all-well."""
    seen = set()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for name, rel in (("alarm", "sys/class/pwm/pwmchip8/pwm0/duty_cycle"),
                          ("all well", "sys/class/pwm/pwmchip0/pwm1/duty_cycle")):
            if board.read(rel) not in ("", "0"):
                seen.add(name)
        time.sleep(0.02)
    return seen


def seen(board, n, level):
    return board.read(f"board/gpio{n}.seen") == str(level)


def sample_report(board):
    """A 4 s event pulse with 5 bottle edges, the second to the third 100 ms.
    True when the host board's edge watch read each level before the next
    was written, at the times written (two writes before the watch looks are
    no edge at all), and this side kept that timing: a busy machine can hold
    the writer or the watch back past the program's limits (3.8-4.2 s,
    50-159 ms)."""
    edges = [(0.0, 88, 1)] + [(at, 89, (i + 1) % 2) for i, at in enumerate([0.2, 0.3, 0.4, 1.0, 1.1])] + \
        [(4.0, 88, 0)]
    # Both lines low and seen so: a report sent again starts where the first
    # did, not with the bottle line left high by its last edge.
    ok = True
    for n in (88, 89):
        board.set_gpio(n, 0)
        ok = wait(lambda: seen(board, n, 0), 5, 0.005) and ok
    start = time.monotonic()
    seen_at = []
    for k, (at, n, level) in enumerate(edges):
        time.sleep(max(0.0, start + at - time.monotonic()))
        board.set_gpio(n, level)
        # Seen before the next edge is written, or this report is no test.
        until = edges[k + 1][0] if k + 1 < len(edges) else at + 0.5
        ok = wait(lambda: seen(board, n, level), max(0.01, start + until - time.monotonic()), 0.005) and ok
        seen_at.append(time.monotonic() - start)
    width = seen_at[-1] - seen_at[0]
    return ok and 3.9 <= width <= 4.1 and 0.07 <= seen_at[3] - seen_at[2] <= 0.13


def pacing_widths(board, pulses):
    """Orders pulses through the board's hook and samples gpio112 every 10 ms."""
    board.write("board/pulses", f"pacing {pulses}\n")
    runs = []
    level, since = board.gpio(112), time.monotonic()
    deadline = since + 2.0 + 1.2 * pulses
    while time.monotonic() < deadline:
        now_level = board.gpio(112)
        # Empty: read while the program rewrites the file, the level as it was.
        if now_level and now_level != level:
            now = time.monotonic()
            runs.append((level, round((now - since) * 1000)))
            level, since = now_level, now
        time.sleep(0.01)
    return runs


def main():
    tool, program = sys.argv[1], sys.argv[2]
    with AlarmBoard(tool, program, sys.argv[3] if len(sys.argv) > 3 else None, "zpk-alarm-") as board:
        board.init()
        # A first run lays out the settings files; the program is edited stopped.
        board.start()
        check("program file written", wait(board.settings_written, 30))
        check("lines claimed", wait(lambda: board.gpio(88) != "" and board.gpio(11) != "", 30))
        board.stop()
        program_with_supply_alarm(board)
        board.start()
        check("started", wait(lambda: board.gpio(11) == "0" and asr(board) == 0, 30))

        # Sample report: a report this side could not time, or whose edges a
        # busy machine held back past the program's limits (nothing is
        # counted then, or a failed sample), is sent again.
        number = lambda: struct.unpack("<I", board.sram(0x9000, 4))[0]
        newest = lambda recs: max(recs, key=lambda r: struct.unpack("<I", r[6:10])[0]) if recs else b""
        good = lambda r: len(r) == 16 and r[10] == 1 and r[12] == 2 and struct.unpack("<I", r[6:10])[0] == before + 1
        for attempt in range(8):
            before = number()
            timed = sample_report(board)
            if timed and wait(lambda: number() == before + 1, 3) and good(newest(board.staged(0x9400, 2048))):
                break
            print("report %d sent again: %s, sample number %d after %d" %
                  (attempt + 1, "timed" if timed else "not timed", number(), before))
            time.sleep(1.0)
        check("the sample number counts the report at 0x9000", wait(lambda: number() == before + 1, 3),
              "%d after %d" % (number(), before))
        recs = board.staged(0x9400, 2048)
        check("its sample record: success, bottle 2, its number", good(newest(recs)), str([r.hex() for r in recs]))

        # Pacing pulses through the board hook. The train is shaped on the
        # system object's 100 ms tick and read here every 10 ms: a busy
        # machine can hold either back by a tick, so a train seen out of its
        # widths is ordered again, up to three times.
        for attempt in range(3):
            runs = pacing_widths(board, 3)
            highs = [ms for lv, ms in runs if lv == "1"]
            lows = [ms for lv, ms in runs[1:] if lv == "0"]
            print("pacing: high widths %s ms, low widths %s ms" % (highs, lows))
            pulses_ok = len(highs) == 3 and all(400 <= ms <= 650 for ms in highs + lows)
            if pulses_ok:
                break
        check("three 500 ms pacing pulses", pulses_ok, str(runs))

        # Supply low: the alarm enables the sampler.
        supply = board.read(SUPPLY)
        board.write(SUPPLY, "60\n")
        check("low supply enables the sampler (gpio11)", wait(lambda: board.gpio(11) == "1", 60))
        value = asr(board)
        check("ASR bit 32 in the instrument descriptor", value == 1 << 32, str(value))
        alarms = board.staged(0x0000, 2048)
        check("alarm record: system slot 0 on", any(r[6] == 0 and r[7] == 0 and r[8] == 1 for r in alarms),
              str([r.hex() for r in alarms]))
        lit = led_lit(board, 4.0)
        check("status LED flashes the alarm function", "alarm" in lit and "all well" not in lit, str(lit))
        board.write(SUPPLY, supply + "\n")
        check("restored supply inhibits the sampler", wait(lambda: board.gpio(11) == "0", 60))
        value = asr(board)
        check("ASR clear again", value == 0, str(value))
        alarms = board.staged(0x0000, 2048)
        check("alarm record: system slot 0 off", any(r[6] == 0 and r[7] == 0 and r[8] == 0 for r in alarms))
        lit = led_lit(board, 4.0)
        check("status LED back off the alarm function", "alarm" not in lit, str(lit))

        # The sample number survives a reboot.
        board.tool_run("reboot", board.root)
        time.sleep(1.0)
        check("back after the reboot", wait(lambda: asr(board) is not None, 60))
        check("sample number kept after the reboot", number() == before + 1, str(number()))
    return summary("sampler and alarm board")


if __name__ == "__main__":
    sys.exit(main())
