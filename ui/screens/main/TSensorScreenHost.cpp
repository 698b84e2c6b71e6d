#include "TSensorScreenHost.h"

#include "TPgmFile.h"
#include "TSensorResult.h"
#include "TUiStateSecurity.h"

// Until the programming screens are in the program there is no shared copy
// and the data-log programming reads the live program.
TPgmSettings* TSensorScreenHost::MyPgm() { return nullptr; }

TUiState* TSensorScreenHost::SaveMyPgm(char) { return nullptr; }

TUiState* TSensorScreenHost::CanModifyPgm() { return nullptr; }

bool TSensorScreenHost::GetLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan) {
    return TPgmFile::GetPgm()->GetLogChanSetupInfo(c, chan);
}

void TSensorScreenHost::PutChangeportAssignment(unsigned char) {}

TUiState* TSensorScreenHost::SettingFailedNotice(short homeLevel) { return TSensorResult::SettingFailed(homeLevel); }

TUiState* TSensorScreenHost::UnlockPrompt() { return TUiStateSecurity::UnlockScreen(nullptr); }
