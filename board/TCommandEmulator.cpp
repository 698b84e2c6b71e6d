#include "TCommandEmulator.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "TBoard.h"
#include "TSysClock.h"

namespace fs = std::filesystem;

namespace {

std::mutex& EmulatorLock() {
    static std::mutex m;
    return m;
}

// Partition devices of the MMC disk and where their content lives.
std::string PartitionDir(const std::string& device) {
    if (device == "/dev/mmcblk0p1") return "/media/zpk/log";
    if (device == "/dev/mmcblk0p2") return "/media/zpk/update";
    return std::string();
}

std::string MountsFile() { return TBoard::Path("/proc/mounts"); }

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& l : lines) out << l << "\n";
}

// As the unit's redundant environment does: a kill at any point leaves the
// old content or the new, never an empty or torn file.
void ReplaceLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    const std::string fresh = path + ".new";
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    if (close(fd) != 0 || !ok || rename(fresh.c_str(), path.c_str()) != 0) unlink(fresh.c_str());
}

bool IsMounted(const std::string& target) {
    for (const auto& l : ReadLines(MountsFile())) {
        std::istringstream ls(l);
        std::string dev, mnt;
        ls >> dev >> mnt;
        if (mnt == target || dev == target) return true;
    }
    return false;
}

std::string StripSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

std::vector<std::string> TCommandEmulator::Split(const std::string& command) {
    std::vector<std::string> words;
    std::string cur;
    bool inWord = false, quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(cur);
    return words;
}

void TCommandEmulator::Log(const std::string& command) {
    // What this process last wrote at the end of the log. A command that
    // comes again right after itself is logged in full kInFull times; after
    // that (the flush after every RS-485 reply) each repeat only rewrites
    // one count line below them, so a long run does not fill the disk. The
    // count is on disk at every step, whatever ends the run.
    constexpr unsigned long kInFull = 10;
    static std::mutex lock;
    static std::string lastPath, lastCommand;
    static off_t countAt = -1, end = -1;
    static unsigned long repeats = 0;

    std::lock_guard<std::mutex> hold(lock);
    const std::string path = TBoard::StatePath("commands.log");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    flock(fd, LOCK_EX);  // another process of the board may log as well
    struct stat st;
    const bool atEnd = fstat(fd, &st) == 0 && st.st_size == end;
    const bool again = atEnd && path == lastPath && command == lastCommand;
    if (again && repeats + 1 >= kInFull) {
        ++repeats;
        const unsigned long more = repeats + 1 - kInFull;
        const std::string line = "(repeated " + std::to_string(more) + (more == 1 ? " more time)\n" : " more times)\n");
        if (pwrite(fd, line.data(), line.size(), countAt) == static_cast<ssize_t>(line.size())) {
            end = countAt + static_cast<off_t>(line.size());
        }
    } else {
        const std::string line = command + "\n";
        const off_t at = lseek(fd, 0, SEEK_END);
        if (at >= 0 && pwrite(fd, line.data(), line.size(), at) == static_cast<ssize_t>(line.size())) {
            repeats = again ? repeats + 1 : 0;
            lastPath = path;
            lastCommand = command;
            countAt = end = at + static_cast<off_t>(line.size());
        } else {
            end = -1;
        }
    }
    flock(fd, LOCK_UN);
    close(fd);
}

std::map<std::string, std::string> TCommandEmulator::ReadEnv() {
    std::map<std::string, std::string> env;
    for (const auto& l : ReadLines(TBoard::StatePath("fw_env"))) {
        const auto eq = l.find('=');
        if (eq != std::string::npos) env[l.substr(0, eq)] = l.substr(eq + 1);
    }
    return env;
}

void TCommandEmulator::WriteEnv(const std::map<std::string, std::string>& env) {
    std::vector<std::string> lines;
    for (const auto& kv : env) lines.push_back(kv.first + "=" + kv.second);
    ReplaceLines(TBoard::StatePath("fw_env"), lines);
}

// Logged only, as the "sync" command is. The unit's flush waits for what the
// program itself wrote; the root's file system here is this machine's disk,
// whose flush waits for every other writer on it (a build, a parallel
// suite): seconds in which the RS-485 slave, which flushes after each
// reply, serves no request. The page cache shows the program's files to
// every reader here and keeps them past the program's end, which is all a
// power cut is on this board.
void TCommandEmulator::Sync() { Log("sync"); }

int TCommandEmulator::Mount(const std::vector<std::string>& w) {
    // mount DEVICE DIR | mount -t TYPE SOURCE DIR
    std::string type = "ext4", device, target;
    size_t i = 1;
    if (w.size() > 2 && w[1] == "-t") {
        type = w[2];
        i = 3;
    }
    if (w.size() != i + 2) return 1;
    device = w[i];
    target = StripSlash(w[i + 1]);
    if (IsMounted(target)) return 32;  // already mounted, as mount says
    if (type == "ext4" && device.rfind("/dev/", 0) == 0 && !fs::exists(TBoard::Path(device))) return 32;
    std::error_code ec;
    if (device == "/dev/sda1") {
        // The USB drive's content is kept under the board state.
        const std::string drive = TBoard::StatePath("usb_drive");
        fs::create_directories(drive, ec);
        fs::create_directories(fs::path(TBoard::Path(target)).parent_path(), ec);
        fs::remove_all(TBoard::Path(target), ec);
        fs::create_directory_symlink(drive, TBoard::Path(target), ec);
        type = "vfat";
    } else if (!fs::is_directory(TBoard::Path(target))) {
        return 32;
    }
    auto lines = ReadLines(MountsFile());
    lines.push_back(device + " " + target + " " + type + " rw,relatime 0 0");
    fs::create_directories(fs::path(MountsFile()).parent_path(), ec);
    WriteLines(MountsFile(), lines);
    return 0;
}

