// The trend graph: periods, the vertical range, the cursor, what it draws,
// and its window's keys on the UI object.
#include <algorithm>
#include <cmath>

#include "TAssertRecorder.h"
#include "TGraph.h"
#include "TGraphViewWin.h"
#include "TListHarness.h"
#include "TUiStateGraphStandIn.h"

namespace {

using K = TKbPollDriver;

constexpr u32 kDay = 1440;
// 2026-12-21 00:00 in minutes since 2000 (a Monday).
constexpr u32 kMonday = 9851U * kDay;

// The paging callbacks are plain functions that get only the window, so their log and their answer
// live in a global.
struct Pages {
    std::vector<std::string> log;
    // 1 reports that the paging worked; 0 refuses it, and the window beeps.
    char answer = 1;
};
Pages pagesG;
char Up(TBaseWin*) {
    pagesG.log.push_back("up");
    return pagesG.answer;
}
char Down(TBaseWin*) {
    pagesG.log.push_back("down");
    return pagesG.answer;
}

class Graph : public TListHarness {
protected:
    void SetUp() override {
        TListHarness::SetUp();
        // The global outlives a test. Without this, a refusal set by one test would carry over
        // into the next.
        pagesG = Pages();
    }
    TGraphViewWin* Window(long lo, long hi, unsigned char places) {
        return Show(new TGraphViewWin(Up, Down, lo, hi, places, TString(L"gpm")));
    }
    // The index in the list of the cursor point.
    static int CursorIx(const TGraph* g) {
        // Counts in list order, which need not be time order. With no cursor point nothing matches
        // and the result is -1.
        int i = 0;
        for (const TGraph::GraphPointStruct* p = g->FirstPoint(); p != nullptr; p = p->next, ++i) {
            if (p == g->CursorPoint()) return i;
        }
        return -1;
    }
    // The curve is told apart by its outline colour, 101, so lines drawn in other colours are not
    // counted.
    std::vector<PegDrawRecorder::Call> Curve() const {
        std::vector<PegDrawRecorder::Call> out;
        for (const auto& c : m_rec.OfKind(PegDrawRecorder::DRAW_LINE)) {
            if (c.brush.outlineColor == 101) out.push_back(c);
        }
        return out;
    }
    void Redraw(TBaseWin* w) {
        m_rec.Clear();
        w->Invalidate();
        Settle();
    }
};

TEST_F(Graph, APeriodHoldsThePointsOfTheFirstPointsDayHourOrWeek) {
    TGraph g(PegRect(0, 55, 239, 200), 0, 0);
    // The first point picks a calendar day, not the 24 hours after itself: following 00:10, 23:59
    // still fits and the next midnight does not.
    EXPECT_TRUE(g.AddPoint(kMonday + 10, 5));
    EXPECT_TRUE(g.AddPoint(kMonday + kDay - 1, 5));  // 23:59
    EXPECT_FALSE(g.AddPoint(kMonday + kDay, 5));     // 00:00 the next day
    EXPECT_EQ(g.NumPoints(), 2u);
    // A new zoom level drops the points and sets the period.
    g.SetZoomLevel(TGraph::ZOOM_HOUR);
    EXPECT_EQ(g.NumPoints(), 0u);
    EXPECT_EQ(g.PeriodLength(), 60u);
    // Hours are aligned in the same way: a first point at 00:59 already leaves 01:00 outside.
    EXPECT_TRUE(g.AddPoint(kMonday + 59, 1));
    EXPECT_FALSE(g.AddPoint(kMonday + 60, 1));
    // Week blocks run Saturday to Friday: Monday's block began on the 19th.
    g.SetZoomLevel(TGraph::ZOOM_WEEK);
    // Day 0, 1 January 2000, was a Saturday, so blocks of seven days counted from it begin on
    // Saturdays. 9851 = 7 * 1407 + 2 puts this Monday two days into its block, which ends just
    // before kMonday + 5 * kDay.
    EXPECT_TRUE(g.AddPoint(kMonday, 1));
    EXPECT_TRUE(g.AddPoint(kMonday - 2 * kDay, 1));
    EXPECT_TRUE(g.AddPoint(kMonday + 5 * kDay - 1, 1));
    EXPECT_FALSE(g.AddPoint(kMonday + 5 * kDay, 1));
    EXPECT_FALSE(g.AddPoint(kMonday - 2 * kDay - 1, 1));
    // The unknown zoom level and the null point below raise one assert each, and the test runs on
    // to count both.
    g.SetZoomLevel(static_cast<TGraph::ZoomLevelT>(3));
    EXPECT_TRUE(TAssertRecorder::Has("'TGraph.cpp'"));
    g.MapGraphPointToScreen(nullptr);
    EXPECT_EQ(TAssertRecorder::Count(), 2u);
    TAssertRecorder::Clear();
}

TEST_F(Graph, TheRangeWidensToThePointsAndAParameterKeepsValuesBelowOneOut) {
    // Both cases add 500, 1000 and 0. The range reaches one unit past the extreme values, giving
    // -1 to 1001; with PARAM_FLOW the 0 does not lower the minimum, so the 499 from the first
    // point stays.
    struct Case {
        ParamTypeT param;
        s32 min, max;
    } cases[] = {{TGraph::kNoParam, -1, 1001}, {PARAM_FLOW, 499, 1001}};
    for (const Case& c : cases) {
        TGraph g(PegRect(0, 55, 239, 200), 0, 0);
        g.SetParamType(c.param);
        g.AddPoint(kMonday, 500);
        EXPECT_EQ(g.Minimum(), 499);
        EXPECT_EQ(g.Maximum(), 501);
        g.AddPoint(kMonday + 1, 1000);
        g.AddPoint(kMonday + 2, 0);
        EXPECT_EQ(g.Minimum(), c.min) << c.param;
        EXPECT_EQ(g.Maximum(), c.max) << c.param;
        // Drawn at the plot's foot, not under it.
        EXPECT_LE(g.FirstPoint()->next->next->pos.y, g.PlotRect().bottom - 2);
        // After a reset the first point sets the range around itself.
        g.ResetGraph();
        g.AddPoint(kMonday, 7);
        EXPECT_EQ(g.Minimum(), 6);
        EXPECT_EQ(g.Maximum(), 8);
    }
    // A first point below 1 with a parameter keeps the constructed minimum.
    TGraph g(PegRect(0, 55, 239, 200), -40, 0);
    g.SetParamType(PARAM_FLOW);
    // Only the minimum ignores such a value; the maximum still follows it, 0 + 1 = 1.
    g.AddPoint(kMonday, 0);
    EXPECT_EQ(g.Minimum(), -40);
    EXPECT_EQ(g.Maximum(), 1);
}

TEST_F(Graph, TheCursorFollowsTimeWhateverTheListOrder) {
    TGraph g(PegRect(0, 55, 239, 200), 0, 0);
    // The points go in latest first, and each value equals its minute, so a value also tells which
    // point the cursor is on. The cursor starts on the first one added, 600, and left means
    // earlier in time.
    for (u32 m : {600u, 540u, 480u}) g.AddPoint(kMonday + m, static_cast<long>(m));
    EXPECT_EQ(g.GetCursorPos(), kMonday + 600);
    EXPECT_TRUE(g.CursorLeft());
    EXPECT_EQ(g.GetCursorPos(), kMonday + 540);
    EXPECT_TRUE(g.CursorLeft());
    EXPECT_FALSE(g.CursorLeft());
    EXPECT_EQ(g.GetCursorValue(), 480);
    EXPECT_TRUE(g.CursorRight());
    EXPECT_EQ(g.GetCursorPos(), kMonday + 540);
    // No point at that time: no cursor, then the first point again.
    g.SetCursorPos(kMonday + 541);
    // A time must match exactly: 541 does not snap to 540. The null check comes first because
    // GetCursorPos() falls back to the first point.
    EXPECT_EQ(g.CursorPoint(), nullptr);
    EXPECT_EQ(g.GetCursorPos(), kMonday + 600);
    g.ResetGraph();
    EXPECT_EQ(g.GetCursorPos(), 0u);
    EXPECT_FALSE(g.CursorRight());
}

TEST_F(Graph, AHeldArrowMovesOneFourTimesThenTwentyThenForty) {
    TGraphViewWin* w = Window(0, 0, 0);
    // The window takes seconds where the graph takes minutes. The largest time here is about 851
    // million, which fits in 32 bits.
    for (u32 m = 0; m < 230; ++m) ASSERT_TRUE(w->AddPoint((kMonday + m) * 60UL, static_cast<float>(m)));
    EXPECT_EQ(w->GetNumPoints(), 230);
    Press(K::KB_RIGHT);
    Settle();
    EXPECT_EQ(CursorIx(w->Graph()), 1);
    std::vector<int> steps;
    for (int i = 0; i < 10; ++i) {
        const int before = CursorIx(w->Graph());
        Repeat(K::KB_RIGHT);
        Settle();
        steps.push_back(CursorIx(w->Graph()) - before);
    }
    // The press moved to 1, and the repeats add 4 * 1 + 2 * 20 + 4 * 40 = 204, so the cursor is
    // now at 205 of 229.
    EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 1, 20, 20, 40, 40, 40, 40}));
    // At the end of the day a refused move beeps; a new press starts slow.
    const size_t beeps = Beeps();
    Repeat(K::KB_RIGHT);
    Settle();
    // Only 24 points were left for a step of 40: the cursor goes as far as the last point and
    // beeps once.
    EXPECT_EQ(CursorIx(w->Graph()), 229);
    EXPECT_EQ(Beeps(), beeps + 1);
    Release(K::KB_RIGHT);
    Key(K::KB_LEFT);
    EXPECT_EQ(CursorIx(w->Graph()), 228);
}

