#pragma once
#include "TIoTwin.h"
#include "TString.h"
#include "TUiStateIoChannels.h"

// The analog inputs of one board with their enable state; Select opens an
// input's settings menu (Setup Wizard, Calibration, Basic Settings,
// Restore Defaults), whose Back goes past this list.
class TUiStateAiInputs : public TUiStateIoChannels {
public:
    explicit TUiStateAiInputs(TIoTwin::TwinT twin);
    ~TUiStateAiInputs() override;

    // "Analog Input N".
    static TString InputTitle(u32 chan);
    // Calibration is offered for an enabled loop input.
    static bool Calibratable(TIoTwin::TwinT twin, u32 chan);
};
