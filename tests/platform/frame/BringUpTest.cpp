#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TBoardLayout.h"
#include "TBuildTree.h"
#include "TLeBytes.h"
#include "TProgramRun.h"
#include "TTempBoard.h"

namespace {

bool RunsIdle(const TProgramRun& run) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        const auto names = TProgramRun::ThreadNames(run.Pid());
        // The last object starts after every bring-up step has passed.
        if (std::find(names.begin(), names.end(), "Idle") != names.end()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// One power-on of the board until the program runs, then power off.
std::string PowerCycle(TTempBoard& board) {
    const size_t seen = board.CommandLog().size();
    {
        TProgramRun run(TBuildTree::Program("zpk"), {}, board.Root());
        EXPECT_TRUE(RunsIdle(run)) << run.Output();
        EXPECT_EQ(std::string::npos, run.Output().find("assertion failed")) << run.Output();
        run.Signal(SIGINT);
        EXPECT_TRUE(run.Wait(20000));
        // The bring-up wires every link before it is used.
        EXPECT_EQ(std::string::npos, run.Output().find("before it was wired")) << run.Output();
    }
    TBoardLayout::ClearVolatile(board.Root());
    return board.CommandLog().substr(seen);
}

// Whether this process may run a thread real-time FIFO.
bool RealTimeAllowed() {
    bool ok = false;
    std::thread([&ok] {
        sched_param sp{};
        sp.sched_priority = sched_get_priority_min(SCHED_FIFO);
        ok = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;
    }).join();
    return ok;
}

// The scheduling policy of the program's thread of that name; -1 for none.
int ThreadPolicy(pid_t pid, const std::string& name) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::string comm;
        std::getline(std::ifstream(e.path() / "comm"), comm);
        if (comm == name) return sched_getscheduler(static_cast<pid_t>(std::stoi(e.path().filename().string())));
    }
    return -1;
}

}  // namespace

// The objects' threads run real-time FIFO (the Serial object's paces each
// reply byte) only where the board root says "on"; a new board says "off",
// which keeps them, and so a check's own peers, on the normal scheduling.
TEST(BringUp, TheObjectsRunRealTimeOnlyWhereTheBoardRootAsksForIt) {
    const bool allowed = RealTimeAllowed();
    const struct {
        const char* setting;
        int policy;
    } cases[] = {{nullptr, SCHED_OTHER}, {"on\n", allowed ? SCHED_FIFO : SCHED_OTHER}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "as laid out");
        TTempBoard board;
        EXPECT_EQ("off\n", board.ReadFile("/board/real-time"));
        if (c.setting != nullptr) board.WriteFile("/board/real-time", c.setting);
        TProgramRun run(TBuildTree::Program("zpk"), {}, board.Root());
        ASSERT_TRUE(RunsIdle(run)) << run.Output();
        EXPECT_EQ(ThreadPolicy(run.Pid(), "Serial"), c.policy);
        EXPECT_EQ(ThreadPolicy(run.Pid(), "UI"), c.policy);
        run.Signal(SIGINT);
        EXPECT_TRUE(run.Wait(20000));
    }
}

// The battery-backed SRAM keeps the first-start marker across a restart;
// the MMC disk is formatted once and both partitions are mounted each time.
TEST(BringUp, FirstStartThenAnOrdinaryStart) {
    TTempBoard board;
    const std::string first = PowerCycle(board);
    EXPECT_EQ(1u, Count(first, "timedatectl set-ntp 0\n")) << first;
    EXPECT_EQ(1u, Count(first, "mkfs.ext4 /dev/mmcblk0p1\n")) << first;
    EXPECT_EQ(1u, Count(first, "mount /dev/mmcblk0p1 /media/zpk/log\n")) << first;
    EXPECT_EQ(1u, Count(first, "mount /dev/mmcblk0p2 /media/zpk/update\n")) << first;
    EXPECT_EQ(1u, Count(first, "mount -t ramfs ramfs /mnt/ram/\n")) << first;
    EXPECT_EQ("ZPK", board.ReadFile("/board/sram.bin").substr(0x8C00, 3));

    const std::string second = PowerCycle(board);
    EXPECT_EQ(0u, Count(second, "timedatectl set-ntp 0\n")) << second;
    EXPECT_EQ(0u, Count(second, "mkfs.ext4")) << second;
    EXPECT_EQ(1u, Count(second, "mount /dev/mmcblk0p1 /media/zpk/log\n")) << second;

    // Without the battery the memory is lost: a first start again.
    std::remove((board.Root() + "/board/sram.bin").c_str());
    const std::string third = PowerCycle(board);
    EXPECT_EQ(1u, Count(third, "timedatectl set-ntp 0\n")) << third;
}

// Bring-up loads the sensor ports' totals from the SRAM: an ordinary start
// keeps the start of totalizing, a first start clears it.
TEST(BringUp, AFirstStartClearsTheStartOfTotalizing) {
    TTempBoard board;
    PowerCycle(board);
    const u32 at = 0xD000;  // SRAM block 20, the totalizer records; record 0 first
    std::string sram = board.ReadFile("/board/sram.bin");
    ASSERT_GE(sram.size(), at + 4u);
    TLeBytes::PutU32(reinterpret_cast<u8*>(&sram[at]), 12345);
    board.WriteFile("/board/sram.bin", sram);
    PowerCycle(board);
    sram = board.ReadFile("/board/sram.bin");
    EXPECT_EQ(TLeBytes::GetU32(reinterpret_cast<const u8*>(&sram[at])), 12345u);

    sram[0x8C00] = 'X';  // the first-start marker gone
    board.WriteFile("/board/sram.bin", sram);
    PowerCycle(board);
    sram = board.ReadFile("/board/sram.bin");
    EXPECT_EQ(TLeBytes::GetU32(reinterpret_cast<const u8*>(&sram[at])), 0u);
}
