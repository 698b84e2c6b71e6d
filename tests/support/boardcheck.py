"""What the board checks share: their result lines, the Modbus CRC and
frames, waiting on a condition, and a board root with its running program
and an independent master's view of the instrument descriptor."""
import glob
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time

import serial

ADDRESS = 2  # the general settings' default slave address
failures = []
passes = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    (passes if ok else failures).append(what)


def summary(title):
    """Prints the count line and returns the exit status."""
    print("%s: %d checks passed, %d failed" % (title, len(passes), len(failures)))
    return 1 if failures else 0


def crc16(data):
    """CRC-16/MODBUS, written here from its definition rather than taken
    from the program under test."""
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def wire_crc(data):
    """The two CRC bytes as a frame carries them: low byte first."""
    c = crc16(data)
    return bytes([c & 0xFF, c >> 8])


def file_crc(data):
    """The two CRC bytes as the settings files store them: high byte first."""
    return struct.pack(">H", crc16(data))


def put_file_crc(image, at, data):
    image[at:at + 2] = file_crc(data)


def frame(*body):
    b = bytes(body)
    return b + wire_crc(b)


def frame_ok(reply):
    return len(reply) >= 4 and wire_crc(reply[:-2]) == reply[-2:]


def wait(cond, timeout=30.0, step=0.02):
    """Polls cond until it gives a true value or the time is up; returns
    its last value."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        v = cond()
        if v:
            return v
        time.sleep(step)
    return cond()


def transact(port, request, quiet=1.5):
    """Writes one request in one write; returns what came back until the
    line stayed quiet. No reply is given up after quiet seconds; a reply
    ends 0.15 s after a whole frame (its CRC right), or 0.5 s after its
    last byte otherwise, so a busy machine's late or split reply counts."""
    port.reset_input_buffer()
    port.write(request)
    port.flush()
    reply = b""
    deadline = time.monotonic() + 4.0
    last = time.monotonic()
    while time.monotonic() < deadline:
        chunk = port.read(512)
        if chunk:
            reply += chunk
            last = time.monotonic()
        elif reply and time.monotonic() - last > (0.15 if frame_ok(reply) else 0.5):
            break
        elif not reply and time.monotonic() - last > quiet:
            break
    return reply


# An exception reply of this slave: address, code | 0x80, exception code,
# six detail bytes, CRC.
EXCEPTION_REPLY_LENGTH = 11


def exchange(port, request, length, timeout=3.0):
    """The fast path for the USB device link, which takes a frame as the
    burst one write brings (no silent gap ends it): writes the request in
    one write and reads until the reply holds `length` bytes, or the
    exception reply's length once its code shows one, or timeout seconds
    passed. Returns what came; each read waits for bytes, none for time."""
    port.reset_input_buffer()
    port.write(request)
    port.flush()
    reply = b""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        want = EXCEPTION_REPLY_LENGTH if len(reply) >= 2 and reply[1] & 0x80 else length
        if len(reply) >= want:
            break
        reply += port.read(want - len(reply))
    return reply


