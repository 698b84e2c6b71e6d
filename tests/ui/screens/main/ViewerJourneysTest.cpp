// The viewers reached from the home screens by key scripts.
#include "LoggingLinks.h"
#include "TAlarmLog.h"
#include "TEventLog.h"
#include "TKeyScript.h"
#include "TSramDriver.h"

namespace {

class ViewerJourneys : public TKeyScript {
protected:
    void Arrange() override {
        ASSERT_TRUE(sramG.Init());
        eLogG.FileStartup();
        aLogG.FileStartup();
    }
    void TearDown() override {
        WireLoggingStandIns();
        TKeyScript::TearDown();
    }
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

}  // namespace
