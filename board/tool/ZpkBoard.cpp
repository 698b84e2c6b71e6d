// zpk-board: lays out and powers the emulated board the host build runs on.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <string>
#include <vector>

#include "TBoardClock.h"
#include "TBoardLayout.h"
#include "TBoardRunner.h"
#include "TSensorBusSim.h"
#include "TBoardScreenCommands.h"
#include "TMfgRecord.h"
#include "TMfgSettings.h"
#include "TSramDriver.h"
#include "ZpkBoardCommands.h"

namespace {

// The unit's model comes from its manufacturing record: written into both
// of its homes, the SRAM block (which a first start's format leaves) and
// the file, so that the program's start-up takes it as a factory's.
bool WriteModelType(const std::string& root, u8 type) {
    u8 rec[TMfgRecord::kSize];
    TMfgRecord::BuildDefaults(rec);
    TMfgRecord::PutModelType(rec, type);
    const TSramDriver::SramBlkT& blk = TSramDriver::m_memObjs[TSramDriver::SRAM_BLK_MFG_SETTINGS];
    std::fstream sram(root + "/board/sram.bin", std::ios::in | std::ios::out | std::ios::binary);
    if (!sram) sram.open(root + "/board/sram.bin", std::ios::out | std::ios::binary);
    sram.seekp(0, std::ios::end);
    for (auto size = static_cast<u32>(sram.tellp()); sram && size < TSramDriver::kSize; ++size) sram.put('\0');
    sram.seekp(blk.start);
    sram.write(reinterpret_cast<const char*>(rec), sizeof rec);
    std::ofstream file(root + TMfgSettings::m_fileName, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(rec), sizeof rec);
    return sram.good() && file.good();
}

// The drive put in (ROOT/dev/sda1) or pulled; a mounted drive's link follows.
bool UsbDrive(const std::string& root, bool insert);

int CmdInit(const std::vector<std::string>& args) {
    int modelType = -1;
    if (args.size() == 3 && args[1] == "--model-type") {
        if (args[2] != "0" && args[2] != "1") return -1;
        modelType = args[2][0] - '0';
    } else if (args.size() != 1) {
        return -1;
    }
    // A new board has the USB drive in; a board laid out before keeps its
    // drive as it was left.
    std::error_code ec;
    const bool fresh = !std::filesystem::exists(args[0] + "/board/fw_env", ec);
    if (!TBoardLayout::Create(args[0]) || (fresh && !UsbDrive(args[0], true)) ||
        (modelType >= 0 && !WriteModelType(args[0], static_cast<u8>(modelType)))) {
        std::fprintf(stderr, "zpk-board: cannot lay out %s\n", args[0].c_str());
        return 1;
    }
    std::printf("zpk-board: board root %s ready\n", args[0].c_str());
    return 0;
}

int CmdRun(const std::vector<std::string>& args) {
    if (args.empty()) return -1;
    std::vector<std::string> programArgs;
    std::vector<std::string> sensors;
    bool screenModel = false;
    size_t i = 1;
    for (;;) {
        if (i + 1 < args.size() && args[i] == "--sensor") {
            sensors.push_back(args[i + 1]);
            i += 2;
        } else if (i < args.size() && args[i] == "--screen-model") {
            screenModel = true;
            ++i;
        } else {
            break;
        }
    }
    if (!sensors.empty() && !TSensorBusSim::WriteSensors(args[0], sensors)) return -1;
    // The program looks for the flag file once at start; a run without the
    // option writes no screen model.
    const std::string flag = args[0] + "/board/screen-model";
    if (screenModel) {
        std::error_code ec;
        std::filesystem::create_directories(args[0] + "/board", ec);
        std::ofstream(flag).flush();
    } else {
        std::remove(flag.c_str());
    }
    if (i < args.size() && args[i] == "--") ++i;
    for (; i < args.size(); ++i) programArgs.push_back(args[i]);
    return TBoardRunner(args[0], programArgs).Run();
}

int CmdReboot(const std::vector<std::string>& args) {
    if (args.size() != 1) return -1;
    std::ifstream in(args[0] + "/board/zpk.pid");
    int pid = 0;
    if (!(in >> pid) || pid <= 0 || kill(pid, SIGUSR1) != 0) {
        std::fprintf(stderr, "zpk-board: no running zpk on %s\n", args[0].c_str());
        return 1;
    }
    return 0;
}

// The drive is ROOT/board/usb_drive; mounted, ROOT/run/media/sda1 links to
// it. Pulled, the link points nowhere, so paths through the mount fail as
// on a pulled drive while the content stays; put back, it links again.
bool UsbDrive(const std::string& root, bool insert) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path node = root + "/dev/sda1";
    const fs::path mountPoint = root + "/run/media/sda1";
    if (insert) {
        fs::create_directories(node.parent_path(), ec);
        std::ofstream(node.string()).flush();
    } else {
        fs::remove(node, ec);
    }
    if (insert != fs::exists(node, ec)) return false;
    if (fs::is_symlink(fs::symlink_status(mountPoint, ec))) {
        fs::remove(mountPoint, ec);
        fs::create_directory_symlink(root + (insert ? "/board/usb_drive" : "/board/usb_gone"), mountPoint, ec);
        if (ec) return false;
    }
    return true;
}

