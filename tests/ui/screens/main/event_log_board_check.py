#!/usr/bin/python3
"""The event log viewer on a powered board against an independent master:
after the master uploaded the general settings (file 25) once, Diagnostics,
Event Log shows as "All Events" count the records that file 27 holds, and
the newest row and its detail show the last record's name, time and
parameters.

usage: event_log_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import datetime
import os
import struct
import subprocess
import sys
import time

import serial

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
import modbus_links_check as mb  # noqa: E402
import register_map_check as rm  # noqa: E402
from boardcheck import Board, check, screen, summary, wait  # noqa: E402

PEER = "ttyLP2.peer"
EPOCH_2000 = datetime.datetime(2000, 1, 1)
GEN_SETTING_MODIFIED = 1  # its English name: "Gen setting modified"


def rows(text):
    """The rows of the screen model: (attributes, [texts])."""
    out = []
    for line in text.splitlines():
        if not line.startswith("row "):
            continue
        parts = line.split('"')
        out.append((parts[0], [parts[i] for i in range(1, len(parts), 2)]))
    return out


def content(b):
    """The screen model without its title line, which the live clock changes."""
    return "\n".join(line for line in screen(b).splitlines() if not line.startswith("title"))


def tap(b, key):
    """A tap, waited for until the screen shows its effect; taps stay at
    least 300 ms apart, as the keypad folds quicker ones."""
    before = content(b)
    b.tool_run("key", b.root, "tap", key)
    wait(lambda: content(b) != before, timeout=10)
    time.sleep(0.3)


def shown(stored, offset, fmt, with_date):
    """Formats 0 and 1: mm/dd/yyyy with a 12-hour or a 24-hour clock."""
    t = EPOCH_2000 + datetime.timedelta(seconds=stored + offset)
    if fmt == 0:
        clock = "%2d:%02d%s" % (t.hour % 12 or 12, t.minute, "A" if t.hour < 12 else "P")
    else:
        clock = "%02d:%02d" % (t.hour, t.minute)
    return ("%02d/%02d/%04d " % (t.month, t.day, t.year) + clock) if with_date else clock


def param_text(p):
    """A 27-byte event parameter as the detail shows it, by its kind."""
    kind, places, v = p[0], p[1], p[2:27]
    if kind == 1:
        return str(struct.unpack("<I", v[:4])[0])
    if kind in (2, 4):
        return "%X" % struct.unpack("<I", v[:4])[0]
    if kind == 3:
        return str(struct.unpack("<i", v[:4])[0])
    if kind == 5:
        return "%.*f" % (min(places, 6), struct.unpack("<f", v[:4])[0])
    if kind == 6:
        return "%.*f" % (min(places, 6), struct.unpack("<d", v[:8])[0])
    if kind == 7:
        return v.split(b"\0")[0].decode("utf-8", "replace")
    return "N/A"


def checks(b):
    path = b.path("board/" + PEER)
    if not mb.wait_ready(path):
        check("link answers", False, path)
        return
    with serial.Serial(path, 115200, timeout=0.2) as p:
        rm.settings_upload("file 25", p, b.root)
        ctrl, gen = rm.read_file(p, 25)
        check("mode 1", rm.command(p, rm.MODE_CMD, 1) == 1)
        ctrl, data = rm.read_file(p, 27)
    check("file 27 downloads", ctrl == 3 and rm.header_ok(data, 27), "%d bytes" % len(data))
    records = [data[i:i + 64] for i in range(14, len(data) - 63, 64)]
    check("records", len(records) > 0)
    if not records or len(gen) < 425:
        check("file 25 read back", False, "%d bytes" % len(gen))
        return
    last = records[-1]
    check("the last record is the settings upload", struct.unpack("<H", last[6:8])[0] & 0x7FFF == GEN_SETTING_MODIFIED)
    # The settings image at its offsets: the user time offset and the format.
    offset = struct.unpack("<i", gen[421:425])[0]
    fmt = gen[70]
    check("a date format mm/dd/yy", fmt in (0, 1), "format %d" % fmt)

    # Main menu entry 6 (Diagnostics), then its second row (Event Log).
    wait(lambda: "icon-menu-window" in screen(b), timeout=20)
    for _ in range(6):
        tap(b, "right")
    tap(b, "right-soft")
    tap(b, "down")
    tap(b, "right-soft")
    menu = rows(screen(b))
    all_events = [texts for attrs, texts in menu if texts and texts[0] == "All Events"]
    check("All Events listed", len(all_events) == 1, screen(b))
    if all_events:
        check("All Events counts the records of file 27", all_events[0][1:] == [str(len(records))],
              "%s vs %d" % (all_events[0], len(records)))
    # Newer events would break the comparison: the menu took its counts now.
    tap(b, "right-soft")
    view = rows(screen(b))
    data_rows = [texts for attrs, texts in view if "disabled" not in attrs]
    stored = struct.unpack("<I", last[2:6])[0]
    check("the newest row", bool(data_rows) and data_rows[0] == [shown(stored, offset, fmt, False), "Gen setting modified"],
          "%s" % (data_rows[:1],))
    tap(b, "right")
    detail = [texts[0] if texts else "" for attrs, texts in rows(screen(b))]
    check("the detail's rows", len(detail) == 9, "%s" % detail)
    if len(detail) == 9:
        check("the detail's name", detail[2] == "Gen setting modified", detail[2])
        check("the detail's time", detail[4] == shown(stored, offset, fmt, True), detail[4])
        check("the detail's parameters", detail[6] == param_text(last[8:35]) and detail[8] == param_text(last[35:62]),
              "%s %s" % (detail[6], detail[8]))


def main():
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(sys.argv[1], sys.argv[2], root, "zpk-evlog-") as b:
        # Laid out first: the screen-model flag goes into ROOT/board.
        b.init()
        b.start("--screen-model")
        checks(b)
    return summary("event log viewer on the board")


if __name__ == "__main__":
    sys.exit(main())
