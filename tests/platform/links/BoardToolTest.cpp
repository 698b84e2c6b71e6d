/*
 * Runs the zpk-board program as a child process on a temporary board directory and checks what its
 * commands leave behind: device files, key signals, a PNG picture and clock readings. The drivers
 * and the clock run inside the test process, so the board directory is the link between the two
 * sides. A key command succeeds only once the keypad driver is initialised. A new clock rate takes
 * effect at TSysClock::Reload(), while a step arrives without it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TBuildTree.h"
#include "TBoardClock.h"
#include "TBoardModels.h"
#include "TKbPollDriver.h"
#include "TLcdDriver.h"
#include "TSignalProbe.h"
#include "TSysClock.h"
#include "TTempBoard.h"
#include "TTimer.h"
#include "TWait.h"
#include "ZpkSignals.h"

namespace {

// Returns the child's exit status, or -1 when a signal ended it. It blocks until the child is
// gone, so whatever the command wrote is in place when the caller looks.
int Tool(const std::vector<std::string>& args) {
    const std::string tool = TBuildTree::Program("zpk-board");
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("zpk-board"));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(tool.c_str(), argv.data());
        // Reached only when execv failed; _exit skips the exit handlers and output buffers copied
        // from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// PNG stores its numbers big-endian: bytes 0, 0, 1, 64 give 320. There is no range check, so at +
// 3 must lie within b.
u32 Be32(const std::vector<u8>& b, size_t at) {
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | b[at + 3];
}

// A new board has the USB drive in; laid out again, a board keeps the drive
// as it was left.
TEST(BoardTool, InitLaysOutANewBoardWithTheDriveIn) {
    TTempBoard board;
    const std::string root = board.Root() + "/new";
    ASSERT_EQ(Tool({"init", root}), 0);
    std::ifstream node(root + "/dev/sda1");
    EXPECT_TRUE(node.good());
    ASSERT_EQ(Tool({"usb", root, "remove"}), 0);
    ASSERT_EQ(Tool({"init", root}), 0);
    EXPECT_FALSE(std::ifstream(root + "/dev/sda1").good());
    ASSERT_EQ(Tool({"usb", root, "insert"}), 0);
    EXPECT_TRUE(std::ifstream(root + "/dev/sda1").good());
}

TEST(BoardTool, KeyCommandsReachTheKeypad) {
    TTempBoard board;
    TBoardModels::InstallAll();
    EXPECT_EQ(Tool({"key", board.Root(), "press", "menu"}), 1);  // no program reads the keypad yet
    TSignalProbe probe({KEY_PRESS_SIG, KEY_RELEASE_SIG, KEY_REPEAT_SIG});
    TKbPollDriver kb;
    ASSERT_TRUE(kb.Init());
    EXPECT_EQ(Tool({"key", board.Root(), "press", "left-soft"}), 0);
    ASSERT_TRUE(probe.WaitFor(1, TWait::kDueMs));
    EXPECT_EQ(Tool({"key", board.Root(), "release", "left-soft"}), 0);
    EXPECT_EQ(Tool({"key", board.Root(), "tap", "down"}), 0);
    ASSERT_TRUE(probe.WaitFor(4, TWait::kDueMs));
    // Unknown names (a key code too) are refused and send nothing: the next
    // record is the press after them.
    EXPECT_EQ(Tool({"key", board.Root(), "tap", "enter"}), 1);
    EXPECT_EQ(Tool({"key", board.Root(), "tap", "80"}), 1);
    EXPECT_EQ(Tool({"key", board.Root(), "press", "menu"}), 0);
    ASSERT_TRUE(probe.WaitFor(5, TWait::kDueMs));
    kb.DeleteKBPollThread();
    const auto recs = probe.Records();
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_EQ(recs[4].payload, static_cast<u32>(TKbPollDriver::KB_MENU));
    EXPECT_EQ(recs[0].sig, KEY_PRESS_SIG);
    EXPECT_EQ(recs[0].payload, static_cast<u32>(TKbPollDriver::KB_LEFT_SOFT));
    EXPECT_EQ(recs[1].sig, KEY_RELEASE_SIG);
    EXPECT_EQ(recs[2].sig, KEY_PRESS_SIG);
    EXPECT_EQ(recs[2].payload, static_cast<u32>(TKbPollDriver::KB_DOWN));
    EXPECT_EQ(recs[3].sig, KEY_RELEASE_SIG);
    EXPECT_NE(Tool({"key", board.Root(), "hold", "menu"}), 0);
}

TEST(BoardTool, ScreenAsPng) {
    // An empty hook keeps the driver's delays from costing real time; the nullptr at the end takes
    // it out again.
    SetDelayHook([](u64) {});
    TTempBoard board;
    TLcdDriver lcd;
    ASSERT_TRUE(lcd.Init(nullptr));
    lcd.ClearScreen(0);
    lcd.InfoMsg(27, 150, "'TSystemFsm'");
    lcd.RectFill(0, 0, 9, 9, TLcdDriver::Color(255, 128, 0));
    const std::string out = board.Root() + "/screen.png";
    ASSERT_EQ(Tool({"fb", board.Root(), out}), 0);

    std::ifstream in(out, std::ios::binary);
    const std::vector<u8> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // so the next chunk starts at 33.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(Be32(png, 16), 240u);
    EXPECT_EQ(Be32(png, 20), 320u);
    EXPECT_EQ(png[24], 8);  // bits per sample
    EXPECT_EQ(png[25], 2);  // RGB

    // The image data: a zlib stream of stored blocks of filter-0 scanlines.
    const size_t idat = 33;
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    const u32 zlen = Be32(png, idat);
    std::vector<u8> raw;
    // Skips the chunk's length and type (8 bytes) and the 2-byte zlib header to reach the first
    // block.
    size_t p = idat + 8 + 2;
    bool last = false;
    while (!last && p < idat + 8 + zlen) {
        // Bit 0 marks the last block, bits 1 and 2 give its type. A stored block holds at most
        // 65535 bytes, so the picture's 230720 need at least four, each behind 5 bytes of flags,
        // length and complement.
        last = (png[p] & 1) != 0;
        ASSERT_EQ(png[p] & 6, 0);  // stored
        const u32 len = png[p + 1] | (png[p + 2] << 8);
        ASSERT_EQ(len ^ 0xFFFFu, static_cast<u32>(png[p + 3] | (png[p + 4] << 8)));
        raw.insert(raw.end(), png.begin() + static_cast<long>(p + 5), png.begin() + static_cast<long>(p + 5 + len));
        p += 5 + len;
    }
    ASSERT_EQ(raw.size(), 320u * (240 * 3 + 1));
    // Adler-32 over the unpacked bytes. After the loop p stands just behind the last block, where
    // the stream keeps this sum.
    u32 a = 1, b = 0;
    for (u8 v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Be32(png, p), (b << 16) | a);
    // A row is 721 bytes: a filter byte and 240 pixels of 3. Pixel (239, 319) starts at 319 * 721
    // + 1 + 717 = 230717, the last three bytes of raw.
    auto rgb = [&](int x, int y) {
        const size_t at = static_cast<size_t>(y) * (240 * 3 + 1) + 1 + static_cast<size_t>(x) * 3;
        return std::vector<u8>{raw[at], raw[at + 1], raw[at + 2]};
    };
    // Green 128 keeps its upper 6 bits, 32, and comes back as 32 * 4 + 32 / 16 = 130.
    EXPECT_EQ(rgb(0, 0), (std::vector<u8>{255, 130, 0}));  // 5/6/5 bits widened
    EXPECT_EQ(rgb(239, 319), (std::vector<u8>{0, 0, 0}));
    // The text has 12 characters, searched at 11 pixels each; a minimum count leaves the font's
    // exact shapes open.
    int cyan = 0;
    for (int y = 150; y < 162; ++y) {
        for (int x = 27; x < 27 + 12 * 11; ++x) cyan += rgb(x, y) == std::vector<u8>{0, 255, 255};
    }
    EXPECT_GT(cyan, 40);
    for (int y = 0; y < 320; ++y) EXPECT_EQ(raw[static_cast<size_t>(y) * (240 * 3 + 1)], 0);
    lcd.DeInit(1);
    SetDelayHook(nullptr);
}

}  // namespace

namespace {

int64_t RealMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The calendar clock at the board's pace between two readings, bracketed
// by this machine's clock: at rate N it moved N times as far, within the
// brackets, whatever the machine's load.
void ExpectPace(int64_t rate) {
    const int64_t before0 = RealMs();
    const int64_t paced0 = TSysClock::NowMs();
    const int64_t after0 = RealMs();
    const int64_t until = after0 + 30;
    while (RealMs() < until) {
    }
    const int64_t before1 = RealMs();
    const int64_t paced1 = TSysClock::NowMs();
    const int64_t after1 = RealMs();
    // The paced span lies between the inner and the outer real span. At rate 10 with real readings
    // 0, 1, 31 and 32 it must be from 10 * 30 - 1 = 299 to 10 * 32 + 1 = 321; the 1 allows for
    // rounding to whole milliseconds.
    EXPECT_GE(paced1 - paced0, rate * (before1 - after0) - 1) << rate;
    EXPECT_LE(paced1 - paced0, rate * (after1 - before0) + 1) << rate;
}

}  // namespace

TEST(BoardTool, ClockRateRunsTheClocksFasterAndNeverBack) {
    TTempBoard board;
    EXPECT_EQ(TBoardClock::Rate(), 1u);
    ExpectPace(1);
    for (const char* bad : {"0", "101", "x", "10x"}) EXPECT_NE(Tool({"clock", board.Root(), "rate", bad}), 0) << bad;
    ASSERT_EQ(Tool({"clock", board.Root(), "rate", "10"}), 0);
    TSysClock::Reload();  // read at a program's start
    EXPECT_EQ(TBoardClock::Rate(), 10u);
    ExpectPace(10);
    // At rate 10 a real microsecond counts as ten, so readings are multiples of 10.
    EXPECT_EQ(MonotonicMicroSec() % 10, 0u);  // the drivers' clock at the same pace
    // Back to real time: the clock goes on from where the fast one was.
    const int64_t fast = TSysClock::NowMs();
    ASSERT_EQ(Tool({"clock", board.Root(), "rate", "1"}), 0);
    TSysClock::Reload();
    EXPECT_GE(TSysClock::NowMs(), fast);
    ExpectPace(1);
    TSysClock::Reload();
}

// A step reaches the running program's calendar clock at once, at the pace
// it started with, and stays after a restart; the time base keeps its pace.
TEST(BoardTool, ClockStepMovesTheRunningCalendarClockOn) {
    TTempBoard board;
    for (const char* bad : {"0", "-5", "31622401", "x", "1x"}) {
        EXPECT_NE(Tool({"clock", board.Root(), "step", bad}), 0) << bad;
    }
    // Both rounds use one board, so the second step adds to the first; before is read anew each
    // round.
    for (uint32_t rate : {1u, 10u}) {
        if (rate != 1) {
            ASSERT_EQ(Tool({"clock", board.Root(), "rate", std::to_string(rate)}), 0);
        }
        TSysClock::Reload();
        EXPECT_EQ(TBoardClock::Rate(), rate);
        const int64_t before = TSysClock::NowMs();
        ASSERT_EQ(Tool({"clock", board.Root(), "step", "86401"}), 0);
        EXPECT_TRUE(TWait::Until([&] { return TSysClock::NowMs() >= before + 86401000; })) << rate;
        // The 60000 ms are board time: at rate 10 they pass in 6 real seconds.
        EXPECT_LT(TSysClock::NowMs(), before + 86401000 + 60000) << rate;
        EXPECT_EQ(TBoardClock::Rate(), rate);
        ExpectPace(rate);
        const int64_t stepped = TSysClock::NowMs();
        TSysClock::Reload();
        EXPECT_GE(TSysClock::NowMs(), stepped) << rate;
    }
    TSysClock::Reload();
}
