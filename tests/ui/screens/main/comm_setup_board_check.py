"""Communication Setup on a powered board, keys through the board tool and
the screen followed in its text model; independent masters (pymodbus) on
the RS-485 peer:

- Hardware Setup, Communication, RS485, the address 2 -> 3: a master at 2
  gets no reply, at 3 one; register 9997 reads 3 and the stored general
  settings hold 3 at offset 68;
- the baud rate 115200 -> 9600: offset 41 holds 80 25 00 00, tcgetattr on
  the program's port reads 9600 and a master at 9600 is answered."""
import os
import sys
import termios

from pymodbus.client import ModbusSerialClient

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "logging", "comms"))
from boardcheck import Board, check, summary, wait  # noqa: E402
import modbus_links_check as mb  # noqa: E402
from lock_board_check import down_to, row_selected, screen, shows, tap, to_icon  # noqa: E402

PEER = "board/ttyLP2.peer"
SETTINGS = "media/zpk/log/GenSettingsPri.bin"


def register_9997(path, address, baud):
    """Register 9997 read by a master at that address and speed, or None."""
    client = ModbusSerialClient(port=path, baudrate=baud, timeout=1.0, retries=0)
    if not client.connect():
        return None
    try:
        rr = client.read_holding_registers(9997, 1, slave=address)
        return None if rr.isError() else rr.registers[0]
    except Exception:  # noqa: BLE001  no reply is what some checks want
        return None
    finally:
        client.close()


def stored(b, offset, n):
    try:
        with open(b.path(SETTINGS), "rb") as f:
            return f.read()[offset:offset + n]
    except OSError:
        return b""


def main():
    with Board(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, "zpk-comm-") as b:
        b.pace()
        b.start("--screen-model")
        path = b.path(PEER)
        check("the slave link answers", mb.wait_ready(path))
        check("the main menu", shows(b, "screen icon-menu-window", timeout=30), screen(b))
        check("Hardware Setup's icon", to_icon(b, 3), screen(b))
        tap(b, "right-soft")
        check("Hardware Setup", shows(b, 'title "Hardware Setup"'), screen(b))
        check("to Communication", down_to(b, 913), screen(b))
        tap(b, "right-soft")
        check("Communication Setup", shows(b, 'title "Communication Setup"'), screen(b))
        tap(b, "right-soft")
        check("Local Settings, the address selected", shows(b, 'title "Local Settings"') and row_selected(b, 84),
              screen(b))
        tap(b, "right-soft")
        check("the address editor", shows(b, 'title "Modbus Address"'), screen(b))
        tap(b, "up")
        tap(b, "right-soft")
        check("the list shows 3", shows(b, '"Modbus Address:" "3"'), screen(b))

        check("a master at 3 is answered with 3", wait(lambda: register_9997(path, 3, 115200) == 3, 10))
        check("a master at 2 gets no reply", register_9997(path, 2, 115200) is None)
        check("offset 68 holds 3", wait(lambda: stored(b, 68, 1) == bytes([3]), 40), stored(b, 68, 1).hex())

        tap(b, "down")
        tap(b, "right-soft")
        check("the baud rate list", shows(b, 'title "Baud Rate"'), screen(b))
        for _ in range(4):
            tap(b, "up")
        tap(b, "right-soft")
        check("the list shows 9600", shows(b, '"Baud Rate:" "9600"'), screen(b))
        check("offset 41 holds 80 25 00 00", wait(lambda: stored(b, 41, 4) == bytes([0x80, 0x25, 0, 0]), 40),
              stored(b, 41, 4).hex())

        def port_speed():
            try:
                fd = os.open(b.path("dev/ttyLP2"), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
            except OSError:
                return None
            try:
                attrs = termios.tcgetattr(fd)
                return attrs[4], attrs[5]
            finally:
                os.close(fd)
        check("tcgetattr on the program's port reads 9600",
              wait(lambda: port_speed() == (termios.B9600, termios.B9600), 10), repr(port_speed()))
        check("a master at 9600 is answered", wait(lambda: register_9997(path, 3, 9600) == 3, 10))
    return summary("communication setup")


if __name__ == "__main__":
    sys.exit(main())
