#pragma once
#include <string>

// Attribute files of the kernel's sysfs (GPIO, PWM, industrial I/O). Paths
// are the unit's and are resolved through the board root. On the host the
// attributes are plain files; writing a number to an "export" file creates
// the line's or channel's directory as the kernel would, "unexport" removes
// it, and a PWM channel refuses what the kernel refuses (a duty cycle above
// the period, a polarity change while enabled).
class TSysfs {
public:
    // Replaces the attribute's content; false when it cannot be opened or
    // the write is refused. The file is never created.
    static bool Write(const std::string& unitPath, const std::string& text);
    // The attribute's first line without its line end; false when it cannot
    // be opened.
    static bool ReadLine(const std::string& unitPath, std::string& line);
    static bool Exists(const std::string& unitPath);
};
