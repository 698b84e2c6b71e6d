#pragma once
#include <cstdint>
#include <string>

// The seam for writes to the kernel's sysfs attribute files (GPIO, PWM,
// industrial I/O). On the unit a write goes to the kernel. On the host the
// attributes are plain files under the board root, and this stands in for
// the kernel behind them: writing a number to an "export" file creates the
// line's or channel's directory, "unexport" removes it, and a PWM channel
// refuses what the kernel refuses (a duty cycle above the period, a polarity
// change while enabled).
class TSysfsFile {
public:
    // Replaces the attribute's content; false (errno set) when it cannot be
    // opened or the write is refused. The file is never created.
    static bool Write(const std::string& unitPath, const std::string& text);
    // A write made through a kept-open value stream. On the host the
    // beeper's line is logged with the board clock's milliseconds in
    // ROOT/board/beeper.log, one "MS LEVEL" line per write.
    static void StreamWritten(const std::string& unitPath, const std::string& text);
    // How long a GPIO line's export or unexport settles before its files
    // are used. On the unit the kernel's udev rules give the new files their
    // owner some time after the write: unitMs, as the driver asks. On the
    // host the write itself made the files, so nothing is left to wait for
    // and a test process or a board run starts at once.
    static uint32_t ExportSettleMs(uint32_t unitMs);
    static constexpr const char* kBeeperValue = "/sys/class/gpio/gpio91/value";
};
