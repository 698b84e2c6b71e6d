#pragma once
#include "SensorScreenLinks.h"

// What the sensor screens ask of the home and programming screens.
class TSensorScreenHost : public ISensorScreenHost {
public:
    TPgmSettings* MyPgm() override;
    TUiState* SaveMyPgm(char freeCopy) override;
    TUiState* CanModifyPgm() override;
    bool GetLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan) override;
    void PutChangeportAssignment(unsigned char on) override;
    TUiState* SettingFailedNotice(short homeLevel) override;
    TUiState* UnlockPrompt() override;
};
