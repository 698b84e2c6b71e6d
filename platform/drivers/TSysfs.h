#pragma once
#include <string>

// Attribute files of the kernel's sysfs (GPIO, PWM, industrial I/O). Paths
// are the unit's and are resolved through the board root; writes go through
// the board's sysfs seam, which on the host stands in for the kernel.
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
