#!/usr/bin/env python3
"""A sampler's report on a running host board: a 4 s pulse on the event line
(gpio88) with 5 bottle edges (gpio89), the second to the third 100 ms apart.
Prints the sample number in SRAM block 11 and the newest staged sample
record. Usage: sampler_report.py BOARD_ROOT"""
import struct
import sys
import time

root = sys.argv[1]


def line(n, level):
    with open(f"{root}/sys/class/gpio/gpio{n}/value", "w") as f:
        f.write(f"{level}\n")


def sram(offset, n):
    with open(f"{root}/board/sram.bin", "rb") as f:
        f.seek(offset)
        return f.read(n)


before = struct.unpack("<I", sram(0x9000, 4))[0]
line(88, 1)
start = time.monotonic()
for i, at in enumerate([0.2, 0.3, 0.4, 1.0, 1.1]):
    time.sleep(max(0.0, start + at - time.monotonic()))
    line(89, (i + 1) % 2)
time.sleep(max(0.0, start + 4.0 - time.monotonic()))
line(88, 0)
time.sleep(1.0)
number = struct.unpack("<I", sram(0x9000, 4))[0]
print(f"sample number {before} -> {number}")
stage = sram(0x9400, 2048)
recs = [stage[i:i + 16] for i in range(0, 2048, 16) if stage[i:i + 2] == b"\xaa\xaa"]
if recs:
    r = recs[-1]
    print(f"newest record: number {struct.unpack('<I', r[6:10])[0]} status {r[10]} bottle {r[12]}")
else:
    print("no staged sample record")
