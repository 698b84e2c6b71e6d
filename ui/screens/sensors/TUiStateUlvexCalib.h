#pragma once
#include <memory>

#include "TReadingAccumulator.h"
#include "TReadingWait.h"
#include "TUiState.h"
#include "TWizardContext.h"

class TPgmCopyHolder;
class TPgmSettings;

// The RT5200's two calibrations of the zero-level distance (sensor to the
// level zero): the zero-level calibration averages 1 to 4 readings and asks
// for the water level now; the level adjust takes one reading and asks for
// the level within 24 in of what the sensor reports. Both store distance +
// level. An in-pipe sensor's distances are shown 5.25 lower than the
// sensor measures and the zero-level distance is stored in the sensor's
// frame, so the port then reports the level entered. The wizard writes its
// own copy (stored when it ends and at verify Yes) or, from the basic
// settings, that menu's copy (stored when the menu closes).
class TUiStateUlvexCalib : public TUiState {
public:
    static constexpr f32 kInPipeOffset = 5.25f;
    static constexpr u8 kMaxReadings = 4;

    struct RecordT {
        SensorPortT port;
        u8 mode;  // 1 zero-level calibration, 0 level adjust
        u8 wanted;
        f32 distance;  // average, shown frame, the user's unit
        f32 zeroLevel;  // the user's unit
        f32 level, lowest, highest;  // the level now and the entry's band, the user's unit
        f32 temperature;  // average, base unit
        u8 spikes;
        u8 useBasicCopy;
    };

    static TUiState* CreateZeroLevelCalWizard(SensorPortT port, TUiState* home, char useBasicCopy);
    static TUiState* CreateLevelAdjustWizard(SensorPortT port, TUiState* home, char useBasicCopy);
    // The entry tables' form: no home, its own copy.
    static TUiState* Create(SensorPortT port) { return CreateZeroLevelCalWizard(port, nullptr, 0); }

    ~TUiStateUlvexCalib() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // The copy the wizard writes; null while none runs.
    static TPgmSettings* MyPgm();
    static const RecordT* Record() { return m_wizard.Record(); }

private:
    TUiStateUlvexCalib(TBaseWin* window);
    static TUiState* Create(SensorPortT port, TUiState* home, char useBasicCopy, u8 mode);

    static bool TakeReading(const u8* record, f32* values);
    static TUiState* ReadingResult(TReadingWait& wait, bool ok);
    static void ActualDistanceEditDataAcquire(TUiState* s);
    static void ActualDistanceEditDataCommit(TUiState* s);
    static void CalibSummaryScreenDataCommit(TUiState* s);
    static TUiState* Failed(TUiState* from);

    static TWizardContext<RecordT> m_wizard;
    static std::unique_ptr<TPgmCopyHolder> m_own;
    static TReadingAccumulator m_readings;
    static const TReadingAccumulator::DefT m_readingDef;
    static const TReadingWait::DefT m_waitDef;
};
