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
#include "TextIds.h"

namespace {

// The screens whose creation takes nothing but their class.
template <class T>
TUiState* New(u32) {
    // The argument is dropped; the u32 parameter is there only so that each instance of the
    // template fits CreateFuncT and can stand in a row.
    return new T();
}

// These three wrap creators that take no argument, since a row can only hold a function taking a
// u32.
TUiState* DatalogSlides(u32) { return TUiStatusSlides::NewDatalogSlides(); }
TUiState* TotalizerSlides(u32) { return TUiStatusSlides::NewTotalizerSlides(); }
TUiState* SlideShow(u32) { return TUiStatusSlides::NewSlideShow(); }
// Opened from a source list to log a new flow channel: "Save" stores it.
TUiState* DatalogProgram(u32 arg) {
    TUiState* s = new TUiStateDatalogProgram();
    // Any argument but 1, such as Create's default 0, leaves the left prompt as the screen itself
    // set it.
    if (arg == 1) s->Window()->PromptBar()->PromptLeft(TUiText::Id(kTextSave));
    return s;
}
TUiState* SensorDiag(u32 port) {
    return port < 4 ? TUiStateSensorDiagMenu::CreateSensorDiagTypeScreen(static_cast<SensorPortT>(port)) : nullptr;
}
// The test windows turn the keys that end them into the left soft key.
TUiState* KeypadTest(u32) { return new TUiStateInputScreen(new TKeypadDiagWin(), nullptr, nullptr, nullptr, nullptr); }
TUiState* DisplayTest(u32) {
    return new TUiStateInputScreen(new TDisplayDiagWin(), nullptr, nullptr, nullptr, nullptr);
}
}  // namespace

// One row per target.
const TUiTargets::RowT TUiTargets::m_rows[] = {
    {TARGET_PROGRAMMING, kTextProgramming, &New<TUiStateProgramming>},
    {TARGET_TOTALIZERS, kTextTotalizers917, &New<TUiStateTotalizerSetup>},
    {TARGET_SENSOR_SETUP, kTextSensorSetup, &New<TUiStateConfigSensors>},
    {TARGET_HW_SETUP, kTextHardwareSetup, &New<TUiStateHwSetup>},
    {TARGET_CALIBRATION, kTextCalibration6, &New<TUiStateCalibration>},
    {TARGET_GEN_SETTINGS, kTextGeneralSettings, &New<TUiStateGenSettings>},
    {TARGET_SECURITY, kTextSecurity, &New<TUiStateSecurity>},
    {TARGET_MEAS_LOG, kTextMeasData, &TUiStateMeasLog::Create},
    {TARGET_SAMPLE_LOG, kTextSampleHistory, &TUiStateSampleLog::Create},
    {TARGET_EVENT_LOG, kTextEventLog, &TUiStateEventLog::Create},
    {TARGET_ALARM_LOG, kTextAlarmLog, &TUiStateAlarmLog::Create},
    {TARGET_CLEAR_DATA, kTextClearData, &TUiStateClearData::Create},
    {TARGET_INT_IO_DIAG, kTextIntIo, &TIoScreens::NewIntIODiag},
    {TARGET_IO_DIAG, kTextExtIo, &TIoScreens::NewIODiag},
    {TARGET_SENSOR_DIAG, kTextSensorPorts, &SensorDiag},
    {TARGET_PORT_ASSIGN, kTextPortAssign, &New<TUiStatePortAssign>},
    {TARGET_KEYPAD_TEST, kTextKeypad, &KeypadTest},
    {TARGET_DISPLAY_TEST, kTextDisplay, &DisplayTest},
    {TARGET_DATALOG_SLIDES, kTextChannels, &DatalogSlides},
    {TARGET_TOTALIZER_SLIDES, kTextTotalizers977, &TotalizerSlides},
    {TARGET_SLIDESHOW, kTextStatus, &SlideShow},
    {TARGET_STATUS_DISPLAY_SETUP, kTextStatusDisplaySetup975, &New<TUiStateStatusDisplaySetup>},
    {TARGET_FLOW_PACING, kTextFlowPacingSetup, &New<TUiStateFlowPacingSetup>},
    {TARGET_DATALOG_PROGRAM, kTextAddChannel, &DatalogProgram},
    {TARGET_IMPORT_EXPORT, kTextExportImport, &New<TUiStateImportExport>},
    {TARGET_COMM_SETUP, kTextCommunication, &New<TUiStateCommSetup>},
    {TARGET_IO_SETUP, kTextIO, &TIoScreens::NewIOSetup},
};

// Searches by the target field, so the rows may stand in another order than the enum. The result
// points into the static table and stays valid.
const TUiTargets::RowT* TUiTargets::Find(TUiTargetT target) {
    // Stops the build when a target is added without a row. It compares counts only: a target
    // listed twice in place of another would pass, and Find would give null for the one left out.
    static_assert(sizeof(m_rows) / sizeof(m_rows[0]) == TARGET_COUNT, "one row per target");
    for (const RowT& r : m_rows) {
        if (r.target == target) return &r;
    }
    return nullptr;
}

TUiState* TUiTargets::Create(TUiTargetT target, u32 arg) {
    const RowT* r = Find(target);
    // On the host board a test reaches the stand-in list through a built
    // entry: the line "stand-in:TITLE" in ROOT/board/faults (the unit has none).
    const bool standIn = r != nullptr && TBoardHooks::Armed(("stand-in:" + std::to_string(r->titleText)).c_str());
    // The row is tested first here and in the line above, because an unknown target leaves r null
    // and its fields must not be read.
    if (r != nullptr && r->create != nullptr && !standIn) {
        TUiState* s = r->create(arg);
        if (s != nullptr) return s;
    }
    // Without a row there is no title to take, so text id 0 is used.
    return new TUiStateListStandIn(static_cast<ELngMess>(r != nullptr ? r->titleText : 0));
}
