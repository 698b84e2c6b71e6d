/*
 * Passes each request of the sensor screens straight on to a static function of the programming,
 * datalog or security screens. No state is kept here, so MyPgm, CanModifyPgm and SaveMyPgm act on
 * what TUiStateProgramming holds.
 */
#include "TSensorScreenHost.h"

#include "TUiStateDatalogProgram.h"
#include "TUiStateProgramming.h"
#include "TUiStateSecurity.h"

TPgmSettings* TSensorScreenHost::MyPgm() { return TUiStateProgramming::MyPgm(); }

TUiState* TSensorScreenHost::SaveMyPgm(char freeCopy) { return TUiStateProgramming::SaveMyPgm(freeCopy); }

TUiState* TSensorScreenHost::CanModifyPgm() { return TUiStateProgramming::CanModifyPgm(); }

bool TSensorScreenHost::GetLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan) {
    return TUiStateDatalogProgram::GetLogChanSetupInfo(c, chan);
}

void TSensorScreenHost::PutChangeportAssignment(unsigned char on) { TUiStateDatalogProgram::PutChangeportAssignment(on); }

TUiState* TSensorScreenHost::SettingFailedNotice(short homeLevel) {
    return TUiStateProgramming::SettingFailedNotice(homeLevel);
}

TUiState* TSensorScreenHost::UnlockPrompt() { return TUiStateSecurity::UnlockScreen(nullptr); }
