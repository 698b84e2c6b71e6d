#pragma once
#include "TUiState.h"
#include "TWizardHome.h"

// The pH calibration wizard: the sensor runs its own procedure; the wizard
// hands it function codes through the port's driver, one request at a time
// and only while the driver has none pending, and follows the state the
// sensor reports. Five types: one- and two-point with buffer recognition
// or a typed pH, and a temperature adjustment. It stores nothing in the
// program.
class TUiStatePhCalib : public TUiState {
public:
    enum CalibTypeT : u32 {
        TYPE_1PT_AUTO = 0,
        TYPE_2PT_AUTO = 1,
        TYPE_1PT_MANUAL = 2,
        TYPE_2PT_MANUAL = 3,
        TYPE_TEMPERATURE = 4,
        TYPE_ENDED = 5,
    };
    static constexpr u8 kPrepTicks = 240;
    static constexpr u8 kKeepPeriod = 4;

    TUiStatePhCalib(SensorPortT port, TUiState* home);
    ~TUiStatePhCalib() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    static TUiState* Create(SensorPortT port) { return new TUiStatePhCalib(port, nullptr); }
    static TUiState* AfterSetup(SensorPortT port, TUiState* home) { return new TUiStatePhCalib(port, home); }
    static u32 CalibType() { return m_calibType; }
    static u32 NextFuncCode() { return m_nextFuncCode; }

private:
    static TUiState* Preparation(TUiState* from);
    static TUiState* Instruction(TUiState* from, bool second);
    static TUiState* Failure(TUiState* from, short homeLevel);
    static bool Send(u32 code);
    static bool LastRecord(u8* out);
    static void EndCalibration();
    static void BufferDataAcquire(TUiState* s);
    static void BufferDataCommit(TUiState* s);
    static void InstructionDataAcquire(TUiState* s);
    static void InstructionFirstCancel(TUiState* s);
    static void PreparationDataAcquire(TUiState* s);
    static void PreparationTimer(TUiState* s, TUiState*& next);
    static TUiState* PreparationStep(TUiState* s);
    static void MeasurementDataAcquire(TUiState* s);
    static void MeasurementDataCommit(TUiState* s);
    static void MeasurementTimer(TUiState* s, TUiState*& next);
    static TUiState* Measurement(TUiState* from);
    static TUiState* ActualValue(TUiState* from);
    static void ActualValueDataAcquire(TUiState* s);
    static void ActualValueDataCommit(TUiState* s);
    static void TempAdjustDataAcquire(TUiState* s);
    static void TempAdjustDataCommit(TUiState* s);
    static void TempAdjustDataCancel(TUiState* s);
    static void SummaryDataAcquire(TUiState* s);
    static void SummaryDataCommit(TUiState* s);
    static void AbortCalibration(TUiState* s);
    static void CancelCalibration(TUiState* s);

    static TWizardHome m_wizard;
    static SensorPortT m_port;
    static u32 m_calibType;
    static u32 m_nextFuncCode;
    static u32 m_prevFuncCode;
    static u8 m_isSecondPoint;
    static f32 m_userEditValue;
    static u8 m_isCalibCancel;
    static u8 m_timerCallbackCnt;
    static u16 m_keepPeriod;
};
