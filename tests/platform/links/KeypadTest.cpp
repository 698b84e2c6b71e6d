/*
 * Checks the keypad by two routes: raw input records handed straight to HandleEvents(), and text
 * commands written to the board's keypad file, which pass through the installed models and the
 * driver's poll thread. TSignalProbe collects the published signals, and the tests wait for a
 * number of them before comparing. Where a poll thread runs, it is stopped before the records are
 * copied, so the list is final.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TBoardModels.h"
#include "TKbPollDriver.h"
#include "TKeypadModel.h"
#include "TSignalProbe.h"
#include "TTempBoard.h"
#include "TWait.h"
#include "ZpkSignals.h"

namespace {

// Builds the bytes a read of the event device would give, one input_event for each {type, code,
// value}. extra appends that many 0xFF bytes, which imitate a record cut short.
std::vector<u8> Records(std::initializer_list<std::array<int, 3>> recs, size_t extra = 0) {
    std::vector<u8> out;
    for (const auto& r : recs) {
        struct input_event ev;
        // The whole struct is copied as bytes, so its time fields must not be left unset.
        std::memset(&ev, 0, sizeof(ev));
        ev.type = static_cast<unsigned short>(r[0]);
        ev.code = static_cast<unsigned short>(r[1]);
        ev.value = r[2];
        const u8* p = reinterpret_cast<const u8*>(&ev);
        out.insert(out.end(), p, p + sizeof(ev));
    }
    out.resize(out.size() + extra, 0xFF);
    return out;
}

TEST(Keypad, TranslatesTheEightKeys) {
    const std::pair<unsigned, TKbPollDriver::KeyT> table[] = {
        {116, TKbPollDriver::KB_LEFT_SOFT}, {82, TKbPollDriver::KB_STATUS}, {81, TKbPollDriver::KB_UP},
        {75, TKbPollDriver::KB_LEFT},       {71, TKbPollDriver::KB_RIGHT},  {72, TKbPollDriver::KB_DOWN},
        {79, TKbPollDriver::KB_RIGHT_SOFT}, {80, TKbPollDriver::KB_MENU},   {30, TKbPollDriver::KB_NONE},
        {0, TKbPollDriver::KB_NONE}};
    for (const auto& t : table) EXPECT_EQ(TKbPollDriver::TranslateKeyCode(t.first), t.second) << t.first;
}

TEST(Keypad, PublishesOneEventPerKeyRecord) {
    TSignalProbe probe({KEY_PRESS_SIG, KEY_RELEASE_SIG, KEY_REPEAT_SIG});
    TKbPollDriver kb;
    EXPECT_EQ(kb.GetLastKeyPress(), TKbPollDriver::KB_NONE);

    // Press, repeat and release of the left soft key among synchronisation
    // records; a value the kernel does not send publishes nothing; then an
    // unknown key; the read ends in a part record that must be ignored.
    const std::vector<u8> data = Records({{EV_KEY, 116, 1}, {EV_SYN, 0, 0}, {EV_KEY, 116, 2}, {EV_KEY, 116, 0},
                                          {EV_KEY, 80, 7}, {EV_KEY, 30, 1}},
                                         sizeof(struct input_event) / 3);
    // Values 1, 2 and 0 give press, repeat and release. Value 7 and code 30 publish nothing, so
    // five key records make three signals.
    kb.HandleEvents(data.data(), data.size());
    ASSERT_TRUE(probe.WaitFor(3, TWait::kDueMs));
    // The wait returns at the third signal; the pause gives a surplus one time to show up in the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto recs = probe.Records();
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].sig, KEY_PRESS_SIG);
    EXPECT_EQ(recs[1].sig, KEY_REPEAT_SIG);
    EXPECT_EQ(recs[2].sig, KEY_RELEASE_SIG);
    // The payload is the key's KeyT value, and 0 is the left soft key, not a missing one.
    for (const auto& r : recs) EXPECT_EQ(r.payload, 0u);
    EXPECT_EQ(kb.GetLastKeyPress(), TKbPollDriver::KB_NONE);  // code 30 came last

    // While inhibited, the driver still notes the last key but publishes nothing. The total of 4
    // after Resume() shows that the suppressed press is not sent later either.
    kb.Inhibit();
    const std::vector<u8> status = Records({{EV_KEY, 82, 1}});
    kb.HandleEvents(status.data(), status.size());
    EXPECT_EQ(kb.GetLastKeyPress(), TKbPollDriver::KB_STATUS);
    kb.Resume();
    kb.HandleEvents(status.data(), status.size());
    ASSERT_TRUE(probe.WaitFor(4, TWait::kDueMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(probe.Count(), 4u);
    EXPECT_EQ(probe.Records()[3].payload, static_cast<u32>(TKbPollDriver::KB_STATUS));
}

// The driver must be reading already: with O_NONBLOCK a pipe without a reader fails to open at
// once instead of blocking. A failed ASSERT here leaves only this function, not the calling test.
void Command(const TTempBoard& board, const std::string& line) {
    const int fd = open((board.Root() + "/board/keypad").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const std::string l = line + "\n";
    ASSERT_EQ(write(fd, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    close(fd);
}

TEST(Keypad, HeldKeyRepeatsAtTheConfiguredRateOnTheHostBoard) {
    TTempBoard board;
    TBoardModels::InstallAll();
    TSignalProbe probe({KEY_PRESS_SIG, KEY_RELEASE_SIG, KEY_REPEAT_SIG});
    TKbPollDriver kb;
    ASSERT_TRUE(kb.Init());

    Command(board, "press menu");
    ASSERT_TRUE(probe.WaitFor(1, TWait::kDueMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(620));
    Command(board, "release menu");
    // Press, three repeats and release make five. On a slow run the fifth signal can be a fourth
    // repeat, so the pause lets the release arrive and held takes the real count.
    ASSERT_TRUE(probe.WaitFor(5, TWait::kDueMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const size_t held = probe.Count();
    Command(board, "tap up");
    ASSERT_TRUE(probe.WaitFor(held + 2, TWait::kDueMs));
    kb.DeleteKBPollThread();

    const auto recs = probe.Records();
    ASSERT_GE(recs.size(), 7u);
    EXPECT_EQ(recs.front().sig, KEY_PRESS_SIG);
    EXPECT_EQ(recs.front().payload, static_cast<u32>(TKbPollDriver::KB_MENU));
    size_t i = 1;
    auto ms = [&](size_t a, size_t b) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(recs[b].at - recs[a].at).count();
    };
    for (; i < recs.size() && recs[i].sig == KEY_REPEAT_SIG; ++i) {
        EXPECT_EQ(recs[i].payload, static_cast<u32>(TKbPollDriver::KB_MENU));
        const long want = i == 1 ? 250 : 150;
        EXPECT_NEAR(ms(i - 1, i), want, 60) << "repeat " << i;
    }
    EXPECT_GE(i - 1, 3u);  // 250, 400 and 550 ms after the press (700 on a slow run)
    EXPECT_LE(i - 1, 4u);
    // i now stands on the first record that is no repeat. Only the release and the tap's two
    // records may be left: with three repeats, 4 + 3 = 7.
    ASSERT_EQ(i + 3, recs.size());
    EXPECT_EQ(recs[i].sig, KEY_RELEASE_SIG);
    EXPECT_EQ(recs[i + 1].sig, KEY_PRESS_SIG);
    EXPECT_EQ(recs[i + 1].payload, static_cast<u32>(TKbPollDriver::KB_UP));
    EXPECT_EQ(recs[i + 2].sig, KEY_RELEASE_SIG);
    EXPECT_EQ(kb.GetLastKeyPress(), TKbPollDriver::KB_UP);
}

// Taps written faster than a tap is held each count once: the held tap
// ends before the next key goes down, also when it is the same key.
TEST(Keypad, QuickTapsEachCountOnce) {
    TTempBoard board;
    TBoardModels::InstallAll();
    TSignalProbe probe({KEY_PRESS_SIG, KEY_RELEASE_SIG, KEY_REPEAT_SIG});
    TKbPollDriver kb;
    ASSERT_TRUE(kb.Init());
    // No write waits for the tap before it to end, so the commands pile up and must still come out
    // as 3 * 2 = 6 signals in order.
    Command(board, "tap up");
    Command(board, "tap up");
    Command(board, "tap down");
    ASSERT_TRUE(probe.WaitFor(6, TWait::kDueMs));
    kb.DeleteKBPollThread();
    const auto recs = probe.Records();
    ASSERT_EQ(recs.size(), 6u);
    const std::pair<QP::QSignal, TKbPollDriver::KeyT> want[] = {
        {KEY_PRESS_SIG, TKbPollDriver::KB_UP},   {KEY_RELEASE_SIG, TKbPollDriver::KB_UP},
        {KEY_PRESS_SIG, TKbPollDriver::KB_UP},   {KEY_RELEASE_SIG, TKbPollDriver::KB_UP},
        {KEY_PRESS_SIG, TKbPollDriver::KB_DOWN}, {KEY_RELEASE_SIG, TKbPollDriver::KB_DOWN}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(recs[i].sig, want[i].first) << i;
        EXPECT_EQ(recs[i].payload, static_cast<u32>(want[i].second)) << i;
    }
}

TEST(Keypad, InitFailsWithoutTheDevice) {
    TTempBoard board;
    TBoardModels::InstallAll();
    // Removed after InstallAll(), so the models are in place and the missing node is what makes
    // Init() fail.
    unlink((board.Root() + "/dev/input/event0").c_str());
    TKbPollDriver kb;
    EXPECT_FALSE(kb.Init());
    kb.DeleteKBPollThread();  // nothing to stop
}

TEST(KeypadModel, KeyNames) {
    EXPECT_EQ(TKeypadModel::CodeOf("left-soft"), 116);
    EXPECT_EQ(TKeypadModel::CodeOf("menu"), 80);
    // A number passes as its own code even when no key has it, although the tool's key command
    // refuses 80.
    EXPECT_EQ(TKeypadModel::CodeOf("30"), 30);
    EXPECT_EQ(TKeypadModel::CodeOf("enter"), -1);
    EXPECT_EQ(TKeypadModel::CodeOf(""), -1);
}

}  // namespace
