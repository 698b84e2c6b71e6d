// The viewers reached from the home screens by key scripts.
#include "LoggingLinks.h"
#include "TAlarmLog.h"
#include "TEventLog.h"
#include "TDataLog.h"
#include "TKeyScript.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TSampleLog.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "TTimeDate.h"
#include "TUiStateMeasLog.h"

namespace {

class ViewerJourneys : public TKeyScript {
protected:
    void Arrange() override {
        ASSERT_TRUE(sramG.Init());
        eLogG.FileStartup();
        aLogG.FileStartup();
        dataLogG.FileStartup();
        sLogG.FileStartup();
        // The logger's supply voltage logged each minute.
        TPgmSettings::LogChanStruct chan{0, SENSOR_LOGGER, PARAM_SUPPLY_VOLTAGE, 1, 1};
        ASSERT_TRUE(m_pgm.PutLogChanSetupInfo(0, chan));
        TPgmSettings::SetLivePgm(&m_pgm);
    }
    void TearDown() override {
        // The program file's copy again, as from the start.
        TPgmSettings::SetLivePgm(TPgmFile::GetPgm());
        WireLoggingStandIns();
        TKeyScript::TearDown();
    }
    TPgmSettings m_pgm{0};
};

// Diagnostics, Event Log: the types, the list, the detail and back.
TEST_F(ViewerJourneys, EventLogFromDiagnostics) {
    eLogG.AddEvent(TEventMgr::EVT_POWER_ON, 1);
    eLogG.AddEvent(TEventMgr::EVT_CLOCK_ADJUSTED, 1);
    Keys(">x6 R D R");
    TScreenView v = Screen();
    // The start records its own events too.
    ASSERT_GE(v.rows.size(), 3u);
    EXPECT_EQ(v.Tags()[0], 70);
    ASSERT_NE(v.Row(3), nullptr);
    ASSERT_NE(v.Row(4), nullptr);
    const std::string all = v.Row(70)->Text(1);
    Keys("R");
    v = Screen();
    EXPECT_EQ(v.kind, "log-view-window");
    // The date heading, then one row per record (one day), the newest first.
    ASSERT_EQ(std::to_string(v.rows.size() - 1), all) << v.text;
    EXPECT_FALSE(v.rows[0].enabled);
    EXPECT_EQ(v.rows[1].Text(1), "Clock Adjusted");
    EXPECT_TRUE(v.rows[1].selected);
    EXPECT_EQ(v.right, "Options");
    Keys(">");
    v = Screen();
    ASSERT_EQ(v.rows.size(), 9u);
    EXPECT_EQ(v.title, "Event Log");
    EXPECT_EQ(v.rows[2].Text(0), "Clock Adjusted");
    EXPECT_EQ(v.right, "");
    // Back to the list, Options, back, and back to the type menu.
    Keys("L R");
    v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{512, 513, 514}));
    Keys("L L");
    EXPECT_EQ(Screen().SelectedTag(), 70);
    Keys("L");
    EXPECT_EQ(Screen().SelectedTag(), 411);
}

// Diagnostics, Alarm Log with no record: "All Alarms" only, disabled.
TEST_F(ViewerJourneys, AlarmLogFromDiagnostics) {
    Keys(">x6 R Dx2 R");
    TScreenView v = Screen();
    ASSERT_EQ(v.Tags(), (std::vector<long>{0}));
    EXPECT_FALSE(v.rows[0].enabled);
    EXPECT_EQ(v.rows[0].Text(1), "0");
}

// Review Data, Measurement Data: the logger's channel as a graph, then
// switched to the table and to its oldest page.
TEST_F(ViewerJourneys, MeasurementDataFromReviewData) {
    for (int i = 0; i < 14; ++i) {
        TSysClock::Advance(60);
        ASSERT_TRUE(dataLogG.Write(TTimeDate::GetSecondsSince2K(), 0, 12.0f + 0.1f * i));
    }
    TUiStateMeasLog::m_isGraphView = 1;
    Keys(">x5 R R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Measurement Data");
    ASSERT_EQ(v.Tags(), (std::vector<long>{0}));
    EXPECT_EQ(v.rows[0].Text(1), "1");
    Keys("R R");
    EXPECT_EQ(Screen().kind, "graph-view-window") << Screen().text;
    // The newest period: up beeps.
    const size_t beeps = Beeps();
    Keys("U");
    EXPECT_EQ(Beeps(), beeps + 1);
    Keys("R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{718, 719, 512, 513, 514}));
    Keys("R U R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{718, 512, 513, 514}));
    Keys("L");
    v = Screen();
    EXPECT_EQ(v.kind, "log-view-window");
    ASSERT_GE(v.rows.size(), 11u);  // the date heading and ten rows
    EXPECT_EQ(v.rows[1].Text(1), "13.3");
    Keys("R Dx2 R");
    v = Screen();
    EXPECT_EQ(v.kind, "log-view-window");
    EXPECT_EQ(v.rows.back().Text(1), "12.0");
}

// Review Data, Sample History: all samples, the missed one in its layout.
TEST_F(ViewerJourneys, SampleHistoryFromReviewData) {
    sLogG.LogSample(1, 1, 1);
    sLogG.LogSample(0, 2, 2);
    Keys(">x5 R D R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Sample History");
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{1049, 1050}));
    Keys("R");
    v = Screen();
    EXPECT_EQ(v.title, "All Samples");
    ASSERT_EQ(v.rows.size(), 3u);
    EXPECT_EQ(v.rows[1].Text(1), "S2");
    EXPECT_EQ(v.rows[2].Text(1), "S1");
}

}  // namespace
