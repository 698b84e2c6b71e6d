// The measurement viewer: the graph's range, the graph's periods over a
// copy, and a logged channel opened through its menus in both views.
#include <climits>

#include "TDataLog.h"
#include "TGraphViewWin.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TSysClock.h"
#include "TTimeDate.h"
#include "TUiStateMeasLog.h"
#include "TViewerHarness.h"
#include "UtilLinks.h"

namespace {

using K = TKbPollDriver;
using M = TUiStateMeasLog;

// 2026-12-24 09:50:00 UTC in seconds since 2000.
constexpr u32 kNewest = 851421000;

char Page(TBaseWin*) { return 0; }

class MeasLogViewer : public TViewerHarness {
protected:
    void SetUp() override {
        TViewerHarness::SetUp();
        ASSERT_TRUE(timeOffsetLinkG->PutTimeOffsetSecs(0));
        M::m_measViewOffset = 0;
    }
    void TearDown() override {
        // The program file's copy again, as from the start.
        TPgmSettings::SetLivePgm(TPgmFile::GetPgm());
        WireLoggingStandIns();
        TViewerHarness::TearDown();
    }
    // n records step seconds apart, the newest at kNewest.
    void Copy(u32 n, u32 step) {
        u8* p = M::m_measCopy.Prepare(n);
        for (u32 i = 0; i < n; ++i) {
            TLeBytes::PutF32(p + 8 * i, f32(i));
            TLeBytes::PutU32(p + 8 * i + 4, kNewest - step * (n - 1 - i));
        }
        M::m_measCopy.Done(n);
    }
};

TEST_F(MeasLogViewer, GraphRangeIsHeldToTheIntegerRangeWithAtMostSevenPlaces) {
    const TDataDef::ParamInfoStruct eight{0, UM_IN, 8, -1.0f, 1.0f};
    const TDataDef::ParamInfoStruct huge{0, UM_NONE, 0, -1e12f, 1e12f};
    struct Case {
        const char* name;
        ParamTypeT param;
        UmT unit;
        const TDataDef::ParamInfoStruct* info;
        long minimum, maximum;
        u8 places;
    } cases[] = {
        {"measurement flag up to 2^32", PARAM_MEASUREMENT_FLAG, UM_NONE, nullptr, 0, INT_MAX, 0},
        {"flow keeps its base range", PARAM_FLOW, UM_LPS, nullptr, -1000000000, 1000000000, 4},
        {"level converted to mm", PARAM_LEVEL, UM_MM, nullptr, -25400, 3302000, 2},
        {"eight places graphed with seven", PARAM_LEVEL, UM_IN, &eight, -10000000, 10000000, 7},
        {"both ends past the range", PARAM_LEVEL, UM_NONE, &huge, INT_MIN, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        const M::GraphRangeT r = M::GraphRange(c.param, c.unit, c.info ? *c.info : *TDataDef::GetParamInfo(c.param));
        EXPECT_EQ(r.minimum, c.minimum) << c.name;
        EXPECT_EQ(r.maximum, c.maximum) << c.name;
        EXPECT_EQ(r.places, c.places) << c.name;
    }
}

TEST_F(MeasLogViewer, GraphPagesByPeriodCoverEveryRecordOnce) {
    struct Case {
        TGraph::ZoomLevelT zoom;
        u32 step, count, firstPage;
    } cases[] = {
        {TGraph::ZOOM_HOUR, 600, 20, 6},     // 09:50 back to 09:00
        {TGraph::ZOOM_DAY, 7200, 40, 5},     // 09:50 back to 01:50
        {TGraph::ZOOM_WEEK, 43200, 60, 11},  // back to Saturday 2026-12-19 09:50
    };
    for (const Case& c : cases) {
        Copy(c.count, c.step);
        M::m_graphZoom = c.zoom;
        M::m_measViewOffset = 0;
        TGraphViewWin w(Page, Page, 0, 100000, 0, TString());
        M::GraphFill(&w);
        EXPECT_EQ(w.GetNumPoints(), c.firstPage) << c.zoom;
        EXPECT_EQ(M::GraphPageUp(&w), 0) << c.zoom;
        u32 seen = w.GetNumPoints();
        int pages = 1;
        while (M::GraphPageDown(&w) == 1) {
            EXPECT_EQ(u32(M::m_measViewOffset), seen) << c.zoom;
            seen += w.GetNumPoints();
            ++pages;
        }
        EXPECT_EQ(seen, c.count) << c.zoom;
        // And back up to the newest period.
        while (M::GraphPageUp(&w) == 1) --pages;
        EXPECT_EQ(pages, 1) << c.zoom;
        EXPECT_EQ(M::m_measViewOffset, 0) << c.zoom;
        EXPECT_EQ(w.GetNumPoints(), c.firstPage) << c.zoom;
        // "Jump to oldest...": the oldest period, filled forward.
        M::m_measViewOffset = -1;
        M::GraphFill(&w);
        EXPECT_EQ(u32(M::m_measViewOffset) + w.GetNumPoints(), c.count) << c.zoom;
        EXPECT_EQ(M::GraphPageDown(&w), 0) << c.zoom;
    }
    // An empty copy draws nothing and pages nowhere.
    Copy(0, 60);
    TGraphViewWin w(Page, Page, 0, 100, 0, TString());
    M::GraphFill(&w);
    EXPECT_EQ(w.GetNumPoints(), 0);
    EXPECT_EQ(M::GraphPageUp(&w), 0);
    EXPECT_EQ(M::GraphPageDown(&w), 0);
}

class MeasLogChannel : public MeasLogViewer {
protected:
    void SetUp() override {
        MeasLogViewer::SetUp();
        dataLogG.FileStartup();
        ASSERT_TRUE(dataLogG.IsStarted());
        // A level channel on port 1, shown in feet.
        ASSERT_TRUE(m_pgm.PutSensorTypeFromPortAssign(0, SENSOR_ULVEX));
        TPgmSettings::LogChanStruct chan{1, SENSOR_ULVEX, PARAM_LEVEL, 1, 1};
        ASSERT_TRUE(m_pgm.PutLogChanSetupInfo(0, chan));
        ASSERT_TRUE(m_pgm.PutUnitPref(PARAM_LEVEL, UM_FT));
        TPgmSettings::SetLivePgm(&m_pgm);
        const u32 now = TTimeDate::GetSecondsSince2K() / 60 * 60;
        for (u32 i = 0; i < 3; ++i) ASSERT_TRUE(dataLogG.Write(now - 120 + 60 * i, 0, 12.0f * f32(i + 1)));
        M::m_isGraphView = 1;
        M::m_graphZoom = TGraph::ZOOM_DAY;
    }
    TPgmSettings m_pgm{0};
};

TEST_F(MeasLogChannel, OpensInTheGraphAndSwitchesToTheTable) {
    Open(new TUiStateMeasLog());
    ASSERT_EQ(List()->ListCount(), 2);
    EXPECT_EQ(Label(List(), 0), L"QM4820");
    EXPECT_EQ(Value(List(), 0), L"0");
    EXPECT_FALSE(List()->Enabled(0));
    EXPECT_EQ(List()->Tag(1), 1u);
    EXPECT_EQ(Value(List(), 1), L"1");
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Title(), L"Select Channel");
    ASSERT_EQ(List()->ListCount(), 1);
    EXPECT_EQ(Label(List(), 0), L"Level");
    Key(K::KB_RIGHT_SOFT);
    auto* g = dynamic_cast<TGraphViewWin*>(Win());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Title(), L"Level 1 (ft)");
    EXPECT_EQ(g->GetNumPoints(), 3);
    // Options in graph view: view type, zoom and the three jumps.
    Key(K::KB_RIGHT_SOFT);
    ASSERT_EQ(List()->ListCount(), 5);
    EXPECT_EQ(Value(List(), 0), L"Graph");
    EXPECT_EQ(Value(List(), 1), L"One Day");
    Key(K::KB_RIGHT_SOFT);  // view type
    EXPECT_EQ(List()->Color(), 112u);
    Key(K::KB_UP);  // Tabular
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Value(List(), 0), L"Tabular");
    EXPECT_EQ(List()->ListCount(), 4);
    Key(K::KB_LEFT_SOFT);
    // The table: newest first, in feet with the parameter's decimals.
    TLogViewWin* t = dynamic_cast<TLogViewWin*>(Win());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->ListCount(), 3);
    EXPECT_EQ(std::wstring(t->ButtonByIx(0)->Text(1)), L"3.00");
    EXPECT_EQ(std::wstring(t->ButtonByIx(2)->Text(1)), L"1.00");
    // Back to the channel screen, then the sources.
    Key(K::KB_LEFT_SOFT);
    EXPECT_EQ(Title(), L"Select Channel");
    Key(K::KB_LEFT_SOFT);
    EXPECT_EQ(Title(), L"Measurement Data");
}

