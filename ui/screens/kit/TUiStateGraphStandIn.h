#pragma once
#include "TUiState.h"
#include "Types.h"

class TGraphViewWin;

// What the stand-in list's graph row opens until the measurement log viewer
// is in the program: the trend of one generated day of flow, two decimals;
// up and down page to the day before or after.
class TUiStateGraphStandIn : public TUiState {
public:
    // The first day shown: 2026-12-21, in minutes since 2000.
    static constexpr u32 kFirstDay = 9851U * 1440U;
    static constexpr u32 kStepMinutes = 5;

    TUiStateGraphStandIn();
    ~TUiStateGraphStandIn() override;

    TUiState* LeftSoftkeyButton() override;
    void DataAcquire() override;

    // The generated flow at a minute of the day, in gpm.
    static float FlowAt(u32 minuteOfDay);
    static TUiState* Open() { return new TUiStateGraphStandIn(); }

private:
    static char PagePrevious(TBaseWin* w);
    static char PageNext(TBaseWin* w);
    // Fills the window with the day's points; the cursor on the first.
    static void Fill(TGraphViewWin* w, u32 day);

    static u32 m_day;
};
