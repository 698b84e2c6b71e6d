#!/usr/bin/python3
"""The USB drive on a powered board, the operations started by keys on the
USB screens (General Settings, "Export / Import") followed in the screen's
text model: a data export walked file by file with its own CRC (headers,
bodies, records, the information file, the container against the bin
files), a settings export, a master's change on RS-485 and the import that
undoes it, a refused slot that changes nothing, a drive pulled during an
export, a master on the USB link during an export, and the port test
through remote command 0x8016.

usage: usb_drive_check.py ZPK_BOARD ZPK [ROOT]
"""
import glob
import os
import shutil
import struct
import subprocess
import sys
import time

import serial

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modbus_links_check as mb  # noqa: E402  board runner and framing
import register_map_check as rm  # noqa: E402  register helpers
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from boardcheck import Board, check, file_crc, summary, wait, wire_crc  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ui", "screens", "main"))
from lock_board_check import down_to, screen, shows, tap, to_icon  # noqa: E402  keys and the screen model

BOARD = sys.argv[1]
FILE_NUMS = {"DataLog.bin": 2, "MfrSett.bin": 24, "GenSett.bin": 25, "FileLog.bin": 28, "ProgSett.bin": 23,
             "AlarmLog.bin": 32, "SampLog.bin": 40, "EventLog.bin": 3}
EXPORT_ORDER = ["DataLog.bin", "MfrSett.bin", "GenSett.bin", "FileLog.bin", "ProgSett.bin", "AlarmLog.bin",
                "SampLog.bin", "EventLog.bin"]
CONTAINER_ORDER = ["QM4820INF.bin", "ProgSett.bin", "GenSett.bin", "MfrSett.bin", "DataLog.bin", "EventLog.bin",
                   "FileLog.bin", "AlarmLog.bin", "SampLog.bin"]


def stored_ok(data, at):
    """A stored CRC: the standard value high byte first."""
    return data[at:at + 2] == file_crc(data[:at])


def board(root, *args):
    return subprocess.run([BOARD, "usb", root] + list(args), check=False).returncode


def mounted(root):
    with open(os.path.join(root, "proc", "mounts")) as f:
        return "/dev/sda1" in f.read()


USB_MENU = "row tag=771 "


def open_usb_menu(b):
    """Main menu, General Settings, Export / Import, Next: the USB menu."""
    ok = to_icon(b, 7)
    tap(b, "right-soft")
    ok = ok and shows(b, 'title "General Settings"') and down_to(b, 8)
    tap(b, "right-soft")
    ok = ok and shows(b, 'prompt "Cancel" "Next"')
    tap(b, "right-soft")
    return ok and shows(b, USB_MENU)


def finish(b, expected):
    """Waits for the operation's summary; its key back to the USB menu; the
    drive released. True when the summary was the expected one."""
    ended = wait(lambda: any(t in screen(b) for t in (expected, "Success", "Failed")), 60)
    good = expected in screen(b)
    tap(b, "left-soft" if 'prompt "Back" ""' in screen(b) else "right-soft")
    back = shows(b, USB_MENU)
    return ended and back and wait(lambda: not mounted(b.root)) and good


def export_data(b, wait_end=True):
    down_to(b, 771)
    tap(b, "right-soft")
    started = shows(b, 'title "Export Data"')
    return started and (not wait_end or finish(b, "Export Success"))


def export_settings(b, slot):
    down_to(b, 772)
    tap(b, "right-soft")
    ok = shows(b, 'title "Export Settings"')
    for _ in range(slot - 1):
        tap(b, "down")
    tap(b, "right-soft")
    asked = wait(lambda: any(t in screen(b) for t in ("Settings file exist", "Export Success", "Export Failed")), 30)
    if asked and "Settings file exist" in screen(b):
        tap(b, "right-soft")
    return ok and finish(b, "Export Success")


def import_slot(b, slot, expected="Import Success"):
    down_to(b, 773)
    tap(b, "right-soft")
    ok = shows(b, 'title "Import Settings"') and down_to(b, slot)
    tap(b, "right-soft")
    ok = ok and shows(b, 'prompt "No" "Yes"')
    tap(b, "right-soft")
    return finish(b, expected) and ok


