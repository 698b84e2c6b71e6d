#pragma once
#include "TIoTwin.h"
#include "TUiStateIoCalib.h"

// The two-point user calibration of one analog input: at 4 mA and then at
// 20 mA the live reading shows and Next takes the input's raw count; the
// two counts are stored as the input's calibration (a pair the program's
// check refuses leaves the program as it was and the summary reports the
// failure); then any number of checks through the new calibration.
class TUiStateAiCalib : public TUiStateIoCalib {
public:
    // home: where the wizard ends; null: the screen below it.
    TUiStateAiCalib(TIoTwin::TwinT twin, u32 chan, TUiState* home);
    ~TUiStateAiCalib() override;

    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    static void ApplyLowAcquire(TUiState* s);
    static void ApplyLowCommit(TUiState* s);
    static void ApplyHighAcquire(TUiState* s);
    static void ApplyHighCommit(TUiState* s);
    static void SummaryAcquire(TUiState* s);
    static void SummaryCommit(TUiState* s);
    static void SummaryCancel(TUiState* s);
    static void VerifyAcquire(TUiState* s);
    static void VerifyCommit(TUiState* s);
    // Each UI tick: a fresh reading in the footer, only the footer redrawn.
    static void ApplyTimer(TUiState* s, TUiState*& next);
    // Stores the two counts; 1 when the program took them.
    static char SaveCalWizardData();

    static TUiStateAiCalib* Current() { return m_wizard; }

private:
    static void ApplyAcquire(TUiState* s, bool high);
    static TUiState* NextStep(TUiState* below, UiStateFuncT acquire, UiStateFuncT commit, UiStateFuncT cancel,
                              bool summary);
    // The footer with the reading through the manufacturing calibration,
    // or through the user calibration on the check step.
    void Footer(TBaseWin* w, bool user, bool onlyFooter);

    u16 m_lowCount;
    u16 m_highCount;
    u8 m_saved;

    static TUiStateAiCalib* m_wizard;
};
