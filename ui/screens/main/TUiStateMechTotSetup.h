#pragma once
#include "TString.h"
#include "TUiState.h"
#include "Types.h"

// The mechanical totalizer of the four-port model: on or off, unit, flow
// source, volume per pulse, pulse width and pause. Each OK stores its field
// into the live program at once (on a fresh copy); leaving stores nothing.
class TUiStateMechTotSetup : public TUiState {
public:
    static constexpr unsigned long kTagEnable = 1002;
    static constexpr unsigned long kTagUnit = 963;
    static constexpr unsigned long kTagSource = 981;
    static constexpr unsigned long kTagVolume = 1046;
    static constexpr unsigned long kTagWidth = 962;
    static constexpr unsigned long kTagDelay = 1044;
    static constexpr u16 MECH_TOT_PLSE_WIDTH_MIN = 100;
    static constexpr u16 MECH_TOT_PLSE_WIDTH_MAX = 1000;
    static constexpr u16 MECH_TOT_PLSE_DELAY_MIN = 100;
    static constexpr u16 MECH_TOT_PLSE_DELAY_MAX = 500;
    static constexpr float kVolumeMax = 100000.0f;
    static constexpr u32 kIcon = 100;

    TUiStateMechTotSetup();
    ~TUiStateMechTotSetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // The volume per pulse (gallons) as listed in the unit.
    static TString VolumeText(f32 gallons, u32 unit);

    static void EnableDataAcquire(TUiState* s);
    static void EnableDataCommit(TUiState* s);
    static void UnitDataAcquire(TUiState* s);
    static void UnitDataCommit(TUiState* s);
    static void SourceDataAcquire(TUiState* s);
    static void SourceDataCommit(TUiState* s);
    static void VolumeDataAcquire(TUiState* s);
    static void VolumeDataCommit(TUiState* s);
    static void WidthDataAcquire(TUiState* s);
    static void WidthDataCommit(TUiState* s);
    static void DelayDataAcquire(TUiState* s);
    static void DelayDataCommit(TUiState* s);
};
