/*
 * Runs the built zpk program as a child process on a temporary board root and judges it from
 * outside, by its thread names, exit status, output and the files it leaves on the board. The
 * tests cover a normal run, a start without a board root, an assertion during bring-up and a
 * reboot through zpk-board. Start and restart take no fixed time, so the tests poll for a state
 * before they look at results.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "TBuildTree.h"
#include "TProgramRun.h"
#include "TTempBoard.h"

namespace {

// HasAllThreads wants every one of these names, so an object renamed in the program makes the
// waits below run into their timeout.
const char* const kThreads[] = {"SystemFsm", "Rain", "DataLog", "Sensor", "Serial",   "IntIO", "RT5404",
                                "Usb-CDC",   "Alarm", "Sample", "Usb-Host", "UI",    "Idle"};

// The condition is tried every 10 ms and once more after the deadline, which catches a change
// during the last sleep and means it runs at least once even with a timeout of 0. It must
// therefore bear being called repeatedly.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cond();
}

bool HasAllThreads(int pid) {
    const auto names = TProgramRun::ThreadNames(pid);
    return std::all_of(std::begin(kThreads), std::end(kThreads),
                       [&](const char* t) { return std::find(names.begin(), names.end(), t) != names.end(); });
}

// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(Frame, StartsTheThirteenObjectsOnNamedThreadsAndStopsOnInterrupt) {
    TTempBoard board;
    TProgramRun run(TBuildTree::Program("zpk"), {}, board.Root());
    ASSERT_TRUE(WaitUntil([&] { return HasAllThreads(run.Pid()); }, 20000)) << run.Output();
    // It keeps running and kicks the watchdog at its start.
    EXPECT_FALSE(run.Wait(300));
    EXPECT_GE(Count(board.ReadFile("/board/watchdog.log"), "kick"), 1u);
    run.Signal(SIGINT);
    int status = 0;
    ASSERT_TRUE(run.Wait(20000, &status));
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED comes first. A program
    // simply killed by the interrupt would fail here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.Output();
}

TEST(Frame, RefusesToStartWithoutABoardRoot) {
    TTempBoard board;
    TProgramRun run(TBuildTree::Program("zpk"), {}, board.Root(), false);
    int status = 0;
    ASSERT_TRUE(run.Wait(20000, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    EXPECT_NE(run.Output().find("ZPK_BOARD_ROOT is not set"), std::string::npos);
    // The empty log shows that the start was refused before the watchdog was touched.
    EXPECT_EQ(board.ReadFile("/board/watchdog.log"), "");
}

TEST(Frame, AssertionInTheFirstBringUpEndsStartUp) {
    struct Case {
        std::vector<std::string> args;
        bool watchdogFires;
    } cases[] = {{{}, true}, {{"DEBUG_MODE_ON"}, false}};
    for (const auto& c : cases) {
        TTempBoard board;
        board.WriteFile("/board/faults", "assert:SystemFsm\n");
        TProgramRun run(TBuildTree::Program("zpk"), c.args, board.Root());
        int status = 0;
        ASSERT_TRUE(run.Wait(20000, &status));
        // The exit status is 0 even after an assertion, so the output and the board files have to
        // tell this end from an orderly stop.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string out = run.Output();
        EXPECT_NE(out.find("assertion failed in 'TSystemFsm' at line"), std::string::npos) << out;
        // The screen shows the module (y 150) and the line (y 165) in cyan.
        const std::string fb = board.ReadFile("/board/lcd.fb");
        // The frame buffer holds 240 x 320 pixels of two bytes, 153600 bytes in all.
        ASSERT_EQ(fb.size(), 240u * 320 * 2);
        // Counts the cyan pixels, not rows, in a band of 12 rows. Cyan is 0x07FF in RGB565, stored
        // low byte first as FF 07; row 150 starts at byte 150 * 240 * 2 = 72000. The casts are
        // needed because a signed char holding FF would compare as -1.
        auto cyanRows = [&](int top) {
            int n = 0;
            for (int y = top; y < top + 12; ++y) {
                for (int x = 0; x < 240; ++x) {
                    const size_t at = (static_cast<size_t>(y) * 240 + x) * 2;
                    n += static_cast<unsigned char>(fb[at]) == 0xFF && static_cast<unsigned char>(fb[at + 1]) == 0x07;
                }
            }
            return n;
        };
        EXPECT_GT(cyanRows(150), 40);
        EXPECT_GT(cyanRows(165), 10);
        // A band without text must hold no cyan, otherwise a screen filled with it would pass the
        // two checks above.
        EXPECT_EQ(cyanRows(100), 0);
        // In debug mode the watchdog is never opened; otherwise it is left
        // armed so that it resets the unit.
        const std::string wdg = board.ReadFile("/board/watchdog.log");
        EXPECT_EQ(wdg.find("close armed") != std::string::npos, c.watchdogFires) << wdg;
        EXPECT_EQ(wdg.empty(), !c.watchdogFires);
    }
}

TEST(Frame, OrderlyRebootRestartsTheProgramOnTheBoard) {
    TTempBoard board;
    TProgramRun tool(TBuildTree::Program("zpk-board"), {"run", board.Root()}, board.Root());
    const std::string pidFile = board.Root() + "/board/zpk.pid";
    // Gives 0 while the file is missing or empty, so callers test for a value above 0 before using
    // it as a process.
    auto pid = [&] {
        std::ifstream in(pidFile);
        int p = 0;
        in >> p;
        return p;
    };
    // Up and running: every object is on its thread.
    ASSERT_TRUE(WaitUntil([&] { return pid() > 0 && HasAllThreads(pid()); }, 20000)) << tool.Output();
    const int first = pid();
    TProgramRun ask(TBuildTree::Program("zpk-board"), {"reboot", board.Root()}, board.Root() + "-reboot");
    ASSERT_TRUE(ask.Wait(20000));
    // 13 acknowledgements, then 5 s of grace before the reboot.
    ASSERT_TRUE(WaitUntil([&] { return pid() > 0 && pid() != first; }, 20000)) << tool.Output();
    const std::string log = board.CommandLog();
    const size_t reboot = log.find("reboot\n");
    ASSERT_NE(reboot, std::string::npos) << log;
    // Searching backwards from the reboot accepts only a sync logged ahead of it; one that came
    // later would not count.
    EXPECT_NE(log.rfind("sync\n", reboot), std::string::npos);
    // An orderly reboot disarms the watchdog on closing, unlike the assertion case, which leaves
    // it armed.
    EXPECT_NE(board.ReadFile("/board/watchdog.log").find("close disarmed"), std::string::npos);
    EXPECT_NE(tool.Output().find("zpk-board: reboot"), std::string::npos);
    tool.Signal(SIGINT);
    int status = 0;
    EXPECT_TRUE(tool.Wait(20000, &status));
}
