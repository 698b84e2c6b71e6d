// Clear Data: the erasing chain with an idle object that carries out each
// pending erasure one UI tick later, the keys refused while erasing, the
// summary's way back, and "No" leaving every log.
#include <string>
#include <vector>

#include "TAlarmLog.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TSampleLog.h"
#include "TTimeDate.h"
#include "TUiFsm.h"
#include "TUiStateClearData.h"
#include "TViewerHarness.h"

namespace {

using K = TKbPollDriver;

class ClearData : public TViewerHarness {
protected:
    void SetUp() override {
        TViewerHarness::SetUp();
        for (TLogBase* log : Logs()) {
            log->FileStartup();
            ASSERT_TRUE(log->IsStarted());
        }
        // Something in every log.
        eLogG.AddEvent(TEventMgr::EVT_POWER_ON, 1);
        ASSERT_TRUE(dataLogG.Write(TTimeDate::GetSecondsSince2K(), 0, 1.0f));
        aLogG.LogAlarm(TAlarmLog::ALOG_SYSTEM, 0, 1, 0.0f, 0);
        const std::vector<u8> raw(TFileLog::RecordSize(TFileLog::REC_PH) - TFileLog::kHeaderSize, 7);
        ASSERT_NE(fLogG.Write(TFileLog::REC_PH, DATA_SRC_PORT1, raw.data(), u16(raw.size()), nullptr, 0),
                  TFileLog::kNoRecord);
        sLogG.LogSample(1, 1, 1);
        for (TLogBase* log : Logs()) log->StoreToFlash();
    }
    void TearDown() override {
        WireLoggingStandIns();
        TViewerHarness::TearDown();
    }
    static std::vector<TLogBase*> Logs() { return {&eLogG, &dataLogG, &aLogG, &fLogG, &sLogG}; }
    static std::vector<u32> Used() {
        std::vector<u32> u;
        for (TLogBase* log : Logs()) u.push_back(log->Info().Used(0));
        return u;
    }
    // One UI tick; then the idle object erases what was pending before it.
    void UiTickThenIdle() {
        std::vector<TLogBase*> pending;
        for (TLogBase* log : Logs()) {
            if (log->EraseFileInBackgroundStatus()) pending.push_back(log);
        }
        Ticks(TUiFsm::kUiTickTicks);
        Settle();
        for (TLogBase* log : pending) {
            m_erased.push_back(log->FilePath());
            ASSERT_TRUE(log->CheckFile());
        }
    }
    std::vector<std::string> m_erased;
};

TEST_F(ClearData, ClearAllErasesTheLogsOneAfterAnotherInItsOrder) {
    Open(new TUiStateClearData());
    TUiState* menu = TUiStateMgr::State();
    EXPECT_EQ(Title(), L"Clear Data");
    EXPECT_TRUE(List()->ButtonByIx(0)->Checked());
    for (int i = 0; i < 5; ++i) Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Title(), L"Clear All ");
    Key(K::KB_RIGHT_SOFT);  // Yes
    EXPECT_TRUE(eLogG.EraseFileInBackgroundStatus());
    // Menu and Status are refused on an erasing screen.
    TUiState* erasing = TUiStateMgr::State();
    const size_t beeps = Beeps();
    Key(K::KB_MENU);
    Key(K::KB_STATUS);
    EXPECT_EQ(TUiStateMgr::State(), erasing);
    EXPECT_EQ(Beeps(), beeps + 2);
    for (int tick = 0; tick < 20 && m_erased.size() < 5; ++tick) {
        UiTickThenIdle();
        // Never two at once: the next starts when the one before is done.
        int pending = 0;
        for (TLogBase* log : Logs()) pending += log->EraseFileInBackgroundStatus() ? 1 : 0;
        EXPECT_LE(pending, 1);
        EXPECT_EQ(Title(), L"Clear All ");
    }
    std::vector<std::string> order;
    for (TLogBase* log : Logs()) order.push_back(log->FilePath());
    EXPECT_EQ(m_erased, order);
    UiTickThenIdle();
    EXPECT_EQ(std::wstring(Win()->TitleBar()->Title()), L"Clear All ");
    // The summary stays until OK, which goes back to the menu as it was.
    for (int i = 0; i < 5; ++i) UiTickThenIdle();
    EXPECT_NE(TUiStateMgr::State(), menu);
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStateMgr::State(), menu);
    EXPECT_TRUE(List()->ButtonByIx(5)->Checked());
    EXPECT_EQ(dataLogG.GetLogChanOccurance(0), 0u);
    EXPECT_EQ(sLogG.GetSampleRecordsCount(), 0u);
}

TEST_F(ClearData, OneLogAndAnErasureThatStaysPending) {
    Open(new TUiStateClearData());
    TUiState* menu = TUiStateMgr::State();
    Key(K::KB_DOWN);
    Key(K::KB_DOWN);  // Alarm Log
    Key(K::KB_RIGHT_SOFT);
    Key(K::KB_RIGHT_SOFT);
    ASSERT_TRUE(aLogG.EraseFileInBackgroundStatus());
    // No idle object: no time-out either, the screen waits.
    TUiState* erasing = TUiStateMgr::State();
    Ticks(20 * TUiFsm::kUiTickTicks);
    Settle();
    EXPECT_EQ(TUiStateMgr::State(), erasing);
    UiTickThenIdle();
    UiTickThenIdle();
    EXPECT_EQ(m_erased, std::vector<std::string>{aLogG.FilePath()});
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStateMgr::State(), menu);
    EXPECT_EQ(aLogG.GetLogOccurance(TAlarmLog::ALOG_BOTH, TAlarmLog::kAllSlots), 0u);
}

TEST_F(ClearData, NoLeavesEveryLog) {
    const std::vector<u32> before = Used();
    Open(new TUiStateClearData());
    TUiState* menu = TUiStateMgr::State();
    for (int i = 0; i < 5; ++i) Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    Key(K::KB_LEFT_SOFT);  // No
    EXPECT_EQ(TUiStateMgr::State(), menu);
    for (int i = 0; i < 3; ++i) UiTickThenIdle();
    EXPECT_TRUE(m_erased.empty());
    EXPECT_EQ(Used(), before);
}

}  // namespace
