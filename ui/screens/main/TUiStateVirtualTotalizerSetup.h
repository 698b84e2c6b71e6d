#pragma once
#include "TUiState.h"
#include "TextIds.h"
#include "Types.h"

// The settings of one software totalizer: on or off, display unit and
// display scaling. Each OK stores its one field into the live program at
// once (on a fresh copy), so a program a PC wrote meanwhile is kept.
class TUiStateVirtualTotalizerSetup : public TUiState {
public:
    static constexpr unsigned long kTagEnable = 1003;
    static constexpr unsigned long kTagUnit = 963;
    static constexpr unsigned long kTagScaling = 1005;
    static constexpr u32 kScalingCount = 8;

    static u32 m_src;
    static void SetTotalizerSrc(u32 t) { m_src = t; }
    // The text of a scaling factor: 1012 + f for 0-7, else 1012.
    static u32 GetScalingFactorID(u32 f) { return f < kScalingCount ? kTextScaling1 + f : kTextScaling1; }

    TUiStateVirtualTotalizerSetup();
    ~TUiStateVirtualTotalizerSetup() override;

    TUiState* TimerTick() override;
    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static void EnableDataAcquire(TUiState* s);
    static void EnableDataCommit(TUiState* s);
    static void UnitDataAcquire(TUiState* s);
    static void UnitDataCommit(TUiState* s);
    static void ScalingDataAcquire(TUiState* s);
    static void ScalingDataCommit(TUiState* s);
};
