/*
 * Answers from the general settings and the live program at each call and keeps no copy, so a
 * changed setting counts from the next call on.
 */
#include "TUiSettingsSource.h"

#include "TGenSettings.h"
#include "TPgmSettings.h"

u8 TUiSettingsSource::SlideshowSetting() { return genSettingsG.GetStatusScreenSlideshowStat(); }

bool TUiSettingsSource::SlidesToShow() {
    // With all three displays switched off the program's contents do not matter, so it is not
    // asked.
    if (genSettingsG.GetStatusScreenDatalogChannelsDisplayStat() == 0 &&
        genSettingsG.GetStatusScreenAlarmsDisplayStat() == 0 &&
        genSettingsG.GetStatusScreenTotalizersDisplayStat() == 0) {
        return false;
    }
    const TPgmSettings& pgm = TPgmSettings::LivePgm();
    return pgm.GetNumLogChannels(DATA_SRC_ALL) != 0 || pgm.GetNumChannelAlarms(DATA_SRC_ALL) != 0 ||
           pgm.GetNumSystemAlarms() != 0;
}

bool TUiSettingsSource::PasswordSet() { return genSettingsG.GetUsrPwd() != 0; }

void TUiSettingsSource::Wire() {
    static TUiSettingsSource source;
    uiSettingsLinkG.Wire(&source);
}
