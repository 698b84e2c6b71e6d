#pragma once
#include "TIoTwin.h"
#include "TUiStateIoCalib.h"

// The two-point user calibration of one analog output: the output is held
// at 4.0 and then 20.0 mA while the user enters what a meter reads; the
// currents are stored as the output's calibration; a summary (or the
// converter counts of a refused calibration) follows, then an optional
// check at a current of the user's choice. A hold belongs to the page that
// set it: leaving the driving page by any key releases it, and the wizard
// releases its output when it goes, however it is left. Holds are never
// stored.
class TUiStateAoCalib : public TUiStateIoCalib {
public:
    static constexpr f32 kHoldLow = 4.0f;
    static constexpr f32 kHoldHigh = 20.0f;
    static constexpr f32 kMeasureLowMin = 2.0f, kMeasureLowMax = 6.0f;
    static constexpr f32 kMeasureHighMin = 18.0f, kMeasureHighMax = 22.0f;
    // The check current: what a mode-2 hold accepts.
    static constexpr f32 kVerifyMin = 3.0f, kVerifyMax = 22.0f, kVerifyStart = 12.0f;
    enum HoldModeT : u8 { HOLD_CAL = 1, HOLD_VERIFY = 2 };

    // home: where the wizard ends; null: the screen below it.
    TUiStateAoCalib(TIoTwin::TwinT twin, u32 chan, TUiState* home);
    ~TUiStateAoCalib() override;

    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    static void MeasureLowAcquire(TUiState* s);
    static void MeasureLowCommit(TUiState* s);
    static void MeasureHighAcquire(TUiState* s);
    static void MeasureHighCommit(TUiState* s);
    static void SummaryAcquire(TUiState* s);
    static void SummaryCommit(TUiState* s);
    static void SummaryCancel(TUiState* s);
    static void VerifyAcquire(TUiState* s);
    static void VerifyCommit(TUiState* s);
    static void DrivingAcquire(TUiState* s);
    static void DrivingCommit(TUiState* s);
    static void DrivingCancel(TUiState* s);
    // Stores the measured currents; 1 when the program took them.
    static char SaveCalWizardData();

    // The wizard now shown, null when none.
    static TUiStateAoCalib* Current() { return m_wizard; }

private:
    static void MeasureAcquire(TUiState* s, bool high);
    bool Hold(f32 mA, u8 mode);
    void Release();
    static TUiState* NextStep(TUiState* below, UiStateFuncT acquire, UiStateFuncT commit, UiStateFuncT cancel,
                              bool numeric);

    f32 m_measuredLow;
    f32 m_measuredHigh;
    u8 m_result;
    f32 m_verify;
    bool m_held;
    TUiState* m_summary;

    static TUiStateAoCalib* m_wizard;
};
