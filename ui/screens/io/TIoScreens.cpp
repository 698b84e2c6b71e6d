/*
 * Supplies the I/O screens on request. Small factories, each with its twin and channel fixed, are
 * registered with TSensorScreenEntries for the calibration rows, while the three New functions
 * hand their caller a freshly allocated state. The sensor port passed to the factories is ignored.
 */
#include "TIoScreens.h"

#include "TSensorScreenEntries.h"
#include "TUiStateAiCalib.h"
#include "TUiStateAoCalib.h"
#include "TUiStateIODiag.h"
#include "TUiStateIOSetup.h"
#include "TUiStateRT5404CalState.h"

namespace {
using E = TSensorScreenEntries;
TUiState* Input(SensorPortT) { return new TUiStateAiCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr); }
// Channels count from 0: output 1 is channel 0 and output 3 is channel 2.
TUiState* Output1(SensorPortT) { return new TUiStateAoCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr); }
TUiState* Output2(SensorPortT) { return new TUiStateAoCalib(TIoTwin::TWIN_INTERNAL, 1, nullptr); }
TUiState* Output3(SensorPortT) { return new TUiStateAoCalib(TIoTwin::TWIN_INTERNAL, 2, nullptr); }
TUiState* Module(SensorPortT) { return new TUiStateRT5404CalState(); }
}  // namespace

void TIoScreens::Install() {
    E::Install(SENSOR_LOGGER, E::ENTRY_IO_AI, &Input);
    E::Install(SENSOR_LOGGER, E::ENTRY_IO_AO1, &Output1);
    E::Install(SENSOR_LOGGER, E::ENTRY_IO_AO2, &Output2);
    E::Install(SENSOR_LOGGER, E::ENTRY_IO_AO3, &Output3);
    E::Install(SENSOR_IO_MODULE, E::ENTRY_IO_MODULE, &Module);
}

// The argument of the three New functions is ignored.
TUiState* TIoScreens::NewIOSetup(u32) { return new TUiStateIOSetup(); }

TUiState* TIoScreens::NewIntIODiag(u32) { return new TUiStateIODiag(TIoTwin::TWIN_INTERNAL); }

TUiState* TIoScreens::NewIODiag(u32) { return new TUiStateIODiag(TIoTwin::TWIN_MODULE); }
