#pragma once
#include "PrimDevTypeT.h"
#include "TString.h"
#include "TUiState.h"
#include "Types.h"

// What the stand-in list's primary-device row opens until the flow settings
// screens are in the program: a wizard of the method, the device type and
// each dimension, in inches, ending in a list of the five program slots it
// would store. Only OK there stores them.
class TUiStatePrimDevStandIn : public TUiState {
public:
    enum StepT : u32 { STEP_METHOD = 0, STEP_TYPE, STEP_ARG, STEP_END };
    static constexpr u32 kSlots = 5;
    struct DeviceT {
        PrimDevTypeT type;
        f32 slots[kSlots];
    };

    TUiStatePrimDevStandIn(StepT step, u32 method, PrimDevTypeT type, u8 arg, short depth);
    ~TUiStatePrimDevStandIn() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;

    // The device the last OK stored.
    static DeviceT& Stored();
    // The stored device's name as its row shows it (empty for none).
    static TString StoredName();
    // The device the wizard is building.
    static DeviceT& Working();
    static TUiState* Open() { return new TUiStatePrimDevStandIn(STEP_METHOD, 0, PD_NONE, 0, 1); }

private:
    static TBaseWin* MakeWindow(StepT step, u32 method, PrimDevTypeT type, u8 arg);
    TUiState* Next(StepT step, u32 method, PrimDevTypeT type, u8 arg);

    StepT m_step;
    u32 m_method;
    PrimDevTypeT m_type;
    u8 m_arg;
    short m_depth;  // wizard states on the stack, this one included
};
