#pragma once
#include "TIoTwin.h"
#include "TUiStateIoChannels.h"

// The analog outputs of one board with their enable state; Select opens an
// output's settings menu (Setup Wizard, Calibration, Basic Settings,
// Restore Defaults), whose Back goes past this list.
class TUiStateAoOutputs : public TUiStateIoChannels {
public:
    explicit TUiStateAoOutputs(TIoTwin::TwinT twin);
    ~TUiStateAoOutputs() override;
};