TEST_F(Graph, UpAndDownAskTheScreenForAnotherPeriodAndARefusalBeeps) {
    TGraphViewWin* w = Window(0, 0, 0);
    Key(K::KB_UP);
    Key(K::KB_DOWN);
    EXPECT_EQ(pagesG.log, (std::vector<std::string>{"up", "down"}));
    const size_t beeps = Beeps();
    pagesG.answer = 0;
    Key(K::KB_UP);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptLeft()), L"Back");
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), L"Options");
    EXPECT_EQ(w->Graph()->Rect(), PegRect(0, 55, 239, 200));
    // Both callbacks are required.
    delete new TGraphViewWin(nullptr, nullptr, 0, 0, 2, TString());
    // One assert for each missing callback.
    EXPECT_EQ(TAssertRecorder::Count(), 2u);
    TAssertRecorder::Clear();
}

TEST_F(Graph, ADayOfFlowAtFourDecimalsStaysInThePlotInTheRightPlaces) {
    // 0 to 5000 gpm x 10^4 passes 2^31 / 256: a 32-bit mapping wraps.
    TGraphViewWin* w = Window(0, 0, 4);
    w->SetParamType(PARAM_FLOW);
    for (u32 m = 0; m < kDay; ++m) {
        ASSERT_TRUE(w->AddPoint((kMonday + m) * 60UL, 5000.0f * static_cast<float>(m) / (kDay - 1)));
    }
    const TGraph* g = w->Graph();
    const PegRect& p = g->PlotRect();
    // Screen y grows downwards, so a rising flow must never give a larger y than the point before.
    // The plot's foot is a start value that the first point cannot exceed.
    int prevY = p.bottom;
    for (const TGraph::GraphPointStruct* q = g->FirstPoint(); q != nullptr; q = q->next) {
        ASSERT_GE(q->pos.y, p.top + 2);
        ASSERT_LE(q->pos.y, p.bottom - 2);
        ASSERT_LE(q->pos.y, prevY) << q->time - kMonday;  // rising flow draws upwards
        prevY = q->pos.y;
    }
    EXPECT_EQ(g->FirstPoint()->pos.y, p.bottom - 2);
    EXPECT_LE(prevY, p.top + 4);
    // Half the flow at noon: half way up.
    const TGraph::GraphPointStruct* noon = g->FirstPoint();
    while (noon->time != kMonday + kDay / 2) noon = noon->next;
    // Minute 720 of 1439 carries 5000 * 720 / 1439, about 2501.7, slightly over half; one pixel of
    // tolerance covers that and the rounding.
    EXPECT_NEAR(noon->pos.y, (p.bottom - 2 + p.top + 3) / 2, 1);
    // Values are cut towards zero and held inside the 32-bit range.
    w->ClearGraph();
    // With a flow parameter the negative value below would not lower the minimum.
    w->SetParamType(TGraph::kNoParam);
    EXPECT_EQ(w->GetNumPoints(), 0);
    EXPECT_TRUE(w->AddPoint(kMonday * 60UL, 1.23459f));
    // 1.23459 at four decimals is 12345.9, which is cut to 12345 and not rounded up.
    EXPECT_EQ(w->Graph()->GetCursorValue(), 12345);
    EXPECT_TRUE(w->AddPoint(kMonday * 60UL, 1e30f));
    EXPECT_TRUE(w->AddPoint(kMonday * 60UL, -1e30f));
    // The usual extra unit would pass the 32-bit limit here, so the range stops at the limit
    // itself.
    EXPECT_EQ(w->Graph()->Maximum(), 2147483647);
    EXPECT_EQ(w->Graph()->Minimum(), -2147483647);
    // NaN has no place on the scale and is refused. The count of three also shows that points with
    // the same time are kept side by side.
    EXPECT_FALSE(w->AddPoint(kMonday * 60UL, std::nanf("")));
    EXPECT_EQ(w->GetNumPoints(), 3);
}