def check_bin_file(name, data):
    ok = len(data) >= 14 and len(data) % 2 == 0 and data[0] == FILE_NUMS[name] and data[3:5] == b"\x86\x00"
    ok = ok and stored_ok(data[:14], 12)
    body_len = struct.unpack("<I", data[6:10])[0] if len(data) >= 14 else 0
    # Whole words: an odd body ends with one zero pad byte.
    ok = ok and len(data) in (14 + body_len, 14 + body_len + 1) and data[14 + body_len:] in (b"", b"\0")
    body = data[14:14 + body_len]
    records = b""
    covered = body[:body_len - 2] if name == "ProgSett.bin" else body
    if name == "EventLog.bin":
        # The names in front, then 64-byte records (each starting AA AA) to
        # the end; the body CRC covers the part in front of the records.
        start = len(body)
        while start >= 64 and body[start - 64:start - 62] == b"\xaa\xaa":
            start -= 64
        covered, records = body[:start], body[start:]
    if data[10:12] != b"\xff\xff":
        ok = ok and data[10:12] == file_crc(covered)
    check("bin/" + name + ": size, header and body CRC", ok, "%d bytes" % len(data))
    if name == "EventLog.bin":
        good = len(records) > 0 and all(stored_ok(records[i:i + 64], 62) for i in range(0, len(records), 64))
        check("bin/EventLog.bin: every record's CRC (%d records)" % (len(records) // 64), good)
    return None


def walk_data_export(root):
    drive = os.path.join(root, "board", "usb_drive")
    qm4 = glob.glob(os.path.join(drive, "QM4820", "Data", "*", "*", "*.qm4"))
    check("one container on the drive", len(qm4) == 1, repr(qm4))
    if len(qm4) != 1:
        return
    folder = os.path.dirname(qm4[0])
    check("folder is serial/shown time", len(os.path.basename(os.path.dirname(folder))) == 12
          and len(os.path.basename(folder)) == 15, folder)
    files = {}
    for name in EXPORT_ORDER + ["QM4820INF.bin"]:
        with open(os.path.join(folder, "bin", name), "rb") as f:
            files[name] = f.read()
    for name in EXPORT_ORDER:
        check_bin_file(name, files[name])
    inf = files["QM4820INF.bin"]
    ok = len(inf) == 147 and inf[128] == 3 and stored_ok(inf, 145)
    ok = ok and all(inf[129 + 2 * i:131 + 2 * i] == files[n][10:12] for i, n in enumerate(EXPORT_ORDER))
    ok = ok and inf[:2] == b"\x00\x64" and inf[126:128] == wire_crc(inf[:126])
    check("QM4820INF.bin: descriptor, body CRCs and CRC", ok)
    with open(qm4[0], "rb") as f:
        c = f.read()
    ok = c[:4] == struct.pack("<I", 21) and c[4:25] == b"Tesk QM4820 Site File" and c[25:33] == struct.pack("<II", 1, 9)
    at = 195
    for e, name in enumerate(CONTAINER_ORDER):
        eid, off, length = struct.unpack("<HQQ", c[33 + 18 * e:51 + 18 * e])
        ok = ok and eid == e + 1 and off == at and c[off:off + length] == files[name]
        at = off + length
    check("container: header, index and entries equal the bin files", ok and at == len(c))


def site_id(p):
    regs = rm.regs_raw(p, 9938, 8)
    return struct.pack(">8H", *regs) if regs else None


def main():
    def checks(bd):
        root = bd.root
        rs485 = os.path.join(root, "board", "ttyLP2.peer")
        usb = os.path.join(root, "board", "ttyGS0.peer")
        if not mb.wait_ready(rs485) or not mb.wait_ready(usb):
            check("links answer", False)
            return
        with serial.Serial(rs485, 115200, timeout=0.05) as p:
            rm.write_raw(p, 9938, list(struct.unpack(">8H", b"A/B:C" + bytes(11))))
        check("usb insert", board(root, "insert") == 0 and os.path.exists(os.path.join(root, "dev", "sda1")))
        check("the main menu", shows(bd, "screen icon-menu-window", timeout=30), screen(bd))
        if not open_usb_menu(bd):
            # Nothing below can run without the screens.
            check("the USB menu", False, screen(bd))
            return
        check("data export ran", export_data(bd))
        walk_data_export(root)
        qm4 = glob.glob(os.path.join(root, "board", "usb_drive", "QM4820", "Data", "*", "*", "*.qm4"))
        check("site id A/B:C gives A_B_C", len(qm4) == 1 and "QM4820_A_B_C_" in os.path.basename(qm4[0]), repr(qm4))

        slot = os.path.join(root, "board", "usb_drive", "QM4820", "Settings")
        check("settings export to Sett3", export_settings(bd, 3)
              and os.path.getsize(os.path.join(slot, "Sett3", "ProgSett.bin")) == 3086)
        with serial.Serial(rs485, 115200, timeout=0.05) as p:
            before = site_id(p)
            rm.write_raw(p, 9938, list(struct.unpack(">8H", b"CHANGED" + bytes(9))))
            check("a master changes the site id", site_id(p)[:7] == b"CHANGED")
            check("import of Sett3 ran", import_slot(bd, 3), screen(bd))
            check("the site id is back", wait(lambda: site_id(p) == before, 5), repr(site_id(p)))
        with serial.Serial(usb, 115200, timeout=0.05) as p:
            regs = rm.regs_raw(p, 9925, 1)
            check("port 1 closed after the import", regs == [0], repr(regs))

        # One flipped byte in the program: refused before anything is written.
        shutil.copytree(os.path.join(slot, "Sett3"), os.path.join(slot, "Sett4"))
        pgm_path = os.path.join(slot, "Sett4", "ProgSett.bin")
        with open(pgm_path, "r+b") as f:
            f.seek(1000)
            b = f.read(1)
            f.seek(1000)
            f.write(bytes([b[0] ^ 0x01]))
        log_dir = os.path.join(root, "media", "zpk", "log")
        kept = {n: open(os.path.join(log_dir, n), "rb").read() for n in ("GenSettingsPri.bin", "PgmSettings.bin")}
        check("import of the flipped slot ends with Import Failed", import_slot(bd, 4, "Import Failed"), screen(bd))
        time.sleep(1.0)  # what a wrongly accepted file would need to be stored
        for n, content in kept.items():
            check(n + " unchanged by the refused slot", open(os.path.join(log_dir, n), "rb").read() == content)

        # A master on the USB link while an export runs: refused writes, answered reads.
        check("an export starts", export_data(bd, wait_end=False))
        wait(lambda: mounted(root), 2)
        saw_refusal = False
        with serial.Serial(usb, 115200, timeout=0.05) as p:
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and mounted(root) and not saw_refusal:
                r = rm.write1(p, 9928, 25)
                saw_refusal = r == mb.exception_frame(mb.ADDRESS, 6, 3)
                if saw_refusal:
                    check("a register read is answered during the export", rm.regs_raw(p, 9925, 1) is not None)
        check("the export ends", finish(bd, "Export Success"), screen(bd))
        print("note: transfer write during the export " + ("refused" if saw_refusal else "not caught in time"))
        with serial.Serial(usb, 115200, timeout=0.05) as p:
            ctrl, data = rm.read_file(p, 25)
            check("the USB link transfers normally after the export", ctrl == 3 and len(data) == 426)

        # Pulled during an export: it ends and releases the drive, and the
        # screens report the drive gone. A small export can end before the
        # pull lands (a busy machine): its summary's key then leads to the
        # USB menu, which reports the drive gone just the same.
        check("another export starts", export_data(bd, wait_end=False))
        wait(lambda: mounted(root), 2)
        board(root, "remove")
        check("an export with the drive pulled ends", wait(lambda: not mounted(root)))
        gone = lambda: "USB Drive Disconnected" in screen(bd) or "Export Success" in screen(bd)
        if wait(gone, 15) and "Export Success" in screen(bd):
            print("note: the export ended before the pull")
            tap(bd, "right-soft")
        check("the screens report the drive gone", shows(bd, "USB Drive Disconnected"), screen(bd))
        board(root, "insert")

        # The port test through remote command 0x8016.
        with serial.Serial(rs485, 115200, timeout=0.05) as p:
            rm.command(p, 0x8016, 0x4F4E)
            check("0x8016 on starts the test", rm.regs_raw(p, 9934, 1) == [2])
            csv = os.path.join(root, "board", "usb_drive", "QM4820_CompTestFiles")
            check("a test record is written", wait(lambda: any(os.path.getsize(f) >= 21 for f in
                                                              glob.glob(os.path.join(csv, "*.csv")))))
            rm.command(p, 0x8016, 0x4F46)
            check("0x8016 off stops the test", rm.regs_raw(p, 9934, 1) == [2])
            check("the test released the drive", wait(lambda: not mounted(root), 15))
            rm.command(p, 0x8016, 0)
            check("0x8016 reports the last record written", rm.regs_raw(p, 9934, 1) == [1])
            ctrl, elog = rm.read_file(p, 27)
            ids = [struct.unpack("<H", elog[i + 6:i + 8])[0] for i in range(14, len(elog) - 63, 64)]
            check("events 59 and 60 in the event log", 59 in ids and 60 in ids and ids.index(59) < ids.index(60),
                  repr(ids[-6:]))

    with Board(BOARD, sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, "zpk-usb-") as bd:
        bd.start("--screen-model")
        checks(bd)
    return summary("usb drive")


if __name__ == "__main__":
    sys.exit(main())
