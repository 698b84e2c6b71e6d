/*
 * Supervises the program as a child process. Run lays out the board root, joins each serial port
 * to a peer terminal and installs the stop handlers, then loops on StartOnce, which clears what a
 * reset clears, forks, executes the program and waits for it. The wait status and the
 * watchdog_fired file decide whether the loop starts the program again or returns its exit code.
 * The signal handler shares stopRequested and child with this path, so StartOnce blocks the stop
 * signals around the fork.
 */
#include "TBoardRunner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "TBoard.h"
#include "TBoardClock.h"
#include "TBoardLayout.h"
#include "TCommandEmulator.h"
#include "TPtyHub.h"
#include "TSensorBusSim.h"

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t stopRequested = 0;
volatile pid_t child = -1;

// Passes the stop on to the program and leaves the ending to Run. The test on child matters: kill
// with -1 would signal every process the user may signal.
void OnStop(int sig) {
    stopRequested = 1;
    if (child > 0) kill(child, sig);
}

struct PortLink {
    const char* unitPath;
    const char* peer;
    const char* what;
};

const PortLink kPorts[] = {
    {"/dev/ttyLP1", "ttyLP1.peer", "sensor bus (RS-485)"},
    {"/dev/ttyLP2", "ttyLP2.peer", "Modbus slave (RS-485)"},
    {"/dev/ttyGS0", "ttyGS0.peer", "USB device link"},
};

}  // namespace

// The root is made absolute because the child gets it through its environment. Normalizing keeps a
// trailing slash, which the loop strips: from /tmp, "a/../unit/" becomes "/tmp/unit/" and then
// "/tmp/unit". A root of "/" stays.
TBoardRunner::TBoardRunner(const std::string& root, const std::vector<std::string>& args)
    : m_root(fs::absolute(root).lexically_normal().string()), m_args(args) {
    while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
}

// ZPK_PROGRAM wins; otherwise the program is expected beside this tool's own executable. If the
// link cannot be read, the path is plain "zpk", which execv takes relative to the current
// directory.
std::string TBoardRunner::ProgramPath() const {
    if (const char* p = std::getenv("ZPK_PROGRAM")) return p;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "zpk").string();
}

void TBoardRunner::BumpBootCount() {
    // The boot loader counts every start until the program confirms it.
    auto env = TCommandEmulator::ReadEnv();
    // atoi gives 0 for empty text or text that is no number, so counting then starts at 1.
    env["bootcount"] = std::to_string(std::atoi(env["bootcount"].c_str()) + 1);
    TCommandEmulator::WriteEnv(env);
}

int TBoardRunner::StartOnce() {
    TBoardLayout::ClearVolatile(m_root);
    // A marker left from the previous run would make Run take the next ending for a watchdog
    // reset.
    fs::remove(m_root + "/board/watchdog_fired");
    BumpBootCount();
    // The program takes the board clock's pace at its start; the sensor
    // models take the same from now.
    TBoardClock::Reload();
    const std::string program = ProgramPath();
    // A stop request must reach the program even when it comes during the
    // fork: keep it pending until the child is known.
    sigset_t stopSignals, old;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, &old);
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        // The signal mask survives exec, so without this the program would start with SIGINT and
        // SIGTERM blocked.
        sigprocmask(SIG_SETMASK, &old, nullptr);
        setenv(TBoard::kRootVariable, m_root.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (auto& a : m_args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        std::perror("zpk-board: cannot start zpk");
        // _exit rather than exit: the child must not flush the parent's copied stdio buffers or
        // run its exit handlers.
        _exit(127);
    }
    child = pid;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    // A stop that came before the signals were blocked, for instance during ClearVolatile, found
    // no child to pass it to.
    if (stopRequested) kill(pid, SIGINT);
    std::ofstream(m_root + "/board/zpk.pid") << pid << "\n";
    std::printf("zpk-board: zpk started (pid %d)\n", pid);
    std::fflush(stdout);
    int status = 0;
    // The handlers are installed without SA_RESTART, so a stop signal interrupts waitpid; waiting
    // again lets the program finish its own shutdown.
    while (waitpid(pid, &status, 0) < 0) {
    }
    // The pid is free for reuse once waited for, so OnStop must no longer see it.
    child = -1;
    fs::remove(m_root + "/board/zpk.pid");
    return status;
}

int TBoardRunner::Run() {
    TBoard::SetRoot(m_root);
    if (!TBoardLayout::Create(m_root)) {
        std::fprintf(stderr, "zpk-board: cannot lay out %s\n", m_root.c_str());
        return 1;
    }
    std::vector<std::unique_ptr<TPtyHub>> hubs;
    // The sensor bus's models answer before its peer.
    TSensorBusSim sensorBus(m_root);
    for (const PortLink& p : kPorts) {
        auto hub = std::make_unique<TPtyHub>();
        // The tap and idle functions must be set before Open, which starts the thread that reads
        // them.
        if (std::string(p.unitPath) == "/dev/ttyLP1") {
            hub->SetTap([&sensorBus](const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
                return sensorBus.Take(in, out);
            });
            hub->SetIdle([&sensorBus](std::vector<unsigned char>& out) { sensorBus.Due(out); });
        }
        const std::string peer = m_root + "/board/" + p.peer;
        if (!hub->Open(m_root + p.unitPath, peer)) {
            std::fprintf(stderr, "zpk-board: cannot create the pseudo-terminal for %s\n", p.unitPath);
            return 1;
        }
        std::printf("zpk-board: %-22s %s%s  <->  peer %s\n", p.what, m_root.c_str(), p.unitPath, peer.c_str());
        hubs.push_back(std::move(hub));
    }
    std::fflush(stdout);

    struct sigaction sa {};
    sa.sa_handler = &OnStop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    for (;;) {
        const int status = StartOnce();
        // Tested before the status, because a program killed by the passed-on signal would
        // otherwise count as a watchdog reset.
        if (stopRequested) {
            std::printf("zpk-board: stopped\n");
            std::fflush(stdout);
            return 0;
        }
        const bool rebooted = WIFEXITED(status) && WEXITSTATUS(status) == TCommandEmulator::kRebootExitCode;
        // Three signs of a watchdog reset: the marker file, the agreed exit code, or death by a
        // signal, so a crash such as SIGSEGV restarts the unit too. An orderly reboot is tested
        // first and wins over a marker.
        const bool fired = fs::exists(m_root + "/board/watchdog_fired") ||
                           (WIFEXITED(status) && WEXITSTATUS(status) == TCommandEmulator::kWatchdogExitCode) ||
                           WIFSIGNALED(status);
        if (rebooted) {
            std::printf("zpk-board: reboot\n");
            std::ofstream(m_root + "/board/watchdog_bootstatus") << "0\n";
        } else if (fired) {
            // Nobody kicks the watchdog any more: it resets the unit.
            std::printf("zpk-board: watchdog reset\n");
            std::ofstream(m_root + "/board/watchdog_bootstatus") << "32\n";
            // Printed before the reset's pause, so that a script can time
            // the restart from the line.
            std::fflush(stdout);
            sleep(1);
        } else {
            std::printf("zpk-board: zpk ended (status %d)\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            std::fflush(stdout);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        }
        std::fflush(stdout);
    }
}