int TCommandEmulator::Umount(const std::vector<std::string>& w) {
    if (w.size() != 2) return 1;
    const std::string what = StripSlash(w[1]);
    auto lines = ReadLines(MountsFile());
    std::vector<std::string> kept;
    bool found = false;
    for (const auto& l : lines) {
        std::istringstream ls(l);
        std::string dev, mnt;
        ls >> dev >> mnt;
        if (!found && (dev == what || mnt == what)) {
            found = true;
            if (dev == "/dev/sda1") {
                std::error_code ec;
                fs::remove(TBoard::Path(mnt), ec);
                fs::create_directories(TBoard::Path(mnt), ec);
            }
            continue;
        }
        kept.push_back(l);
    }
    WriteLines(MountsFile(), kept);
    return found ? 0 : 32;
}

int TCommandEmulator::Format(const std::string& device) {
    const std::string dir = PartitionDir(device);
    if (dir.empty() || !fs::exists(TBoard::Path(device))) return 1;
    std::error_code ec;
    const fs::path content(TBoard::Path(dir));
    if (fs::is_directory(content)) {
        for (const auto& entry : fs::directory_iterator(content, ec)) fs::remove_all(entry.path(), ec);
    }
    return 0;
}

int TCommandEmulator::SetTime(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return 1;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    const time_t t = timegm(&tm);
    if (t == static_cast<time_t>(-1)) return 1;
    TSysClock::Set(t);
    return 0;
}

int TCommandEmulator::Uname(const std::vector<std::string>& w, std::string* output) {
    // The kernel's texts are the board's, never this machine's.
    std::map<std::string, std::string> preset;
    for (const auto& l : ReadLines(TBoard::StatePath("uname"))) {
        const auto eq = l.find('=');
        if (eq != std::string::npos) preset[l.substr(0, eq)] = l.substr(eq + 1);
    }
    const char* key = nullptr;
    if (w.size() == 2 && w[1] == "-r") key = "release";
    if (w.size() == 2 && w[1] == "-v") key = "version";
    if (key == nullptr) return 1;
    if (output != nullptr) *output = preset[key] + "\n";
    return 0;
}

void TCommandEmulator::Reboot() {
    Sync();
    // The unit goes down here; the board tool starts the program again.
    _exit(kRebootExitCode);
}

int TCommandEmulator::Execute(const std::string& command, std::string* output) {
    std::lock_guard<std::mutex> guard(EmulatorLock());
    Log(command);
    const std::vector<std::string> w = Split(command);
    if (w.empty()) return 0;
    const std::string& cmd = w[0];
    std::error_code ec;

    if (cmd == "reboot") {
        Reboot();
        return 0;
    }
    if (cmd == "sync") {
        return 0;
    }
    if (cmd == "mkdir" && w.size() == 3 && w[1] == "-p") {
        fs::create_directories(TBoard::Path(w[2]), ec);
        return ec ? 1 : 0;
    }
    if (cmd == "mount") return Mount(w);
    if (cmd == "umount") return Umount(w);
    if (cmd == "dd") {
        // Clearing the partition table leaves the partitions' nodes gone
        // until sfdisk writes a new table.
        for (const char* p : {"/dev/mmcblk0p1", "/dev/mmcblk0p2"}) fs::remove(TBoard::Path(p), ec);
        return 0;
    }
    if (cmd == "sfdisk" && w.size() >= 2 && w[1] == "/dev/mmcblk0") {
        for (const char* p : {"/dev/mmcblk0p1", "/dev/mmcblk0p2"}) {
            std::ofstream(TBoard::Path(p)).flush();
        }
        return 0;
    }
    if (cmd == "mkfs.ext4" && w.size() == 2) return Format(w[1]);
    if (cmd == "uname" || cmd == "/bin/uname") return Uname(w, output);
    if (cmd == "fw_printenv" || cmd == "/sbin/fw_printenv") {
        const auto env = ReadEnv();
        std::string out;
        int rc = 0;
        if (w.size() == 1) {
            for (const auto& kv : env) out += kv.first + "=" + kv.second + "\n";
        } else {
            for (size_t i = 1; i < w.size(); ++i) {
                const auto it = env.find(w[i]);
                if (it == env.end()) {
                    out += "## Error: \"" + w[i] + "\" not defined\n";
                    rc = 1;
                } else {
                    out += it->first + "=" + it->second + "\n";
                }
            }
        }
        if (output != nullptr) *output = out;
        return rc;
    }
    if (cmd == "fw_setenv" && w.size() >= 2) {
        auto env = ReadEnv();
        if (w.size() == 2) {
            env.erase(w[1]);
        } else {
            std::string value = w[2];
            for (size_t i = 3; i < w.size(); ++i) value += " " + w[i];
            env[w[1]] = value;
        }
        WriteEnv(env);
        return 0;
    }
    if (cmd == "timedatectl" && w.size() == 3 && w[1] == "set-ntp") return 0;
    if (cmd == "timedatectl" && w.size() == 3 && w[1] == "set-time") return SetTime(w[2]);
    if (cmd == "hwclock" && w.size() == 2 && w[1] == "-w") return 0;

    if (output != nullptr) *output = "sh: " + cmd + ": not found\n";
    return kUnknownCommand;
}
