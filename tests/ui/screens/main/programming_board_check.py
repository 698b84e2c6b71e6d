#!/usr/bin/python3
"""The programming screens on a powered board, driven by the board tool's
keys and checked from outside by a Modbus master (pymodbus) on the RS-485
peer: adding the logger's supply-voltage channel ("No" leaves file 23 as it
was, "Yes" stores the channel with a new program id and event 69), then a
Low alarm on it, stored when Programming closes, and its deletion, stored at
once, after which the alarm log holds no record.

usage: programming_board_check.py ZPK_BOARD ZPK [ROOT]
"""
import os
import struct
import subprocess
import sys
import time

from pymodbus.client import ModbusSerialClient
from pymodbus.file_message import FileRecord, ReadFileRecordRequest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
from boardcheck import ADDRESS, Board, check, summary, wait  # noqa: E402

LCD_BYTES = 240 * 320 * 2
TITLE_BYTES = 240 * 25 * 2  # the title bar's clock changes by itself
HEADER = 14

# The key presses of the journeys (the harness test prints the same).
G1_TO_QUESTION = ["right-soft"] * 5 + ["left-soft"] * 3
G4_ADD_ALARM = ("right-soft down right-soft right-soft right-soft right-soft down right-soft "
                "up right up right up up up up up right-soft right right right up up up up up "
                "right-soft right-soft left-soft left-soft left-soft").split()
G5_DELETE = "right-soft down right-soft right-soft down right-soft up right-soft right-soft".split()


class ProgrammingBoard(Board):
    def lcd(self):
        try:
            with open(self.path("board/lcd.fb"), "rb") as f:
                data = f.read(LCD_BYTES)
        except OSError:
            return b""
        return data if len(data) == LCD_BYTES else b""

    @staticmethod
    def drawn(d):
        # The prompt bar's colour at (5, 300) once a screen is drawn whole.
        return bool(d) and struct.unpack_from("<H", d, (300 * 240 + 5) * 2)[0] == 0x1988

    def ready(self):
        return self.drawn(self.lcd())

    def settled(self, before):
        """The screen below the title bar differs from before, is drawn
        whole and stays so over the next read."""
        d = self.lcd()[TITLE_BYTES:]
        if not d or d == before or not self.drawn(self.lcd()):
            return False
        time.sleep(0.15)
        return self.lcd()[TITLE_BYTES:] == d

    def tap(self, key):
        """One key; done when the screen changed and settled."""
        before = self.lcd()[TITLE_BYTES:]
        subprocess.run([self.tool, "key", self.root, "tap", key], check=True, stdout=subprocess.DEVNULL)
        return wait(lambda: self.settled(before), 10.0)

    def taps(self, keys):
        for k in keys:
            if not self.tap(k):
                check("key %s changed the screen" % k, False)
                return False
        return True


class Master:
    def __init__(self, path):
        self.client = ModbusSerialClient(port=path, baudrate=115200, timeout=1.5, retries=2)
        self.client.connect()

    def close(self):
        self.client.close()

    def read_file(self, number, chunk=120):
        """Open for read, the size, the records by function 20, close: the bytes or None."""
        c = self.client
        c.write_register(9928, number, slave=ADDRESS)
        c.write_register(9925, 1, slave=ADDRESS)
        rr = c.read_holding_registers(9925, 3, slave=ADDRESS)
        regs = getattr(rr, "registers", None)
        if not regs or regs[0] != 3:
            c.write_register(9925, 0, slave=ADDRESS)
            return None
        size = regs[1] | regs[2] << 16
        words = (size + 1) // 2
        data = b""
        for w in range(0, words, chunk):
            n = min(chunk, words - w)
            rr = c.execute(ReadFileRecordRequest(records=[FileRecord(file_number=number, record_number=w,
                                                                     record_length=n)], slave=ADDRESS))
            recs = getattr(rr, "records", None)
            if not recs:
                c.write_register(9925, 0, slave=ADDRESS)
                return None
            data += bytes(recs[0].record_data)
        c.write_register(9925, 0, slave=ADDRESS)
        return data[:size]


def event_ids(log):
    """The ids of the event records of a file-27 download."""
    body = log[HEADER:] if log else b""
    return [struct.unpack_from("<H", body, i + 6)[0] for i in range(0, len(body) - 63, 64)]


def alarm_records(log):
    """The 16-byte records of a file-32 download: after the header, the
    name count and table size, and the name table."""
    if not log or len(log) < HEADER + 4:
        return None
    names = struct.unpack_from("<H", log, HEADER + 2)[0]
    body = log[HEADER + 4 + names:]
    return [body[i:i + 16] for i in range(0, len(body) - 15, 16)]


def main():
    tool, program = sys.argv[1], sys.argv[2]
    root = sys.argv[3] if len(sys.argv) > 3 else None
    with ProgrammingBoard(tool, program, root, prefix="zpk-programming-") as board:
        board.init()
        board.start()
        check("the main menu is shown", wait(board.ready, 60.0))
        check("the slave answers", wait(board.descriptor, 30.0, 0.5) is not None)
        m = Master(board.path("board/ttyLP2.peer"))
        before = m.read_file(23)
        check("file 23 reads whole", before is not None and len(before) == HEADER + 3072,
              "%s bytes" % (len(before) if before else None))

        # G1 with "No": the question, then file 23 as it was.
        board.taps(G1_TO_QUESTION)
        board.taps(["left-soft"])
        after_no = m.read_file(23)
        check("No leaves file 23 byte-identical", after_no == before)

        # G1 with "Yes".
        board.taps(G1_TO_QUESTION)
        board.taps(["right-soft"])
        stored = wait(lambda: (lambda d: d if d and d[HEADER + 27] == 0 else None)(m.read_file(23)), 10.0, 0.5)
        check("Yes stores the supply-voltage channel at image offsets 27-31",
              stored is not None and list(stored[HEADER + 27:HEADER + 32]) == [0, 3, 0, 15, 15],
              repr(list(stored[HEADER + 27:HEADER + 32])) if stored else "no file")
        check("a new program id at 3070", stored is not None and stored[HEADER + 3070:HEADER + 3072] !=
              before[HEADER + 3070:HEADER + 3072])
        events = wait(lambda: 69 in event_ids(m.read_file(27) or b"") and event_ids(m.read_file(27)), 10.0, 0.5)
        check("event 69 in file 27", bool(events) and 69 in events, repr(events))

        # G4: a Low alarm, 11.5 V, deadband 0.5 V, Log Only, stored when Programming closes.
        board.taps(G4_ADD_ALARM)
        want = bytes([0, 1]) + struct.pack("<ffHI", 11.5, 0.5, 1, 0)
        got = wait(lambda: (lambda d: d if d and d[HEADER + 107:HEADER + 123] == want else None)(m.read_file(23)),
                   10.0, 0.5)
        check("the alarm at image offsets 107-122", got is not None,
              (m.read_file(23) or b"")[HEADER + 107:HEADER + 123].hex(" "))

        # G5: Delete and Yes free the slot before Programming is left; the
        # alarm log is erased.
        board.taps(G5_DELETE)
        freed = wait(lambda: (lambda d: d is not None and d[HEADER + 107] == 255)(m.read_file(23)), 10.0, 0.5)
        check("offset 107 = 255 while Programming is open", freed)
        empty = wait(lambda: alarm_records(m.read_file(32)) == [], 30.0, 0.5)
        check("file 32 holds no alarm record after the erase", empty, repr(alarm_records(m.read_file(32))))
        m.close()
    return summary("programming board check")


if __name__ == "__main__":
    sys.exit(main())
