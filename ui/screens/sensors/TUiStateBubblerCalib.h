#pragma once
#include "TSensorWait.h"
#include "TSettingsMenu.h"
#include "TWizardContext.h"

// The RT5300's calibration of one port: the level calibration reads the
// bubbler's uncalibrated level, takes the true level within a band around
// it, sends it as the user calibration and reads the level back; the reset
// clears the user calibration. Both store their values first and send the
// command with its query; a command that fails keeps them stored.
class TUiStateBubblerCalib : public TSettingsMenu {
public:
    static constexpr u16 kReadTicks = 30;
    static constexpr u16 kCalibrateTicks = 120;
    static constexpr u16 kResetTicks = 15;
    // The band around the uncalibrated level, and the least level it needs.
    static constexpr f64 kBandLow = 0.7;
    static constexpr f64 kBandHigh = 1.77;
    static constexpr f32 kMinSubmersion = 6.0f;

    struct RecordT {
        SensorPortT port;
        f32 entered;  // the user's unit
        f32 uncalibrated;  // base unit
        f32 minimum, maximum;  // the band, base unit
    };

    static TUiState* LevelCalibration(SensorPortT port, TUiState* home);
    static TUiState* Create(SensorPortT port) { return LevelCalibration(port, nullptr); }

    ~TUiStateBubblerCalib() override;
    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;

    static const RecordT* Record() { return m_wizard.Record(); }
    static u16 CalibrateTimeLeft() { return m_levelCalibTimeOut; }

private:
    explicit TUiStateBubblerCalib(SensorPortT port);

    static TUiState* OpenCalibration(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenReset(TSettingsMenu& m, const RowT& r);
    static void Rebuilt(TSettingsMenu& m);
    static u32 ReadPoll();
    static TUiState* ReadResult(TSensorWait* wait, bool ok);
    static TUiState* ReadFailed();
    static void LevelCalibWarningDataCommit(TUiState* s);
    static void LevelCalibDataAcquire(TUiState* s);
    static void LevelCalibDataCommit(TUiState* s);
    static void CalibrationProgressScreenDataAcquire(TUiState* s);
    static void CalibProgressScreenTimer(TUiState* s, TUiState*& next);
    static TUiState* Summary();
    static void LevelCalibResetDataCommit(TUiState* s);
    static TUiState* ResetResult(TSensorWait* wait, bool ok);

    static const RowT m_rows[];
    static const MenuT m_menu;
    static const TSensorWait::PolicyT m_readWait;
    static const TSensorWait::PolicyT m_resetWait;
    static TWizardContext<RecordT> m_wizard;
    static u16 m_levelCalibTimeOut;
    static bool m_calibAccepted;
    static bool m_readSent;
};
