/*
 * Writes attribute files and, on the host, imitates the kernel's effects on them. Write asks
 * HostBefore whether the value may go in, writes the file, and lets HostAfter make or remove
 * directories once the write has succeeded, so a refused write changes nothing. StreamWritten
 * stands apart: it only logs beeper levels.
 */
#include "TSysfsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "TBoard.h"
#include "TSysClock.h"
#ifdef ZPK_HOST_BOARD
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string Trimmed(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == ' ' || t.back() == '\r')) t.pop_back();
    return t;
}

bool ReadHostLine(const std::string& path, std::string& line) {
    std::ifstream in(path);
    if (!in) return false;
    line.clear();
    std::getline(in, line);
    return true;
}

void HostFile(const fs::path& p, const char* content) { std::ofstream(p, std::ios::trunc) << content; }

// The host's stand-in for what the kernel does behind the attribute files.
// Returns false when the kernel would refuse the write.
bool HostBefore(const std::string& path, const std::string& text) {
    const fs::path p(path);
    const std::string name = p.filename().string();
    const std::string dir = p.parent_path().filename().string();
    const std::string value = Trimmed(text);
    // "pwm0" is a channel and gets the checks; "pwmchip0" is the controller that holds it and does
    // not.
    if (dir.rfind("pwm", 0) == 0 && dir.rfind("pwmchip", 0) != 0) {
        std::string other;
        if (name == "duty_cycle" && ReadHostLine((p.parent_path() / "period").string(), other)) {
            // A duty of 600 against a period of 500 is refused, so a caller raises the period
            // first, and lowers the duty first when going down. A new channel has period 0 and
            // takes no duty above 0 until its period is set.
            return std::strtoull(value.c_str(), nullptr, 10) <= std::strtoull(other.c_str(), nullptr, 10);
        }
        if (name == "period" && ReadHostLine((p.parent_path() / "duty_cycle").string(), other)) {
            return std::strtoull(value.c_str(), nullptr, 10) >= std::strtoull(other.c_str(), nullptr, 10);
        }
        if (name == "polarity" && ReadHostLine((p.parent_path() / "enable").string(), other)) {
            // While enabled, even writing the polarity already set is refused.
            return other != "1";
        }
    }
    return true;
}

void HostAfter(const std::string& path, const std::string& text) {
    const fs::path p(path);
    const std::string name = p.filename().string();
    if (name != "export" && name != "unexport") return;
    const std::string value = Trimmed(text);
    // Digits only: the value becomes part of a path that unexport removes with all it holds.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return;
    const bool gpio = p.parent_path().filename() == "gpio";
    // Writing 91 to gpio/export gives gpio/gpio91; writing 1 to pwmchip0/export gives
    // pwmchip0/pwm1.
    const fs::path node = p.parent_path() / ((gpio ? "gpio" : "pwm") + value);
    std::error_code ec;
    if (name == "unexport") {
        fs::remove_all(node, ec);
        return;
    }
    // A second export keeps the settings already there.
    if (fs::exists(node)) return;
    fs::create_directories(node, ec);
    if (gpio) {
        HostFile(node / "direction", "in\n");
        HostFile(node / "value", "0\n");
        HostFile(node / "edge", "none\n");
        HostFile(node / "active_low", "0\n");
    } else {
        HostFile(node / "enable", "0\n");
        HostFile(node / "polarity", "normal\n");
        HostFile(node / "period", "0\n");
        HostFile(node / "duty_cycle", "0\n");
    }
}

}  // namespace
#endif

bool TSysfsFile::Write(const std::string& unitPath, const std::string& text) {
    const std::string path = TBoard::Path(unitPath);
#ifdef ZPK_HOST_BOARD
    if (TBoard::IsHost() && !HostBefore(path, text)) {
        errno = EINVAL;
        return false;
    }
#endif
    // Without O_CREAT, so a line or channel that was not exported fails here.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    // The whole text goes in one call, since sysfs handles each write as a store of its own.
    const ssize_t n = write(fd, text.data(), text.size());
    close(fd);
    if (n != static_cast<ssize_t>(text.size())) return false;
#ifdef ZPK_HOST_BOARD
    if (TBoard::IsHost()) HostAfter(path, text);
#endif
    return true;
}

uint32_t TSysfsFile::ExportSettleMs(uint32_t unitMs) { return TBoard::IsHost() ? 0 : unitMs; }

void TSysfsFile::StreamWritten(const std::string& unitPath, const std::string& text) {
#ifdef ZPK_HOST_BOARD
    if (!TBoard::IsHost() || unitPath != kBeeperValue) return;
    std::ofstream(TBoard::StatePath("beeper.log"), std::ios::app)
        << TSysClock::NowMs() << " " << Trimmed(text) << "\n";
#else
    (void)unitPath;
    (void)text;
#endif
}