TEST_F(MeasLogChannel, AChannelRemovedMeanwhileOpensNothing) {
    Open(new TUiStateMeasLog());
    Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    ASSERT_EQ(Title(), L"Select Channel");
    // A PC frees the channel through the program file.
    m_pgm.Wr8(TPgmSettings::OFF_LOG_CHAN, 255);
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Title(), L"Measurement Data");
    EXPECT_EQ(M::m_measCopy.Count(), 0u);
}

TEST_F(MeasLogChannel, AChannelPastItsCountShowsItsNewestSamples) {
    // 65540 samples more: the count stops at 65535, the copy takes the newest.
    for (u32 i = 0; i < 65540; ++i) {
        TSysClock::Advance(60);
        ASSERT_TRUE(dataLogG.Write(TTimeDate::GetSecondsSince2K(), 0, f32(i)));
    }
    ASSERT_TRUE(M::OpenChannel(0));
    ASSERT_EQ(M::m_measCopy.Count(), 65535u);
    // In feet: sample i was i inches.
    EXPECT_NEAR(TLeBytes::GetF32(M::m_measCopy.Record(0)), 65539.0 / 12.0, 1e-2);
    EXPECT_NEAR(TLeBytes::GetF32(M::m_measCopy.Record(65534)), 5.0 / 12.0, 1e-3);
    EXPECT_GT(M::m_measCopy.Time(0), M::m_measCopy.Time(65534));
}

}  // namespace
