#pragma once
#include <memory>

#include "TIoTwin.h"
#include "TUiState.h"

class TPgmCopyHolder;
class TPgmSettings;

// The digital inputs of one board: per input its enable and trigger edge,
// per board the voltage threshold reference, each chosen in a small radio
// list. The edits go to a program copy that is stored, and the I/O object
// refreshed, when the screen is left by any key.
class TUiStateDISetup : public TUiState {
public:
    explicit TUiStateDISetup(TIoTwin::TwinT twin);
    ~TUiStateDISetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // The copy the editors change; null while no screen is open.
    static TPgmSettings* MyPgm();
    static u32 Inputs(TIoTwin::TwinT twin);

    static void InputAcquire(TUiState* s);
    static void InputCommit(TUiState* s);
    static void EnableAcquire(TUiState* s);
    static void EnableCommit(TUiState* s);
    static void TriggerAcquire(TUiState* s);
    static void TriggerCommit(TUiState* s);
    static void ThresholdAcquire(TUiState* s);
    static void ThresholdCommit(TUiState* s);

private:
    TIoTwin::TwinT m_twin;
    u32 m_input;
    std::unique_ptr<TPgmCopyHolder> m_copy;

    static TUiStateDISetup* m_current;
};
