#!/usr/bin/env python3
"""Bus time of one routine query of each ASCII velocity sensor.

Without arguments it adds up the frame times of a query as the sensor bus
carries them: 19200 Bd with 10 bits per byte, each read ending after 1 s of
silence, each listen-only step lasting its reply time-out. With state files
of the host board's models (ROOT/board/chips/sensorP.state) it prints the
span of the frames each lists instead ("frame t=MS ..." lines).
"""
import re
import sys

BYTE_S = 10 / 19200
SILENCE_S = 1.0
TICK_S = 0.01


def exchange(sent, received):
    return (len(sent) + len(received)) * BYTE_S + SILENCE_S


def listen(ticks):
    return ticks * TICK_S


def kirvan():
    logon = "[KIR-VAN 450 SENSOR REV 2.05 S/N KV0012345678 CAL 03/15/2014]\r\n"
    line = "[R +1.000 0 6.00 5.90 6.10 0 00C8 0 45.00 0 0 1.0 50.00 20.00 #0000 ]\r\n"
    fft = "x" * 4113
    steps = [
        ("boot message", listen(100)),
        ("unsolicited logon", listen(200)),
        ("forced logon", exchange("[U#0055]", logon)),
        ("FFT limits", exchange("[B398E0002398F02AD#03BE]", "!\r\n>")),
        ("data line", exchange("[R#0052]", line)),
        ("FFT spectrum", exchange("[F#0046]", fft)),
    ]
    return steps


def vuko(samples):
    logon = "{00,E,1.25,VK12345,7,03152014#0000}\r\n"
    reply = "{00,M,+1.234,+5.678,123.4,18.25#0000}\r\n"
    steps = [("silence after power-up", listen(100)), ("logon", exchange("{00,E#00D1}\r\n", logon))]
    steps += [("data sample %d" % (i + 1), exchange("{00,M,00.00#01F3}\r\n", reply)) for i in range(samples)]
    return steps


def computed():
    queries = [("Kir-Van", kirvan()), ("Kir-Vuko, 1 sample", vuko(1)), ("Kir-Vuko, 5 samples", vuko(5)),
               ("DUZ", vuko(1))]
    for name, steps in queries:
        total = sum(t for _, t in steps)
        print("%-20s %6.2f s   (%s)" % (name, total, ", ".join("%s %.2f" % (n, t) for n, t in steps)))
    worst = 4 * sum(t for _, t in kirvan())
    print("four Kir-Van ports: %.2f s of the 20 s round" % worst)


def measured(paths):
    for path in paths:
        times = [int(m.group(1)) for m in re.finditer(r"^frame t=(\d+) ", open(path).read(), re.M)]
        if len(times) < 2:
            print("%s: fewer than two frames" % path)
            continue
        print("%s: %d frames over %.2f s" % (path, len(times), (times[-1] - times[0]) / 1000.0))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        measured(sys.argv[1:])
    else:
        computed()
