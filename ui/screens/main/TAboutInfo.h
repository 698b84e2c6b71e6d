#pragma once
#include <string>

// The platform's texts of the About summary: the last line a command
// printed, and the values taken from it by their fixed positions. Every
// extraction is bounded: a position at or past the end of a line, or a
// marker the line lacks, gives nothing.
class TAboutInfo {
public:
    static constexpr unsigned kLineMax = 126;  // what one read takes of a line

    // The last line the command printed, without its line feed; empty when
    // it printed nothing or could not be started.
    static std::string LastLine(const std::string& command);
    // The same cut of a command's whole output.
    static std::string LastLineOf(const std::string& output);

    // The boot-loader line "ver=NAME VERSION (DATE ...)": 7 characters from
    // index 11, and the 11 after the first "(".
    static std::string BootVersion(const std::string& line);
    static std::string BootBuild(const std::string& line);
    // The first 6 characters of the kernel release.
    static std::string KernelRelease(const std::string& line);
    // "#1 PREEMPT Tue Aug 14 10:20:30 MDT 2018" gives "Aug 14 2018".
    static std::string KernelBuild(const std::string& line);

    // Up to n characters from pos; nothing from a position past the end.
    static std::string Part(const std::string& s, std::string::size_type pos, std::string::size_type n);
};
