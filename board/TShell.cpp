/*
 * Chooses at build time between the system's shell and the board's command emulator, behind the
 * same three calls.
 */
#include "TShell.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "TBoardHooks.h"
#include "TCommandEmulator.h"

int TShell::Run(const std::string& command) {
#ifdef ZPK_HOST_BOARD
    return TCommandEmulator::Execute(command, nullptr);
#else
    const int status = std::system(command.c_str());
    return status;
#endif
}

bool TShell::ReadOutput(const std::string& command, std::string& output) {
    output.clear();
#ifdef ZPK_HOST_BOARD
    // A pipe or process that could not be made, as the board's faults ask.
    if (TBoardHooks::Armed("shell:popen")) return false;
    return TCommandEmulator::Execute(command, &output) != -1;
#else
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    char buf[256];
    size_t n;
    // Read to the end before pclose, or a command still writing could be cut off by the closed
    // pipe.
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) {
        output.append(buf, n);
    }
    // A command that ran but failed still counts as read; its exit status is not passed on.
    return pclose(pipe) != -1;
#endif
}

void TShell::Sync() {
#ifdef ZPK_HOST_BOARD
    TCommandEmulator::Sync();
#else
    sync();
#endif
}
