#pragma once
#include "TReadingAccumulator.h"
#include "TReadingWait.h"
#include "TUiState.h"
#include "TWizardContext.h"

class TBaseWin;

// The RT5100 calibration wizards: the level (zero in air, or adjusted in
// flow from 1 to 6 readings) and the velocity site multiplier. Each result
// is stored at once; a summary and the verify question end the wizard.
class TUiStatePirelCalib : public TUiState {
public:
    struct RecordT {
        SensorPortT port = SENSOR_PORT_NONE;
        u8 kind = 1;       // 1 level, 0 velocity
        u8 inAir = 1;      // level: 1 zero in air, 0 adjust in flow
        u8 wanted = 1;     // readings to take
        f32 level = 0;     // inches, then the user's unit
        f32 velocity = 0;  // feet per second, then the user's unit
        f32 actual = 0;    // user unit
        f32 temperature = 0;
    };

    explicit TUiStatePirelCalib(TBaseWin* window);
    ~TUiStatePirelCalib() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // Null while a wizard runs (reported).
    static TUiState* CreateLevelCalWizard(SensorPortT port, TUiState* home);
    static TUiState* CreateVelocityCalWizard(SensorPortT port, TUiState* home);
    // From the setup wizard: the first step with the home level given.
    static TUiState* LevelAfterSetup(SensorPortT port, TUiState* home, short homeLevel);
    static TUiState* CalibrationEntry(SensorPortT port) { return CreateLevelCalWizard(port, nullptr); }
    static TUiState* VelocityEntry(SensorPortT port) { return CreateVelocityCalWizard(port, nullptr); }
    static bool IsRunning() { return m_wizard.IsRunning(); }

    static constexpr f32 kZeroVelocity = 0.009f;
    static constexpr u16 kRecordSize = 52;

private:
    static RecordT& Rec() { return *m_wizard.Record(); }
    static bool Take(const u8* record, f32* values);
    static TUiState* Measure(TUiState* from, short homeLevel);
    static TUiState* Result(TReadingWait& wait, bool ok);
    static TUiState* Summary(bool success, short homeLevel);
    static bool StoreLevelCal(f32 offset);
    static void InstructionCommit(TUiState* s);
    static void CountDataAcquire(TUiState* s);
    static void CountDataCommit(TUiState* s);
    static void Entry(TUiState* s, u32 heading, ParamTypeT param, f32& measured, f32 lo, f32 hi, u32 footer);
    static void ActualLevelDataAcquire(TUiState* s);
    static void ActualLevelDataCommit(TUiState* s);
    static void ActualVelocityDataAcquire(TUiState* s);
    static void ActualVelocityDataCommit(TUiState* s);
    static void SummaryCommit(TUiState* s);

    static TWizardContext<RecordT> m_wizard;
    static const TReadingAccumulator::DefT m_readingDef;
    static TReadingAccumulator m_readings;
    static const TReadingWait::DefT m_waitDef;
};
