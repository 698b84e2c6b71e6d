#pragma once
#include "TIoTwin.h"
#include "TUiState.h"

// The analog outputs of one board with their enable state; Select opens an
// output's settings menu (Setup Wizard, Calibration, Basic Settings,
// Restore Defaults), whose Back goes past this list.
class TUiStateAoOutputs : public TUiState {
public:
    explicit TUiStateAoOutputs(TIoTwin::TwinT twin);
    ~TUiStateAoOutputs() override;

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

private:
    TIoTwin::TwinT m_twin;
};