class Board:
    """A board root laid out by the board tool, and the program it runs.
    A root not given is a temporary one, removed at the end."""

    def __init__(self, tool, program, root=None, prefix="zpk-check-"):
        self.tool = tool
        self.program = program
        self.keep = root is not None
        self.root = root or tempfile.mkdtemp(prefix=prefix)
        os.makedirs(self.root, exist_ok=True)
        self.run = None
        self.log_path = self.path("zpk-board.out")
        self.log = open(self.log_path, "w")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def path(self, rel):
        return os.path.join(self.root, rel)

    def read(self, rel):
        try:
            with open(self.path(rel)) as f:
                return f.read().strip()
        except OSError:
            return ""

    def write(self, rel, text):
        """Replaces the file whole, so the board never reads it half written
        (an empty preset is a sensor with its default readings). Under sys/
        the file is written in place, as a kernel's attribute file is: the
        board's edge watch follows that file itself."""
        path = self.path(rel)
        if rel.startswith("sys/"):
            with open(path, "w") as f:
                f.write(text)
            return
        with open(path + ".tmp", "w") as f:
            f.write(text)
        os.replace(path + ".tmp", path)

    def gpio(self, n):
        return self.read(f"sys/class/gpio/gpio{n}/value")

    def sram(self, offset, n):
        with open(self.path("board/sram.bin"), "rb") as f:
            f.seek(offset)
            return f.read(n)

    def tool_run(self, *args):
        return subprocess.run([self.tool] + list(args), check=False, stdout=subprocess.DEVNULL).returncode

    def init(self, rate=None):
        """Lays out the root; rate: the pace of the program's clocks
        (`zpk-board clock ROOT rate N`), by default ZPK_CLOCK_RATE or 1."""
        subprocess.run([self.tool, "init", self.root], check=True, stdout=subprocess.DEVNULL)
        rate = rate or int(os.environ.get("ZPK_CLOCK_RATE", "1"))
        if rate != 1:
            self.clock(rate)

    def pace(self):
        """For a root that `zpk-board run` lays out (no init): the pace
        ZPK_CLOCK_RATE asks for (RATE in the check's declaration)."""
        rate = int(os.environ.get("ZPK_CLOCK_RATE", "1"))
        if rate != 1:
            self.clock(rate)

    def clock(self, rate):
        """The program's clocks run rate times faster from its next start."""
        subprocess.run([self.tool, "clock", self.root, "rate", str(rate)], check=True, stdout=subprocess.DEVNULL)

    def step(self, seconds):
        """Moves the program's calendar clock seconds on, at once, also while
        it runs (`zpk-board clock ROOT step S`)."""
        subprocess.run([self.tool, "clock", self.root, "step", str(int(seconds))], check=True,
                       stdout=subprocess.DEVNULL)

    def now(self):
        """The program's calendar clock in seconds (as the unit's epoch
        counts them): this machine's at the board's pace plus its offset."""
        real = time.time() * 1000.0
        paced = real
        try:
            word, rate, at, base = self.read("board/clock").split()[:4]
            if word == "rate":
                paced = float(base) + (real - float(at)) * int(rate)
        except ValueError:
            pass
        try:
            offset = int(self.read("board/clock_offset") or "0")
        except ValueError:
            offset = 0
        return paced / 1000.0 + offset

    def rate(self):
        """The pace of the program's clocks (1: real time)."""
        words = self.read("board/clock").split()
        return int(words[1]) if len(words) >= 2 and words[0] == "rate" else 1

    def real(self, seconds):
        """This machine's seconds for the given seconds of the program's
        clocks, at the board's pace."""
        return seconds / self.rate()

    def start(self, *args):
        """Powers the board: `zpk-board run ROOT ARGS`."""
        # The last run's screen model would pass for the new program's screen
        # before that program reads the keypad: keys sent then are lost.
        # The last run's peer links name pseudo-terminals that are gone, or
        # that the machine has given to another program since: a peer waits
        # for this run's own.
        for stale in ["board/screen.txt"] + glob.glob(self.path("board/*.peer")):
            try:
                os.remove(self.path(stale))
            except OSError:
                pass
        self.run = subprocess.Popen([self.tool, "run", self.root] + list(args), stdout=self.log,
                                    stderr=subprocess.STDOUT, env=dict(os.environ, ZPK_PROGRAM=self.program))
        return self.run

    def running(self):
        return self.run is not None and self.run.poll() is None

    def stop(self):
        if self.running():
            self.run.send_signal(signal.SIGTERM)
            try:
                self.run.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.run.kill()
                self.run.wait()
        self.run = None

    def close(self):
        self.stop()
        self.log.close()
        if failures:
            with open(self.log_path) as f:
                print("board output:\n" + "".join(f.readlines()[-40:]))
        if not self.keep:
            if os.environ.get("KEEP_ROOT"):
                print("root", self.root)
            else:
                shutil.rmtree(self.root, ignore_errors=True)

    def settings_written(self):
        return os.path.exists(self.path("media/zpk/log/PgmSettings.bin"))

    def descriptor(self, address=ADDRESS, peer="ttyLP2.peer"):
        """The 124-byte instrument descriptor (function 100) read by an
        independent master on the slave port's peer, or None."""
        try:
            with serial.Serial(self.path("board/" + peer), 115200, timeout=0.2) as p:
                p.reset_input_buffer()
                p.write(frame(address, 100))
                p.flush()
                reply = b""
                deadline = time.monotonic() + 2.0
                while time.monotonic() < deadline and len(reply) < 128:
                    reply += p.read(256)
        except (serial.SerialException, OSError):
            return None
        if len(reply) >= 128 and reply[1] == 100 and frame_ok(reply[:128]):
            return reply[2:126]
        return None


# The screen model the program writes with --screen-model: one line per item
# ("title ...", "row tag=N ...", "icon ...", "spin ...").

def screen(b):
    return b.read("board/screen.txt")


def shows(b, text, timeout=10):
    return wait(lambda: text in screen(b), timeout=timeout)


def selected(b, kind):
    """The model line of the selected item of a kind ("row", "icon"), or ""."""
    return next((line for line in screen(b).splitlines() if line.startswith(kind + " ") and " selected" in line), "")


def selected_icon(b):
    return selected(b, "icon")


def selected_row(b):
    return selected(b, "row")


def to_icon(b, caption, tries=20):
    """Right on the main menu until the icon with the caption is selected. A
    first tap after a start can be lost, so a tap whose move does not show
    is given again, but only after long enough that a late one (a busy
    machine) has shown: a second tap landing late would move on past the
    icon, or into the screen opened from it."""
    for _ in range(tries):
        if '"%s"' % caption in selected_icon(b):
            return True
        before = selected_icon(b)
        b.tool_run("key", b.root, "tap", "right")
        if wait(lambda: selected_icon(b) != before, timeout=10):
            time.sleep(0.5)
    return '"%s"' % caption in selected_icon(b)
