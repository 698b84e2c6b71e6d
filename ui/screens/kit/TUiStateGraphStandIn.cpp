/*
 * Draws a computed flow curve for one day and pages from day to day. The page callbacks are static
 * and get just the window, so the day on show lives in a static that all instances share;
 * DataAcquire sets it back to the first day.
 */
#include "TUiStateGraphStandIn.h"

#include <cmath>

#include "TGenSettings.h"
#include "TGraphViewWin.h"
#include "TTitleBar.h"

namespace {
constexpr u32 kDayMinutes = 1440;
constexpr u8 kPlaces = 2;
}  // namespace

u32 TUiStateGraphStandIn::m_day = TUiStateGraphStandIn::kFirstDay;

TUiStateGraphStandIn::TUiStateGraphStandIn()
    : TUiState(new TGraphViewWin(PagePrevious, PageNext, 0, 0, kPlaces, TString(L"gpm"))) {
    Window()->TitleBar()->Title(TString(L"Flow"));
    static_cast<TGraphViewWin*>(Window())->SetDateFormat(genSettingsG.GetTimeDateFormat());
    static_cast<TGraphViewWin*>(Window())->SetParamType(PARAM_FLOW);
}

TUiStateGraphStandIn::~TUiStateGraphStandIn() = default;

float TUiStateGraphStandIn::FlowAt(u32 minuteOfDay) {
    // A daily swing with a morning peak.
    const double phase = 2.0 * M_PI * static_cast<double>(minuteOfDay % kDayMinutes) / kDayMinutes;
    // At minute 0 this gives 250 - 150 + 0 = 100, at minute 720 it gives 250 + 150 + 0 = 400, and
    // at minute 600 about 420.
    return static_cast<float>(250.0 - 150.0 * std::cos(phase) + 40.0 * std::sin(3.0 * phase));
}

void TUiStateGraphStandIn::Fill(TGraphViewWin* w, u32 day) {
    w->ClearGraph();
    // Days and steps count in minutes, while the graph gets seconds: minute 720 lies 43200 seconds
    // after the start of the day.
    for (u32 m = 0; m < kDayMinutes; m += kStepMinutes) w->AddPoint((day + m) * 60UL, FlowAt(m));
    w->SetCursorPos(day * 60UL);
    w->Invalidate();
}

void TUiStateGraphStandIn::DataAcquire() {
    m_day = kFirstDay;
    Fill(static_cast<TGraphViewWin*>(Window()), m_day);
}

char TUiStateGraphStandIn::PagePrevious(TBaseWin* w) {
    m_day -= kDayMinutes;
    Fill(static_cast<TGraphViewWin*>(w), m_day);
    return 1;
}

char TUiStateGraphStandIn::PageNext(TBaseWin* w) {
    // Nothing after the first day: it stands for today.
    if (m_day >= kFirstDay) return 0;
    m_day += kDayMinutes;
    Fill(static_cast<TGraphViewWin*>(w), m_day);
    return 1;
}

TUiState* TUiStateGraphStandIn::LeftSoftkeyButton() { return HomeState(HomeLevel()); }
