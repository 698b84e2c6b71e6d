#!/usr/bin/python3
"""Download rate of a log through both slave links of a powered board, in the
largest packets (function 105, 4070 bytes). Prints per link the slave's time
per packet (request end to the first reply byte, less the RS-485 end-of-frame
gap), the send time beyond the character times, the measured rate, and the
rate projected for a real line at 115200 Bd with 11-bit characters and the
100 ms end-of-frame gap, against the ceiling of that line.

usage: download_bench.py ZPK_BOARD ZPK [PACKETS]
"""
import os
import select
import statistics
import sys
import time

import serial

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modbus_links_check as mb  # noqa: E402  the board and the links
import boardcheck as bc  # noqa: E402  the shared framing helpers and results

ADDRESS = mb.ADDRESS
PACKET = 4070
REQUEST_BYTES = 12             # FC 105 request with its CRC
REPLY_BYTES = 8 + PACKET + 2   # header, data, CRC
GAP = 0.100                    # end-of-frame silence before the slave answers
LINE_BAUD = 115200
LINE_BITS = 11                 # start, 8 data, parity, stop
HOST_BITS = 10                 # the host board paces 8N1 characters
# A raw log image that every board has; the data log's raw image when the
# program keeps one.
FILES = ((30, "data log raw image"), (26, "event log raw image"))


def exchange(fd, request, expect, timeout=5.0):
    """Writes the request; returns (request written, first reply byte, last reply byte, reply)."""
    os.write(fd, request)
    t_sent = time.perf_counter()
    reply = b""
    t_first = None
    deadline = t_sent + timeout
    while len(reply) < expect and time.perf_counter() < deadline:
        r, _, _ = select.select([fd], [], [], 0.5)
        if not r:
            continue
        chunk = os.read(fd, 8192)
        if chunk and t_first is None:
            t_first = time.perf_counter()
        reply += chunk
    return t_sent, t_first, time.perf_counter(), reply


def registers(p, start, n):
    r = mb.transact(p, mb.frame(ADDRESS, 3, start >> 8, start & 0xFF, 0, n))
    return [r[3 + 2 * i] << 8 | r[4 + 2 * i] for i in range(n)] if len(r) == 5 + 2 * n else None


def open_file(p):
    for num, what in FILES:
        mb.transact(p, mb.frame(ADDRESS, 6, 0x26, 0xC8, 0, num))
        mb.transact(p, mb.frame(ADDRESS, 6, 0x26, 0xC5, 0, 1))
        regs = registers(p, 9925, 3)
        if regs and regs[0] == 3 and (regs[1] | regs[2] << 16) >= PACKET:
            return num, what, regs[1] | regs[2] << 16
        mb.transact(p, mb.frame(ADDRESS, 6, 0x26, 0xC5, 0, 0))
    return None, None, 0


def bench(name, path, packets, rs485):
    with serial.Serial(path, 115200, timeout=0.05) as p:
        num, what, size = open_file(p)
        if num is None:
            print("%s: no file to read" % name)
            return False
        fd = p.fileno()
        slave, beyond, totals = [], [], []
        start = time.perf_counter()
        for i in range(packets):
            off = (i * PACKET) % (size - size % PACKET if size >= 2 * PACKET else PACKET)
            req = mb.frame(ADDRESS, 105, 0, num, off >> 24, (off >> 16) & 0xFF, (off >> 8) & 0xFF, off & 0xFF,
                           PACKET >> 8, PACKET & 0xFF)
            t_sent, t_first, t_last, reply = exchange(fd, req, REPLY_BYTES)
            if len(reply) != REPLY_BYTES or t_first is None or bc.wire_crc(reply[:-2]) != reply[-2:]:
                print("%s: packet %d failed (%d bytes)" % (name, i, len(reply)))
                return False
            gap = GAP if rs485 else 0.0
            # The first reply byte leaves after the gap, the slave's work and one character.
            char = HOST_BITS / LINE_BAUD if rs485 else 0.0
            slave.append(t_first - t_sent - gap - char)
            beyond.append((t_last - t_first) - (REPLY_BYTES - 1) * char)
            totals.append(t_last - t_sent)
        elapsed = time.perf_counter() - start
        p.write(mb.frame(ADDRESS, 6, 0x26, 0xC5, 0, 0))
        time.sleep(0.3)
    rate = packets * PACKET / elapsed
    proc = statistics.median(slave)
    extra = statistics.median(beyond)
    wire = (REQUEST_BYTES + REPLY_BYTES) * LINE_BITS / LINE_BAUD
    ceiling = PACKET / (wire + GAP)
    projected = PACKET / (wire + GAP + max(proc, 0.0) + max(extra, 0.0))
    print("%s (%s, file %d, %d bytes, %d packets of %d bytes)" % (name, what, num, size, packets, PACKET))
    print("  slave time per packet:          median %.2f ms, max %.2f ms" % (proc * 1e3, max(slave) * 1e3))
    print("  send time beyond the characters: median %.2f ms per reply" % (extra * 1e3))
    print("  measured on the pty:             %.0f payload bytes/s" % rate)
    print("  line 115200 Bd, 11-bit, 100 ms:  ceiling %.0f B/s, projected %.0f B/s = %.1f %% (target 90 %%)"
          % (ceiling, projected, 100.0 * projected / ceiling))
    return projected >= 0.9 * ceiling


def main():
    packets = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    met = []

    def checks(root, _log):
        for (name, peer), rs485 in zip(mb.PORTS, (True, False)):
            path = os.path.join(root, "board", peer)
            mb.check(name + ": link answers", mb.wait_ready(path))
            met.append(bench(name, path, packets, rs485))

    mb.powered_board(sys.argv[1], sys.argv[2], None, checks, "download benchmark")
    print("target met on both links" if all(met) and not bc.failures else "target NOT met on every link")
    return 0 if all(met) and not bc.failures else 1


if __name__ == "__main__":
    sys.exit(main())
