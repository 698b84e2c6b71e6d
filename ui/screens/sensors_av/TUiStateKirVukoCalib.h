#pragma once
#include "TAvCalibCopy.h"
#include "TAvCalibStart.h"
#include "TDataDef.h"
#include "TReadingAccumulator.h"
#include "TReadingWait.h"
#include "TVukoSiteCoefModel.h"
#include "TWizardContext.h"

class TBaseWin;
class TPgmSettings;

// The Kir-Vuko calibration wizard: one to three calibration readings of a
// port averaged, the actual level or velocity entered against them, and
// from it the level calibration offset, or the substitute velocity and the
// site coefficient of the model; a summary, then the verify question. The
// first page is this state (the shared TAvCalibStart).
class TUiStateKirVukoCalib : public TAvCalibStart {
public:
    enum CalibrationTypeT : u32 { CAL_LEVEL = 0, CAL_VELOCITY = 1, CAL_CHOICE = 2 };
    static constexpr f32 kCoefMin = 0.0001f;
    static constexpr f32 kCoefMax = 0.1f;

    // The first page for the caller to queue; null while a wizard runs.
    // useBasicCopy: work on the basic settings menu's copy (lent).
    static TUiState* CreateCalWizard(SensorPortT port, TUiState* home, CalibrationTypeT type, char useBasicCopy,
                                     char fromSetup, TPgmSettings* basicCopy = nullptr);
    static TPgmSettings* MyPgm() { return m_copy.Pgm(); }
    static bool IsRunning() { return m_wizard.IsRunning(); }
    // The model on the wizard's readings and copy: the coefficient for the
    // actual velocity in the copy's unit.
    static f32 KirVukoCalcSiteCoef(f32 actual);

    explicit TUiStateKirVukoCalib(TBaseWin* window);

private:
    // type: a CalibrationTypeT; lent: the basic settings' copy.
    struct TRecord : RecordT {
        bool fromSetup = false;
        f32 velocity = 0;  // ft/s
        f32 level = 0;     // inches, sensor offset included
        f32 temperature = 0, conductivity = 0;
        f32 entered = 0;  // user unit
        f32 coefficient = 0;
    };
    enum KindT : u32 { KIND_LEVEL = 0, KIND_VELOCITY = 1, KIND_NONE = 2 };

    static TUiState* ConfirmationFor(KindT kind);
    static TString KindTitle(KindT kind);
    static void CountCommit(TUiState* s) { TAvCalibStart::CountCommit(s, m_family); }
    static void ConfirmCommit(TUiState* s);
    static TUiState* ReadingsDone(TReadingWait& wait, bool ok);
    static void EntryAcquire(TUiState* s);
    static void EntryCommit(TUiState* s);
    static void SummaryCommit(TUiState* s);

    static TWizardContext<TRecord> m_wizard;
    static TReadingAccumulator m_readings;
    static const TReadingWait::DefT m_waitDef;
    static TAvCalibCopy m_copy;
    static TVukoSiteCoefModel m_model;
    static KindT m_measurementType;
    static bool m_firstRefused;
    static const FamilyT m_family;
};
