#pragma once
#include "TIoTwin.h"
#include "TString.h"
#include "TUiState.h"

// The analog inputs of one board with their enable state; Select opens an
// input's settings menu (Setup Wizard, Calibration, Basic Settings,
// Restore Defaults), whose Back goes past this list.
class TUiStateAiInputs : public TUiState {
public:
    explicit TUiStateAiInputs(TIoTwin::TwinT twin);
    ~TUiStateAiInputs() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // The settings menu and the restore prompt, on the generic step; the
    // step's word packs the twin and the channel.
    static void SettingsAcquire(TUiState* s);
    static void SettingsCommit(TUiState* s);
    static void RestoreAcquire(TUiState* s);
    static void RestoreCommit(TUiState* s);

    // "Analog Input N".
    static TString InputTitle(u32 chan);
    // Calibration is offered for an enabled loop input.
    static bool Calibratable(TIoTwin::TwinT twin, u32 chan);

private:
    TIoTwin::TwinT m_twin;
};