TEST_F(Graph, BarsReachTheFootOfThePlot) {
    TGraphViewWin* w = Window(0, 0, 2);
    w->SetGraphType(TGraph::GRAPH_BARS);
    for (u32 m : {60u, 120u, 180u}) w->AddPoint((kMonday + m) * 60UL, static_cast<float>(m));
    Redraw(w);
    const auto bars = Curve();
    // Bars draw one vertical line for each point, while lines join neighbours, so the same three
    // points give two further down.
    ASSERT_EQ(bars.size(), 3u) << m_rec.Describe();
    for (const auto& b : bars) {
        EXPECT_EQ(b.rect.left, b.rect.right);
        EXPECT_EQ(b.rect.bottom, w->Graph()->PlotRect().bottom - 2);
    }
    w->SetGraphType(TGraph::GRAPH_LINES);
    Redraw(w);
    EXPECT_EQ(Curve().size(), 2u);
}

TEST_F(Graph, TheWindowShowsTheCursorTimeAndValueAndTheHelpOfItsZoom) {
    TGraphViewWin* w = Window(0, 0, 2);
    w->AddPoint((kMonday + 630) * 60UL, 12.5f);
    Redraw(w);
    EXPECT_NE(m_rec.FindText(L"12.50 gpm"), nullptr) << m_rec.Describe();
    EXPECT_EQ(std::wstring(w->CursorTimeText()), L"12/21/2026 10:30A");
    EXPECT_NE(m_rec.FindText(L" to change day"), nullptr);
    EXPECT_NE(m_rec.FindText(L"12A"), nullptr);
    EXPECT_NE(m_rec.FindText(L"6P"), nullptr);
    w->SetZoomLevel(TGraph::ZOOM_HOUR);
    // The zoom change dropped the points, so the point is added again; its hour gives the labels
    // 10:00 and 11:00.
    w->AddPoint((kMonday + 630) * 60UL, 1.0f);
    Redraw(w);
    EXPECT_NE(m_rec.FindText(L" to change hour"), nullptr);
    EXPECT_NE(m_rec.FindText(L"10:00A"), nullptr) << m_rec.Describe();
    EXPECT_NE(m_rec.FindText(L"11:00A"), nullptr);
    w->SetZoomLevel(TGraph::ZOOM_WEEK);
    // No point was added after this zoom change, which is why the cursor time below is empty.
    Redraw(w);
    EXPECT_NE(m_rec.FindText(L" to change week"), nullptr);
    // No point: no time and no value.
    EXPECT_TRUE(w->CursorTimeText().IsEmpty());
}

