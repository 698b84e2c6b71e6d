#pragma once
#include "UiLinks.h"

// The screen stack's view of the general settings and the live program.
class TUiSettingsSource : public IUiSettings {
public:
    u8 SlideshowSetting() override;
    bool SlidesToShow() override;
    bool PasswordSet() override;

    // Wires uiSettingsLinkG to it.
    static void Wire();
};