int CmdUsb(const std::vector<std::string>& args) {
    if (args.size() != 2 || (args[1] != "insert" && args[1] != "remove")) return -1;
    return UsbDrive(args[0], args[1] == "insert") ? 0 : 1;
}

// Plugs the RT5404 module in or pulls it out: the running program's module
// model reads ROOT/board/chips/module.preset.
int CmdModule(const std::vector<std::string>& args) {
    if (args.size() != 2 || (args[1] != "plug" && args[1] != "unplug")) return -1;
    const std::string dir = args[0] + "/board/chips";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(dir + "/module.preset", std::ios::trunc);
    out << "plugged=" << (args[1] == "plug" ? 1 : 0) << "\n";
    if (!out) {
        std::fprintf(stderr, "zpk-board: cannot write %s/module.preset\n", dir.c_str());
        return 1;
    }
    return 0;
}

// The pace of the program's clocks from its next start: N times this
// machine's (1 is real time); or a step of the calendar clock, at once.
int CmdClock(const std::vector<std::string>& args) {
    if (args.size() != 3 || (args[1] != "rate" && args[1] != "step")) return -1;
    const bool step = args[1] == "step";
    char* end = nullptr;
    const unsigned long long n = std::strtoull(args[2].c_str(), &end, 10);
    const unsigned long long most = step ? TBoardClock::kMaxStepSeconds : TBoardClock::kMaxRate;
    if (end == args[2].c_str() || *end != '\0' || args[2][0] == '-' || n < 1 || n > most) {
        std::fprintf(stderr, "zpk-board: the %s is a whole number from 1 to %llu\n", step ? "step" : "rate", most);
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(args[0] + "/board", ec);
    const bool ok = step ? TBoardClock::Step(args[0], static_cast<int64_t>(n))
                         : TBoardClock::Write(args[0], static_cast<uint32_t>(n));
    if (!ok) {
        std::fprintf(stderr, "zpk-board: cannot write %s/board/clock\n", args[0].c_str());
        return 1;
    }
    return 0;
}

const BoardCommand kCommands[] = {
    {"init", "ROOT [--model-type 0|1]", "lay out a new board root; model type 1: the four-port unit", &CmdInit},
    {"run", "ROOT [--sensor P=MODEL]... [--screen-model] [-- ARGS]",
     "power the board: serial peers, zpk, restarts after reboot or watchdog reset; --screen-model: the screen's text "
     "model in ROOT/board/screen.txt after each redraw",
     &CmdRun},
    {"reboot", "ROOT", "ask the running zpk for an orderly reboot, as a remote command does", &CmdReboot},
    {"key", "ROOT press|release|tap NAME", "a key on the keypad (left-soft status up left right down right-soft menu)", &TBoardScreenCommands::Key},
    {"usb", "ROOT insert|remove", "the USB drive put in or pulled", &CmdUsb},
    {"fb", "ROOT OUT.png", "the LCD screen as a PNG file", &TBoardScreenCommands::Fb},
    {"module", "ROOT plug|unplug", "plug the RT5404 I/O module in or pull it out", &CmdModule},
    {"clock", "ROOT rate N|step S",
     "the program's clocks run N times faster from its next start (1-100); step: its calendar clock S seconds on, at "
     "once",
     &CmdClock},
};

void Usage() {
    std::fprintf(stderr, "usage: zpk-board COMMAND ...\n");
    for (const auto& c : kCommands) std::fprintf(stderr, "  %-6s %-22s %s\n", c.name, c.args, c.help);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        Usage();
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& c : kCommands) {
        if (std::strcmp(argv[1], c.name) == 0) {
            const int rc = c.run(args);
            if (rc == -1) {
                Usage();
                return 2;
            }
            return rc;
        }
    }
    Usage();
    return 2;
}
