// The alarm log viewer: names, types and trigger values from the program
// in force now, a slot the program freed, a record of an unknown kind and
// an empty log.
#include "TAlarmLog.h"
#include "TAssertRecorder.h"
#include "TLeBytes.h"
#include "TLogPaging.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TUiStateAlarmLog.h"
#include "TViewerHarness.h"

namespace {

using K = TKbPollDriver;

class AlarmLogViewer : public TViewerHarness {
protected:
    void SetUp() override {
        TViewerHarness::SetUp();
        aLogG.FileStartup();
        ASSERT_TRUE(aLogG.IsStarted());
        // A level channel on port 1 with a high alarm in slot 0, and the
        // low-supply system alarm in slot 0.
        TPgmSettings::LogChanStruct chan{1, SENSOR_ULVEX, PARAM_LEVEL, 15, 15};
        ASSERT_TRUE(m_pgm.PutLogChanSetupInfo(0, chan));
        TPgmSettings::ChanAlarmStruct high{0, 2, 30.0f, 1.0f, 1, 0};
        ASSERT_TRUE(m_pgm.PutChanAlarm(0, high));
        TPgmSettings::SysAlarmStruct low{0, 0};
        ASSERT_TRUE(m_pgm.PutSysAlarm(0, low));
        ASSERT_TRUE(m_pgm.PutUnitPref(PARAM_LEVEL, UM_FT));
        TPgmSettings::SetLivePgm(&m_pgm);
    }
    void TearDown() override {
        // The program file's copy again, as from the start.
        TPgmSettings::SetLivePgm(TPgmFile::GetPgm());
        WireLoggingStandIns();
        TViewerHarness::TearDown();
    }
    TPgmSettings m_pgm{0};
};

TEST_F(AlarmLogViewer, ChannelAndSystemAlarmsByTheCurrentProgram) {
    aLogG.LogAlarm(TAlarmLog::ALOG_CHANNEL, 0, 1, 36.0f, TAlarmLog::kChannelAlarmId);
    aLogG.LogAlarm(TAlarmLog::ALOG_CHANNEL, 0, 0, 24.0f, TAlarmLog::kChannelAlarmId);
    aLogG.LogAlarm(TAlarmLog::ALOG_SYSTEM, 0, 1, 0.0f, 0);
    Open(new TUiStateAlarmLog());
    ASSERT_EQ(List()->ListCount(), 3);
    EXPECT_EQ(Label(List(), 0), L"All Alarms");
    EXPECT_EQ(Value(List(), 0), L"3");
    EXPECT_EQ(List()->Tag(1), 1u);
    EXPECT_EQ(Label(List(), 1), L"Level 1");
    EXPECT_EQ(Value(List(), 1), L"2");
    EXPECT_EQ(List()->Tag(2), 33u);
    EXPECT_EQ(Label(List(), 2), L"Low Main power");

    // The channel alarm's records: time with seconds, name, state, type.
    Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    ASSERT_EQ(Log()->ListCount(), 2);
    const TSelectButton* newest = Log()->ButtonByIx(0);
    EXPECT_EQ(std::wstring(newest->Text(0)), std::wstring(TLogPaging::TimeText(TUiStateAlarmLog::m_alarmCopy.Time(0), 1)));
    EXPECT_EQ(std::wstring(newest->Text(1)), L"Level 1");
    EXPECT_EQ(std::wstring(newest->Text(2)), L"High");
    EXPECT_FALSE(newest->Emphasis());  // the newest record is the alarm going off
    EXPECT_TRUE(Log()->ButtonByIx(1)->Emphasis());
    // Detail: type and the trigger value in the unit preferred now (24 in).
    Key(K::KB_RIGHT);
    ASSERT_EQ(List()->ListCount(), 9);
    EXPECT_EQ(Title(), L"Alarm Log");
    EXPECT_EQ(Label(List(), 6), L"High");
    EXPECT_EQ(Label(List(), 8), L"2.00 ft");
    Key(K::KB_LEFT_SOFT);
    Key(K::KB_LEFT_SOFT);
    // Back on the menu the chosen alarm stays selected.
    EXPECT_EQ(List()->SelectedTag(), 1u);

    // The system alarm: status, neither type nor trigger.
    Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    ASSERT_EQ(Log()->ListCount(), 1);
    EXPECT_TRUE(Log()->ButtonByIx(0)->Text(2).IsEmpty());
    Key(K::KB_RIGHT);
    ASSERT_EQ(List()->ListCount(), 7);
    EXPECT_EQ(Label(List(), 5), L"Status:");
    EXPECT_EQ(Label(List(), 6), L"ON");
}

TEST_F(AlarmLogViewer, AFreedSlotAndAnUnknownKindReachNoAssertion) {
    aLogG.LogAlarm(TAlarmLog::ALOG_CHANNEL, 0, 1, 36.0f, TAlarmLog::kChannelAlarmId);
    // The program no longer has the alarm.
    TPgmSettings::ChanAlarmStruct none{255, 0, 0.0f, 0.0f, 0, 0};
    ASSERT_TRUE(m_pgm.PutChanAlarm(0, none));
    Open(new TUiStateAlarmLog());
    EXPECT_EQ(Label(List(), 1), L"Unknown");
    Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(std::wstring(Log()->ButtonByIx(0)->Text(2)), L"---");
    Key(K::KB_RIGHT);
    EXPECT_EQ(Label(List(), 6), L"---");
    EXPECT_EQ(Label(List(), 8), L"---");
    Key(K::KB_LEFT_SOFT);

    // Records a PC wrote: kind 7, a slot past the program's and a type
    // past the table, straight into the copy.
    TPgmSettings::ChanAlarmStruct odd{0, 1, 1.0f, 0.0f, 1, 0};
    ASSERT_TRUE(m_pgm.PutChanAlarm(1, odd));
    m_pgm.Wr8(TPgmSettings::OFF_CHAN_ALARM + 16 + 1, 9);
    const u8 kinds[][2] = {{7, 0}, {1, 200}, {0, 200}, {1, 1}};
    for (const auto& k : kinds) {
        u8* rec = TUiStateAlarmLog::m_alarmCopy.Prepare(1);
        TLeBytes::PutU32(rec + 2, 851421600);
        rec[6] = k[0];
        rec[7] = k[1];
        TUiStateAlarmLog::m_alarmCopy.Done(1);
        Open(TUiStateAlarmLog::DetailScreen(0));
        EXPECT_EQ(Label(List(), 2), k[1] == 1 ? L"Level 1" : L"Unknown") << int(k[0]);
        EXPECT_EQ(List()->ListCount(), k[0] == 7 ? 5 : k[0] == 1 ? 9 : 7) << int(k[0]);
        if (k[0] == 1) {
            EXPECT_EQ(Label(List(), 6), L"---");
        }
        Key(K::KB_LEFT_SOFT);
    }
}

TEST_F(AlarmLogViewer, AnEmptyLogShowsAllAlarmsDisabledAndAnEmptyList) {
    Open(new TUiStateAlarmLog());
    ASSERT_EQ(List()->ListCount(), 1);
    EXPECT_EQ(Value(List(), 0), L"0");
    EXPECT_FALSE(List()->Enabled(0));
    TUiState* menu = TUiStateMgr::State();
    Key(K::KB_RIGHT_SOFT);
    if (TUiStateMgr::State() == menu) return;  // nothing selectable: nothing opens
    EXPECT_EQ(Log()->ListCount(), 0);
    const size_t beeps = Beeps();
    Key(K::KB_DOWN);
    EXPECT_EQ(Beeps(), beeps + 1);
}

}  // namespace
