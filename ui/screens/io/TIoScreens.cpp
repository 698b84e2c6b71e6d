#include "TIoScreens.h"

#include "TSensorScreenEntries.h"
#include "TUiStateAiCalib.h"
#include "TUiStateAoCalib.h"
#include "TUiStateIODiag.h"
#include "TUiStateIOSetup.h"
#include "TUiStateRT5404CalState.h"

namespace {
using E = TSensorScreenEntries;
TUiState* Input() { return new TUiStateAiCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr); }
TUiState* Output1() { return new TUiStateAoCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr); }
TUiState* Output2() { return new TUiStateAoCalib(TIoTwin::TWIN_INTERNAL, 1, nullptr); }
TUiState* Output3() { return new TUiStateAoCalib(TIoTwin::TWIN_INTERNAL, 2, nullptr); }
TUiState* Module() { return new TUiStateRT5404CalState(); }
}  // namespace

void TIoScreens::Install() {
    E::InstallIo(E::IO_INT_AI, &Input);
    E::InstallIo(E::IO_INT_AO1, &Output1);
    E::InstallIo(E::IO_INT_AO2, &Output2);
    E::InstallIo(E::IO_INT_AO3, &Output3);
    E::InstallIo(E::IO_RT5404, &Module);
}

TUiState* TIoScreens::NewIOSetup(u32) { return new TUiStateIOSetup(); }

TUiState* TIoScreens::NewIntIODiag(u32) { return new TUiStateIODiag(TIoTwin::TWIN_INTERNAL); }

TUiState* TIoScreens::NewIODiag(u32) { return new TUiStateIODiag(TIoTwin::TWIN_MODULE); }
