#!/usr/bin/python3
"""The Kir-Van and Kir-Vuko settings menus on a powered board with the
kirvan model on port 1 and the kirvuko model on port 2, keys through the
board tool, the screen followed in its text model and file 23 read and
written by a Modbus master (pymodbus) on the RS-485 peer:

1. Advanced Settings of port 1, Max FFT Limit 10.00, OK, Back: the image in
   file 23 differs only at 779 + 28 (f32 10.0) and in the program id, and
   the next FFT-limit frame the Kir-Van model receives carries 0156;
2. with the level preference in metres, Tech Support Settings, Trigger
   Count 12 and Distance Turn-On 0.25: 779 + 71 = 0C, 779 + 83 = f32 9.84;
3. Advanced Settings of port 2, Measurement Count 5: image 1200 = 05, and
   the Kir-Vuko model takes the data command five times at its next query.

The board's picture of each list after its edit is kept (ZPK_PICTURES_DIR).

usage: kirvan_menus_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import re
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "main"))
from boardcheck import Board, check, file_crc, screen, selected_row, shows, summary, wait  # noqa: E402
from lock_board_check import picture, pymodbus_write_file  # noqa: E402
from programming_board_check import Master  # noqa: E402

KEY_GAP = 0.25
HEADER = 14
KIRVAN = 779
VUKO_PORT2 = 1167 + 33
PGM_ID = 3070


def tap(b, key):
    """One key; done when the screen model changed and settled (a key
    pressed while the next window is being put up goes nowhere)."""
    before = screen(b)
    for _ in range(3):
        check("tap " + key, b.tool_run("key", b.root, "tap", key) == 0)
        time.sleep(KEY_GAP)
        if wait(lambda: screen(b) != before, timeout=5):
            time.sleep(0.3)
            return True
    return False


def select(b, text, tries=14):
    """Down until the selected row shows text."""
    for _ in range(tries):
        if text in selected_row(b):
            return True
        tap(b, "down")
    return text in selected_row(b)


def open_row(b, text, title):
    ok = select(b, text) and tap(b, "right-soft") and shows(b, 'title "%s"' % title)
    check("%s opens %s" % (text, title), ok, screen(b))
    return ok


def spin(b):
    for line in screen(b).splitlines():
        if line.startswith("spin "):
            return re.findall(r'"([^"]*)"', line)
    return []


def active(b):
    return next((i for i, t in enumerate(spin(b)) if t.startswith("[")), -1)


def type_value(b, text):
    """The value typed onto the spin line's fields from the first one: the
    cursor moved onto each digit field, the digit stepped up to, each read
    back after its press."""
    for i, c in enumerate(text):
        if not c.isdigit():
            continue
        for _ in range(8):
            a = active(b)
            if a == i or a < 0:
                break
            tap(b, "left" if a > i else "right")
        for _ in range(12):
            f = spin(b)
            if i < len(f) and f[i].strip("[]") == c:
                break
            tap(b, "up")
    got = "".join(t.strip("[]") for t in spin(b))
    check("typed " + text, got.startswith(text), repr(spin(b)))


def file23_with(old, edits):
    """File 23 with the image bytes changed and both CRCs made anew."""
    new = bytearray(old)
    for off, data in edits:
        new[HEADER + off:HEADER + off + len(data)] = data
    new[10:12] = file_crc(bytes(new[HEADER:HEADER + PGM_ID]))
    new[12:14] = file_crc(bytes(new[0:12]))
    return bytes(new)


def diff(a, b):
    return [i for i in range(min(len(a), len(b))) if a[i] != b[i]]


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(tool, program, root, prefix="zpk-kvmenus-") as b:
        b.init()
        b.start("--screen-model", "--sensor", "0=kirvan", "--sensor", "1=kirvuko")
        check("the main menu is shown", shows(b, "icon-menu-window", 60))
        check("the slave answers", wait(b.descriptor, 30.0, 0.5) is not None)
        peer = b.path("board/ttyLP2.peer")
        m = Master(peer)
        first = m.read_file(23)
        check("file 23 reads whole", first is not None and len(first) == HEADER + 3072)
        check("the header's CRCs as computed here", file23_with(first, []) == first)
        # The PC assigns the Kir-Van to port 1 and the Kir-Vuko to port 2,
        # logs their level and velocity (so both are queried every minute)
        # and sets the level preference to metres.
        m.close()
        channels = [(27 + 5 * c, bytes([src, kind, param, 1, 1]))
                    for c, (src, kind, param) in enumerate([(1, 4, 4), (1, 4, 5), (2, 5, 5)])]
        new = file23_with(first, [(3010, struct.pack("<I", 4)), (3018, struct.pack("<I", 5)), (1 + 4, bytes([13]))]
                          + channels)
        check("pymodbus writes file 23", pymodbus_write_file(peer, 23, new))
        m = Master(peer)
        before = wait(lambda: (lambda d: d if d and d[HEADER + 3010] == 4 else None)(m.read_file(23)), 15.0, 0.5)
        check("the assignment is live", before is not None)

        # Sensor Setup, port 1 once the Kir-Van is identified.
        for _ in range(10):
            if any(ln.startswith("icon ") and " selected" in ln and '"Sensor Setup"' in ln
                   for ln in screen(b).splitlines()):
                break
            tap(b, "right")
        check("Sensor Setup opens", tap(b, "right-soft") and shows(b, 'title "Sensor Setup"'), screen(b))
        ok = wait(lambda: re.search(r'row tag=75 (?!disabled)[^\n]*Port 1', screen(b)) is not None, 240, 0.5)
        check("port 1 identified", bool(ok), screen(b))
        open_row(b, "Port 1", "Sensor Setup")

        # (1) Advanced Settings, Max FFT Limit 10.00.
        fft0 = b.read("board/chips/sensor0.state")
        open_row(b, "Advanced Settings", "Advanced Settings")
        open_row(b, "Max FFT Limit", "Max FFT Limit")
        type_value(b, "10.00")
        tap(b, "right-soft")
        check("the menu shows 10.00", shows(b, '"10.00 fps"'), screen(b))
        picture(b, "kirvan-advanced")
        tap(b, "left-soft")
        after = wait(lambda: (lambda d: d if d and d != before else None)(m.read_file(23)), 15.0, 0.5)
        img_d = [i - HEADER for i in diff(before or b"", after or b"") if i >= HEADER]
        check("file 23 differs at 779+28..31 and the program id only",
              after is not None and set(img_d) <= set(range(KIRVAN + 28, KIRVAN + 32)) | {PGM_ID, PGM_ID + 1}
              and any(KIRVAN + 28 <= i < KIRVAN + 32 for i in img_d), str(img_d))
        if after:
            check("779+28 holds f32 10.0", struct.unpack_from("<f", after, HEADER + KIRVAN + 28)[0] == 10.0)
        ok = wait(lambda: re.search(r"fft_limits \S*/0156", b.read("board/chips/sensor0.state")) is not None, 180, 0.5)
        check("the next FFT-limit frame carries 0156", bool(ok), b.read("board/chips/sensor0.state")[-300:] + fft0[-80:])

        # (2) Tech Support, metres: Trigger Count 12, Distance Turn-On 0.25.
        open_row(b, "Tech Support Settings", "Tech Support Settings")
        open_row(b, "Kir-Van Surcharge Settings", "Kir-Van Surcharge Settings")
        open_row(b, "Trigger Count", "Trigger Count")
        type_value(b, "12")
        tap(b, "right-soft")
        check("the submenu shows 12", shows(b, '"12"'), screen(b))
        open_row(b, "Distance Turn-On", "Distance Turn-On")
        type_value(b, "00.25")
        tap(b, "right-soft")
        check("the submenu shows 0.25 m", shows(b, '"0.25 m"'), screen(b))
        picture(b, "kirvan-surcharge")
        tap(b, "left-soft")
        tap(b, "left-soft")
        stored = wait(lambda: (lambda d: d if d and d[HEADER + KIRVAN + 71] == 12 else None)(m.read_file(23)), 15.0, 0.5)
        check("779+71 = 0C", stored is not None)
        if stored:
            v = struct.unpack_from("<f", stored, HEADER + KIRVAN + 83)[0]
            check("779+83 = f32 9.84", v == struct.unpack("<f", struct.pack("<f", 9.84))[0], str(v))

        # (3) Port 2: Advanced Settings, Measurement Count 5.
        tap(b, "left-soft")
        check("back on Sensor Setup", shows(b, "row tag=76"), screen(b))
        ok = wait(lambda: re.search(r'row tag=76 (?!disabled)[^\n]*Port 2', screen(b)) is not None, 240, 0.5)
        check("port 2 identified", bool(ok), screen(b))
        open_row(b, "Port 2", "Sensor Setup")
        open_row(b, "Advanced Settings", "Advanced Settings")
        open_row(b, "Measurement Count", "Measurement Count")
        check("the count opens", tap(b, "right-soft") and shows(b, 'title "Measurement Count"'), screen(b))
        for _ in range(6):
            if spin(b) and spin(b)[0].strip("[]") == "5":
                break
            tap(b, "up")
        tap(b, "right-soft")
        check("the list shows 5", shows(b, '"5"'), screen(b))
        picture(b, "kirvuko-count")
        s1 = b.path("board/chips/sensor1.state")

        def queries():
            """The model's data commands grouped into queries, from the frame
            log's own board times: (first time, count) per run of data
            commands with no other frame and no 5 s gap inside it (queries
            are 20 s apart, a whole query takes well under a second)."""
            runs = []
            last = None
            for t, body in re.findall(r"^frame t=(\d+) (.*)$", b.read("board/chips/sensor1.state"), re.M):
                t = int(t)
                if not body.startswith("{00,M,"):
                    last = None
                    continue
                if last is None or t - last > 5000:
                    runs.append([t, 0])
                runs[-1][1] += 1
                last = t
            return runs
        tap(b, "left-soft")
        tap(b, "left-soft")
        stored = wait(lambda: (lambda d: d if d and d[HEADER + VUKO_PORT2] == 5 else None)(m.read_file(23)), 15.0, 0.5)
        check("image 1200 = 05", stored is not None)
        seen = queries()
        t_stored = seen[-1][0] if seen else -1
        # The query running at the store may take the old count: the one
        # after it, complete once a third has begun, takes the new one.
        later = wait(lambda: (lambda q: q if len(q) >= 3 else None)([r for r in queries() if r[0] > t_stored]), 200, 0.5)
        check("the next query takes the data command five times",
              later is not None and later[1][1] == 5, "%s (%s)" % (later, s1))
        m.close()
        b.log.flush()
        check("no assertion on the way", "assertion" not in open(b.log_path).read())
    return summary("Kir-Van and Kir-Vuko settings menus on the board")


if __name__ == "__main__":
    sys.exit(main())
