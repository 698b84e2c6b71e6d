#include "TAboutInfo.h"

#include "TShell.h"

std::string TAboutInfo::Part(const std::string& s, std::string::size_type pos, std::string::size_type n) {
    if (pos == std::string::npos || pos >= s.size()) return std::string();
    return s.substr(pos, n);
}

std::string TAboutInfo::LastLineOf(const std::string& output) {
    // Read as line reads of at most kLineMax characters each: a longer line
    // comes in pieces and the last piece is what stays.
    std::string last;
    std::string::size_type pos = 0;
    while (pos < output.size()) {
        const std::string::size_type nl = output.find('\n', pos);
        std::string::size_type end = nl == std::string::npos ? output.size() : nl + 1;
        if (end - pos > kLineMax) end = pos + kLineMax;
        last = output.substr(pos, end - pos);
        pos = end;
    }
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
    return last;
}

std::string TAboutInfo::LastLine(const std::string& command) {
    std::string output;
    if (!TShell::ReadOutput(command, output)) return std::string();
    return LastLineOf(output);
}

std::string TAboutInfo::BootVersion(const std::string& line) { return Part(line, 11, 7); }

std::string TAboutInfo::BootBuild(const std::string& line) {
    const std::string::size_type open = line.find('(');
    return open == std::string::npos ? std::string() : Part(line, open + 1, 11);
}

std::string TAboutInfo::KernelRelease(const std::string& line) { return Part(line, 0, 6); }

std::string TAboutInfo::KernelBuild(const std::string& line) {
    const std::string::size_type marker = line.find("PREEMPT");
    if (marker == std::string::npos) return std::string();
    // Past the marker, a blank and the weekday: the month and its blank.
    std::string::size_type p = marker + 12;
    std::string date = Part(line, p, 4);
    p += 4;
    // The day, as wide as the number before the first blank ("#1 ": 2).
    const std::string::size_type blank = line.find(' ');
    if (blank != std::string::npos) date += Part(line, p, blank);
    date += ' ';
    std::string::size_type zone = line.find("MDT");
    if (zone == std::string::npos) zone = line.find("MST");
    if (zone != std::string::npos) date += Part(line, zone + 4, 4);
    return date;
}
