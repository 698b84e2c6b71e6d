#!/usr/bin/python3
"""A logger's week on a powered board, by the board's stepped clock: a
program that logs the supply voltage each minute (uploaded by a master),
a data log filled to just under its reclaim threshold (laid into the ring
file and the info record while the program is off), then seven days from
a Saturday, each a logged minute and a step of 86401 s. Each step moves the
stage of the data log to the ring file (and the event log's); the first
move passes the threshold, so the space manager reclaims the oldest blocks.
At the end the trend graph's week view shows the week (its picture is kept
as log_week_graph.png).

usage: log_week_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import datetime
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
from boardcheck import Board, check, file_crc, screen, summary, wait  # noqa: E402
from event_log_board_check import tap  # noqa: E402
from meas_log_board_check import STAGE, logging_program, stage  # noqa: E402

EPOCH_2000 = 946684800
DAY = 86401
# The data log's homes: its ring file, and its stage and info blocks in SRAM.
RING = "media/zpk/log/Dlog.bin"
RING_SIZE = 0xEF0000
THRESHOLD = 0xEC0000
BLOCK = 4096
STAGE_LEN = 4096
INFO, SLOTS, SLOT = 0x3400, 64, 64
EVENT_STAGE, EVENT_STAGE_LEN = 0x4400, 4096
PORTS = 3
FILLER_CHANNEL = 5  # a channel the program does not log: the graph of 0 stays the week's
FILLER_SAMPLES = 338


def ts_record(time2k, samples):
    """A data-log record: its 12-byte time stamp, then the samples."""
    head = struct.pack("<HIH", 0xAAAA, time2k, len(samples)) + file_crc(samples)
    return head + file_crc(head)


def info_record(ring_start, used):
    rec = bytearray(SLOT)
    struct.pack_into("<II", rec, 0, 1, ring_start)
    for p in range(PORTS):
        struct.pack_into("<III", rec, 8 + 12 * p, 0, used, 0)
    rec[62:64] = file_crc(bytes(rec[:62]))
    return bytes(rec)


def info(b):
    """(ring start, bytes kept) of the data log's one valid info slot."""
    data = b.sram(INFO, SLOTS * SLOT)
    for s in range(SLOTS):
        rec = data[s * SLOT:(s + 1) * SLOT]
        first = struct.unpack("<I", rec[:4])[0]
        nxt = data[((s + 1) % SLOTS) * SLOT:((s + 1) % SLOTS) * SLOT + 4]
        if first not in (0, 0xFFFFFFFF) and rec[62:64] == file_crc(rec[:62]) and nxt == b"\xff" * 4:
            return struct.unpack("<I", rec[4:8])[0], struct.unpack("<I", rec[12:16])[0]
    return None, None


def logged(b, chan=0):
    """The times of the channel's samples that the ring keeps, oldest first
    (the kept records lie in one piece: the filled log never wraps)."""
    start, kept = info(b)
    with open(b.path(RING), "rb") as f:
        f.seek(start)
        data = f.read(kept)
    out = []
    pos = 0
    while pos + 12 <= len(data) and data[pos:pos + 2] == b"\xaa\xaa":
        ts, n = struct.unpack("<IH", data[pos + 2:pos + 8])
        minutes = 0
        for at in range(pos + 12, pos + 12 + n, 6):
            word = struct.unpack("<H", data[at:at + 2])[0]
            minutes += word & 0x3FF
            if (word >> 10) & 0xF == chan:
                out.append(ts + 60 * minutes)
        pos += 12 + n
    return out


def fill(b, now2k):
    """Records of a month ago from the start of the ring up to 14 bytes
    under the threshold (a record more passes it); the stage empty."""
    value = struct.pack("<f", 12.0)
    sample = struct.pack("<H", 0x4000 | FILLER_CHANNEL << 10) + value
    body = sample * FILLER_SAMPLES
    used = THRESHOLD - 14
    out = bytearray()
    t = now2k - 30 * 86400
    while len(out) < used:
        left = used - len(out)
        n = FILLER_SAMPLES if left >= 2 * (12 + len(body)) else (left - 12) // 6
        samples = body[:6 * n]
        out += ts_record(t, samples) + samples
        t += 60
    with open(b.path(RING), "r+b") as f:
        f.write(out)
        f.write(b"\xff" * (RING_SIZE - len(out)))
    with open(b.path("board/sram.bin"), "r+b") as f:
        f.seek(INFO)
        f.write(info_record(0, used) + b"\xff" * (SLOTS - 1) * SLOT)
        f.seek(STAGE)
        f.write(b"\xff" * STAGE_LEN)
    return used


def main_menu(b):
    return wait(lambda: "icon-menu-window" in screen(b), timeout=30)


