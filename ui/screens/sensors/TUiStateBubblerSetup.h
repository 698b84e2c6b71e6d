#pragma once
#include "TChoiceList.h"
#include "TSetupWizard.h"

class TPgmSettings;

// The RT5300 setup wizard: the flow part of the setup wizards from its
// first step, the method (with the velocity source for area velocity); one
// store at the end. A weir then asks where the sensor is: in the flow (the
// level adjust) or in the air (the sensor offset), each returning home.
class TUiStateBubblerSetup {
public:
    static TUiState* Create(SensorPortT port);
    // Primary devices 5 to 10.
    static bool IsWeir(PrimDevTypeT type);

private:
    static TUiState* ChannelState(const TSetupWizard& w, short homeLevel);
    static TUiState* ChannelChoose(TChoiceList& list, u32 tag);

    static const TSetupWizard::DefT m_def;
    static const TChoiceList::DefT m_channelDef;
    static TUiState* m_home;
};
