// The program powered by the board tool, rebooted the way a remote command
// reboots it: the event log it finds after the restart holds the events of
// the first run and a new "Power On", and the other logs are kept.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "TBuildTree.h"
#include "TLogTestBoard.h"
#include "TProgramRun.h"

namespace {

int RunningPid(const std::string& root) {
    std::ifstream in(root + "/board/zpk.pid");
    int pid = 0;
    in >> pid;
    if (pid <= 0) return 0;
    const auto names = TProgramRun::ThreadNames(pid);
    // Up once the last object is on its thread.
    return std::find(names.begin(), names.end(), "Idle") != names.end() ? pid : 0;
}

int WaitForRunning(const std::string& root, int other) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        const int pid = RunningPid(root);
        if (pid != 0 && pid != other) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

}  // namespace

TEST_F(TLogTest, RebootKeepsTheEventLogAndAddsAPowerOn) {
    const std::string root = m_board.Root();
    {
        TProgramRun tool(TBuildTree::Program("zpk-board"), {"run", root}, root);
        const int first = WaitForRunning(root, 0);
        ASSERT_NE(first, 0) << tool.Output();
        const auto names = TProgramRun::ThreadNames(first);
        EXPECT_NE(std::find(names.begin(), names.end(), "DataLog"), names.end());
        // A fresh root gets the four ring files, full of 0xFF.
        const struct {
            const char* name;
            u32 size;
        } rings[] = {{"Dlog.bin", 0xEF0000}, {"Flog.bin", 0x3F0000}, {"Alog.bin", 0x50000}, {"Slog.bin", 0x50000}};
        for (const auto& r : rings) {
            const std::vector<u8> bytes = LogBytes(r.name, 0, r.size);
            EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xFF), r.size) << r.name;
        }
        TProgramRun ask(TBuildTree::Program("zpk-board"), {"reboot", root}, root + "-reboot");
        ASSERT_TRUE(ask.Wait(20000));
        ASSERT_NE(WaitForRunning(root, first), 0) << tool.Output();
        tool.Signal(SIGINT);
        ASSERT_TRUE(tool.Wait(30000));
    }
    TAssertRecorder::Clear();
    auto log = StartEventLog();
    std::vector<u8> buf(1100 * TEventMgr::kRecordSize);
    const u16 got = log->ReadRecords(TEventMgr::EVT_ALL, buf.data(), u32(buf.size()));
    u32 powerOn = 0;
    for (u16 r = 0; r < got; ++r) {
        if ((DecodeEvent(&buf[r * TEventMgr::kRecordSize]).id & 0x7FFF) == TEventMgr::EVT_POWER_ON) ++powerOn;
    }
    EXPECT_EQ(powerOn, 2u);
    EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EVT_POWER_ON), 2u);
    // Erased at the first start only: the restart kept them.
    const TEventMgr::EventIdT erased[] = {TEventMgr::EVT_DATA_LOG_ERASED, TEventMgr::EVT_FILE_LOG_ERASED,
                                          TEventMgr::EVT_ALARM_LOG_ERASED, TEventMgr::EVT_SAMPLE_LOG_ERASED};
    for (auto id : erased) EXPECT_EQ(log->GetEvtOccurance(id), 1u) << id;
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}