TEST_F(Graph, TheWeekIsLabelledFromItsSaturdayStart) {
    TGraphViewWin* w = Window(0, 0, 0);
    w->SetZoomLevel(TGraph::ZOOM_WEEK);
    // Saturday 00:00 starts the block; Sunday noon lies under the second label.
    w->AddPoint((kMonday - 2 * kDay) * 60UL, 1.0f);
    w->AddPoint((kMonday - kDay + 720) * 60UL, 2.0f);
    Redraw(w);
    std::vector<PegDrawRecorder::Call> labels;
    for (const auto& c : m_rec.Texts()) {
        // The day labels are the texts that the graph itself draws above its plot; the check on
        // the drawing object leaves out the window's own texts.
        if (c.rect.bottom < w->Graph()->PlotRect().top && c.thing == w->Graph()) labels.push_back(c);
    }
    // The recorder's order is not relied on: sorting by the left edge gives the days as they are
    // read.
    std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.rect.left < b.rect.left; });
    std::wstring days;
    for (const auto& c : labels) days += c.text;
    EXPECT_EQ(days, L"SSMTWTF");
    const TGraph::GraphPointStruct* sat = w->Graph()->FirstPoint();
    EXPECT_EQ(sat->pos.x, w->Graph()->PlotRect().left + 2);
    const int sunday = sat->next->pos.x;
    // Seven days share the width, about 34 pixels each. Sunday noon is one and a half days in,
    // near 1 + 51 = 52, so it lies in the second column, between 35 and 69.
    EXPECT_GT(sunday, 1 + 34);
    EXPECT_LT(sunday, 1 + 2 * 34);
}

}  // namespace

namespace {

// The stand-in list's graph row: one generated day, paged by up and down.
TEST_F(Graph, TheStandInShowsAGeneratedDayAndPagesToTheDayBefore) {
    ASSERT_TRUE(TUiStateMgr::State(TUiStateGraphStandIn::Open()));
    Settle();
    auto* w = dynamic_cast<TGraphViewWin*>(TUiStateMgr::State()->Window());
    // The cast gives null for another kind of window, and the test must stop here before w is
    // used.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetNumPoints(), 1440 / TUiStateGraphStandIn::kStepMinutes);
    EXPECT_EQ(std::wstring(w->CursorTimeText()), L"12/21/2026 12:00A");
    const size_t beeps = Beeps();
    Key(K::KB_DOWN);  // nothing after the first day
    EXPECT_EQ(Beeps(), beeps + 1);
    Key(K::KB_UP);
    // UP pages back in time. The new day replaces the old one, so the count stays the same and the
    // cursor is at midnight again.
    EXPECT_EQ(std::wstring(w->CursorTimeText()), L"12/20/2026 12:00A");
    EXPECT_EQ(w->GetNumPoints(), 1440 / TUiStateGraphStandIn::kStepMinutes);
}

}  // namespace
