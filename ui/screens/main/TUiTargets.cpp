#include "TUiTargets.h"

#include <string>

#include "TBoardHooks.h"
#include "TDisplayDiagWin.h"
#include "TIoScreens.h"
#include "TKeypadDiagWin.h"
#include "TPromptBar.h"
#include "TUiStateAlarmLog.h"
#include "TUiStateClearData.h"
#include "TUiStateCommSetup.h"
#include "TUiStateDatalogProgram.h"
#include "TUiStateEventLog.h"
#include "TUiStateFlowPacingSetup.h"
#include "TUiStateGenSettings.h"
#include "TUiStateHwSetup.h"
#include "TUiStateImportExport.h"
#include "TUiStateInputScreen.h"
#include "TUiStateCalibration.h"
#include "TUiStateConfigSensors.h"
#include "TUiStateListStandIn.h"
#include "TUiStateMeasLog.h"
#include "TUiStatePortAssign.h"
#include "TUiStateProgramming.h"
#include "TUiStateSampleLog.h"
#include "TUiStateSecurity.h"
#include "TUiStateSensorDiagMenu.h"
#include "TUiStateStatusDisplaySetup.h"
#include "TUiStateTotalizerSetup.h"
#include "TUiStatusSlides.h"
#include "TUiText.h"

namespace {

TUiState* Security(u32) { return new TUiStateSecurity(); }
TUiState* GenSettings(u32) { return new TUiStateGenSettings(); }
TUiState* Totalizers(u32) { return new TUiStateTotalizerSetup(); }
TUiState* DatalogSlides(u32) { return TUiStatusSlides::NewDatalogSlides(); }
TUiState* TotalizerSlides(u32) { return TUiStatusSlides::NewTotalizerSlides(); }
TUiState* SlideShow(u32) { return TUiStatusSlides::NewSlideShow(); }
TUiState* StatusDisplaySetup(u32) { return new TUiStateStatusDisplaySetup(); }
TUiState* FlowPacing(u32) { return new TUiStateFlowPacingSetup(); }
// Opened from a source list to log a new flow channel: "Save" stores it.
TUiState* DatalogProgram(u32 arg) {
    TUiState* s = new TUiStateDatalogProgram();
    if (arg == 1) s->Window()->PromptBar()->PromptLeft(TUiText::Id(396));
    return s;
}
TUiState* SensorSetup(u32) { return new TUiStateConfigSensors(); }
TUiState* Calibration(u32) { return new TUiStateCalibration(); }
TUiState* PortAssign(u32) { return new TUiStatePortAssign(); }
TUiState* SensorDiag(u32 port) {
    return port < 4 ? TUiStateSensorDiagMenu::CreateSensorDiagTypeScreen(static_cast<SensorPortT>(port)) : nullptr;
}
// The test windows turn the keys that end them into the left soft key.
TUiState* KeypadTest(u32) { return new TUiStateInputScreen(new TKeypadDiagWin(), nullptr, nullptr, nullptr, nullptr); }
TUiState* DisplayTest(u32) {
    return new TUiStateInputScreen(new TDisplayDiagWin(), nullptr, nullptr, nullptr, nullptr);
}

TUiState* NewProgramming(u32) { return new TUiStateProgramming(); }
TUiState* HwSetup(u32) { return new TUiStateHwSetup(); }
TUiState* ImportExport(u32) { return new TUiStateImportExport(); }
TUiState* CommSetup(u32) { return new TUiStateCommSetup(); }
}  // namespace

// One row per target; a screen's issue puts its creator in its row.
const TUiTargets::RowT TUiTargets::m_rows[] = {
    {TARGET_PROGRAMMING, 3, NewProgramming},
    {TARGET_TOTALIZERS, 917, &Totalizers},
    {TARGET_SENSOR_SETUP, 814, &SensorSetup},
    {TARGET_HW_SETUP, 7, &HwSetup},
    {TARGET_CALIBRATION, 6, &Calibration},
    {TARGET_GEN_SETTINGS, 9, &GenSettings},
    {TARGET_SECURITY, 445, &Security},
    {TARGET_MEAS_LOG, 441, TUiStateMeasLog::Create},
    {TARGET_SAMPLE_LOG, 1048, TUiStateSampleLog::Create},
    {TARGET_EVENT_LOG, 411, TUiStateEventLog::Create},
    {TARGET_ALARM_LOG, 410, TUiStateAlarmLog::Create},
    {TARGET_CLEAR_DATA, 646, TUiStateClearData::Create},
    {TARGET_INT_IO_DIAG, 918, TIoScreens::NewIntIODiag},
    {TARGET_IO_DIAG, 919, TIoScreens::NewIODiag},
    {TARGET_SENSOR_DIAG, 70, &SensorDiag},
    {TARGET_CONFIGURE_SENSORS, 814, &SensorSetup},
    {TARGET_PORT_ASSIGN, 203, &PortAssign},
    {TARGET_KEYPAD_TEST, 651, &KeypadTest},
    {TARGET_DISPLAY_TEST, 444, &DisplayTest},
    {TARGET_DATALOG_SLIDES, 792, &DatalogSlides},
    {TARGET_TOTALIZER_SLIDES, 977, &TotalizerSlides},
    {TARGET_SLIDESHOW, 78, &SlideShow},
    {TARGET_STATUS_DISPLAY_SETUP, 975, &StatusDisplaySetup},
    {TARGET_FLOW_PACING, 999, &FlowPacing},
    {TARGET_DATALOG_PROGRAM, 802, &DatalogProgram},
    {TARGET_IMPORT_EXPORT, 8, &ImportExport},
    {TARGET_COMM_SETUP, 913, &CommSetup},
    {TARGET_IO_SETUP, 915, TIoScreens::NewIOSetup},
};

const unsigned TUiTargets::m_rowCount = sizeof(m_rows) / sizeof(m_rows[0]);

const TUiTargets::RowT* TUiTargets::Find(TUiTargetT target) {
    for (const RowT& r : m_rows) {
        if (r.target == target) return &r;
    }
    return nullptr;
}

bool TUiTargets::IsBuilt(TUiTargetT target) {
    const RowT* r = Find(target);
    return r != nullptr && r->create != nullptr;
}

TUiState* TUiTargets::Create(TUiTargetT target, u32 arg) {
    const RowT* r = Find(target);
    // On the host board a test reaches the stand-in list through a built
    // entry: the line "stand-in:TITLE" in ROOT/board/faults (the unit has none).
    const bool standIn = r != nullptr && TBoardHooks::Armed(("stand-in:" + std::to_string(r->titleText)).c_str());
    if (r != nullptr && r->create != nullptr && !standIn) {
        TUiState* s = r->create(arg);
        if (s != nullptr) return s;
    }
    return new TUiStateListStandIn(static_cast<ELngMess>(r != nullptr ? r->titleText : 0));
}
