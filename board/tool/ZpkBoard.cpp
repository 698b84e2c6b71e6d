// zpk-board: lays out and powers the emulated board the host build runs on.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TBoardLayout.h"
#include "TBoardRunner.h"
#include "TBoardScreenCommands.h"
#include "ZpkBoardCommands.h"

namespace {

int CmdInit(const std::vector<std::string>& args) {
    if (args.size() != 1) return -1;
    if (!TBoardLayout::Create(args[0])) {
        std::fprintf(stderr, "zpk-board: cannot lay out %s\n", args[0].c_str());
        return 1;
    }
    std::printf("zpk-board: board root %s ready\n", args[0].c_str());
    return 0;
}

int CmdRun(const std::vector<std::string>& args) {
    if (args.empty()) return -1;
    std::vector<std::string> programArgs;
    size_t i = 1;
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

const BoardCommand kCommands[] = {
    {"init", "ROOT", "lay out a new board root", &CmdInit},
    {"run", "ROOT [-- ARGS]", "power the board: serial peers, zpk, restarts after reboot or watchdog reset", &CmdRun},
    {"reboot", "ROOT", "ask the running zpk for an orderly reboot, as a remote command does", &CmdReboot},
    {"key", "ROOT press|release|tap NAME", "a key on the keypad (left-soft status up left right down right-soft menu)", &TBoardScreenCommands::Key},
    {"fb", "ROOT OUT.png", "the LCD screen as a PNG file", &TBoardScreenCommands::Fb},
    {"module", "ROOT plug|unplug", "plug the RT5404 I/O module in or pull it out", &CmdModule},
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
