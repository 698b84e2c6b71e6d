#pragma once
#include "TUiState.h"
#include "Types.h"

// "Flow Pacing Setup": which logged flow triggers the sampler, after which
// volume and in which volume unit the volume is shown and entered. The
// interval stays in gallons; a unit change only changes how it is shown.
// Each OK stores its field into the live program at once (on a fresh
// copy); leaving by any key stores nothing more.
class TUiStateFlowPacingSetup : public TUiState {
public:
    static constexpr unsigned long kTagSource = 981;
    static constexpr unsigned long kTagInterval = 982;
    static constexpr unsigned long kTagUnit = 963;
    static constexpr u32 kIcon = 100;
    // The smallest interval in the pacing unit: the program refuses 0.
    static constexpr float kIntervalMin = 0.001f;
    static constexpr float kIntervalMax = 100000.0f;

    TUiStateFlowPacingSetup();
    ~TUiStateFlowPacingSetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static void SelectFlowSourceDataAcquire(TUiState* s);
    static void SelectFlowSourceDataCommit(TUiState* s);
    static void SelectFlowIntervalDataAcquire(TUiState* s);
    static void SelectFlowIntervalDataCommit(TUiState* s);
    static void SelectUnitSelectDataAcquire(TUiState* s);
    static void SelectUnitSelectDataCommit(TUiState* s);
};
