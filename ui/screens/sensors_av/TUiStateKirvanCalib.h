#pragma once
#include "TAvCalibCopy.h"
#include "TAvCalibStart.h"
#include "TDataDef.h"
#include "TReadingAccumulator.h"
#include "TReadingWait.h"
#include "TWizardContext.h"

class TBaseWin;
class TPgmSettings;

// The Kir-Van calibration wizard: one to three calibration readings of a
// port averaged, the actual value entered against them, and from it the
// sensor height, the (surcharge) level calibration offset or the site
// multiplier put into the working copy; a summary, then the verify
// question. The first page is this state (the shared TAvCalibStart); the
// later ones are generic steps on the static callbacks below.
class TUiStateKirvanCalib : public TAvCalibStart {
public:
    enum KirvanCalibrationTypeT : u32 { CAL_HEIGHT = 0, CAL_LEVEL = 1, CAL_SITE_MULTIPLIER = 2, CAL_CHOICE = 3 };
    // The copy worked on: the wizard's own, or a settings menu's (basic,
    // tech support), which the menu stores when it closes.
    enum CalibrationRoutineSrcT : u32 { SRC_OWN = 0, SRC_BASIC = 1, SRC_TECH_SUPPORT = 2 };
    // The stored multiplier is hundredths in a signed 16-bit field.
    static constexpr f32 kSiteMultiplierLimit = 327.67f;
    // An average velocity at or below this (user unit) gives no multiplier.
    static constexpr f32 kLeastVelocity = 0.009f;

    // The first page for the caller to queue; null while a wizard runs.
    // menuCopy: the copy of sources 1 and 2 (the menu's, lent).
    static TUiState* CreateCalWizard(SensorPortT port, TUiState* home, KirvanCalibrationTypeT type,
                                     CalibrationRoutineSrcT source, TPgmSettings* menuCopy = nullptr);
    static TPgmSettings* MyPgm() { return m_copy.Pgm(); }
    static bool IsRunning() { return m_wizard.IsRunning(); }

    explicit TUiStateKirvanCalib(TBaseWin* window);

private:
    // type: a KirvanCalibrationTypeT; lent: the menu copy.
    struct TRecord : RecordT {
        CalibrationRoutineSrcT source = SRC_OWN;
        // Averages in the user's units once the entry page shows them.
        f32 level = 0, surcharge = 0, distance = 0, velocity = 0, temperature = 0;
        f32 result = 0;  // height, offset or multiplier (user unit)
        bool ok = false;
    };
    enum KindT : u32 { KIND_HEIGHT = 0, KIND_LEVEL = 1, KIND_VELOCITY = 2, KIND_NONE = 3 };

    static TUiState* ConfirmationFor(KindT kind);
    static void CountCommit(TUiState* s) { TAvCalibStart::CountCommit(s, m_family); }
    static void ConfirmCommit(TUiState* s);
    static TUiState* ReadingsDone(TReadingWait& wait, bool ok);
    static void EntryAcquire(TUiState* s);
    static void EntryCommit(TUiState* s);
    static void SummaryCommit(TUiState* s);
    static bool Surcharge() { return m_wizard.Record()->source == SRC_TECH_SUPPORT; }
    static TString KindTitle(KindT kind);
    static u32 KindIcon(KindT kind);

    static TWizardContext<TRecord> m_wizard;
    static TReadingAccumulator m_readings;
    static const TReadingWait::DefT m_waitDef;
    static TAvCalibCopy m_copy;
    static KindT m_measurementType;
    static const FamilyT m_family;
};