def checks(b):
    # The first start lays out the logs; the program then logs channel 0.
    b.start("--screen-model")
    gen = logging_program(b)
    if gen is None:
        return
    shown_offset = struct.unpack("<i", gen[421:425])[0]  # the screens' time: the clock plus this
    check("the data log's ring is laid out", wait(lambda: os.path.getsize(b.path(RING)) == RING_SIZE))
    b.stop()

    # From a Saturday 00:10 as the screens show it, so that the seven days
    # are one week block (2000-01-01 was a Saturday).
    now = b.now()
    shown = int(now) + shown_offset
    saturday = shown - (shown - EPOCH_2000) % (7 * 86400) + 10 * 60 - shown_offset
    offset = int(b.read("board/clock_offset") or "0")
    b.write("board/clock_offset", "%d\n" % (offset + saturday - int(now)))
    used = fill(b, int(b.now()) - EPOCH_2000)
    b.start("--screen-model")
    check("the program starts on the full log", main_menu(b), screen(b))
    check("the filled log is taken as it was", info(b) == (0, used), "%s" % (info(b),))

    moves = 0
    for day in range(7):
        # A logged minute of the day, then the step to the next day.
        # One read of the stage per look: the program rewrites it meanwhile.
        staged = wait(lambda: (lambda s: s if s[1] > 0 else None)(stage(b)), timeout=30)
        if not staged:
            break
        staged_at = staged[0]
        event_stage = b.sram(EVENT_STAGE, EVENT_STAGE_LEN)
        if day == 6:
            break
        b.step(DAY)
        if not wait(lambda: (lambda t: t is not None and t >= staged_at + DAY - 60)(stage(b)[0]), timeout=30):
            break
        moves += 1
        if day == 0:
            start, kept = info(b)
            check("the first move passes the threshold: the oldest blocks are reclaimed",
                  start is not None and 2 * BLOCK <= start < 4 * BLOCK and kept < used, "%s" % (info(b),))
            with open(b.path(RING), "rb") as f:
                check("the reclaimed blocks are erased", f.read(2 * BLOCK) == b"\xff" * 2 * BLOCK)
            check("the event log's stage moves with the day",
                  event_stage != b"\xff" * EVENT_STAGE_LEN and
                  wait(lambda: b.sram(EVENT_STAGE, EVENT_STAGE_LEN) != event_stage, timeout=30))
    check("a stage move a day", moves == 6, "%d moves" % moves)
    start, kept = info(b)
    check("the log stays under its threshold", kept is not None and kept <= THRESHOLD, "%s" % (info(b),))

    # Review Data, Measurement Data, QM4820, the channel; Options, Zoom, Week.
    for _ in range(5):
        tap(b, "right")
    for _ in range(4):
        tap(b, "right-soft")
    check("the graph view", wait(lambda: "graph-view-window" in screen(b)), screen(b))
    for key in ("right-soft", "down", "right-soft", "up", "right-soft"):
        tap(b, key)
    check("the zoom is a week", '"Zoom:" "One Week"' in screen(b), screen(b))
    # Back to the graph, which keeps its place, and out: the channel opened
    # again shows the newest week.
    for key in ("left-soft", "left-soft"):
        tap(b, key)
    # The clock runs on: the week's samples between these two counts.
    before = len(logged(b)) + stage(b)[1] // 6
    tap(b, "right-soft")
    model = screen(b)
    points = next((int(line.split('"')[1].split()[0]) for line in model.splitlines()
                   if line.startswith("graph ")), 0)
    # Opened, the viewer has moved the stage: the ring holds every sample.
    # A day's view holds the last day's minutes only; the week's, each
    # minute logged since Saturday, a minute or more of each of its days.
    times = logged(b)
    days = {(t + shown_offset) // 86400 for t in times if t + shown_offset >= saturday + shown_offset - 600 - EPOCH_2000}
    check("each of the seven days logged", len(days) == 7, "%d days" % len(days))
    after = len(times) + stage(b)[1] // 6
    check("the week's samples are on the graph", "graph-view-window" in model and before <= points <= after,
          "%d points, %d to %d samples %s\n%s" % (points, before, after, [
              str(datetime.datetime(2000, 1, 1) + datetime.timedelta(seconds=t + shown_offset)) for t in times], model))
    pictures = os.environ.get("ZPK_PICTURES_DIR") or os.getcwd()
    os.makedirs(pictures, exist_ok=True)
    b.tool_run("fb", b.root, os.path.join(pictures, "log_week_graph.png"))


def main():
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with Board(sys.argv[1], sys.argv[2], root, "zpk-logweek-") as b:
        b.init()
        checks(b)
    return summary("a logger's week on the board")


if __name__ == "__main__":
    sys.exit(main())
