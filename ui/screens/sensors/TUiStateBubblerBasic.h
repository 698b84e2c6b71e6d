#pragma once
#include "TSensorWait.h"
#include "TSettingsMenu.h"

class TBubblerValueEdit;
class TChoiceList;

// The RT5300's basic settings of one port. Each change is stored at once
// and, when the bubbler must know it, sent with its command code in one
// forced query; the wait then reads the bubbler's outcome. Level adjust
// and sensor offset exclude each other. The setup wizard starts the level
// adjust or sensor offset runs on their own, returning to its home.
class TUiStateBubblerBasic : public TSettingsMenu {
public:
    explicit TUiStateBubblerBasic(SensorPortT port);
    ~TUiStateBubblerBasic() override;

    static TUiState* Create(SensorPortT port) { return new TUiStateBubblerBasic(port); }
    // The runs of the setup wizard; each ends at home.
    static TUiState* LevelAdjust(SensorPortT port, TUiState* home);
    static TUiState* SensorOffset(SensorPortT port, TUiState* home);

    // Stores nothing: asks the port's bubbler to run the command, which goes
    // with its query; false when refused or no sensor is there.
    static bool SendCommand(SensorPortT port, u8 code);
    // The bubbler's outcome of the last command as a wait reads it.
    static u32 PollCommand();

    // The bubbler driver's last levels (base unit): what it measures before
    // its calibration, and its level.
    struct LevelsT {
        f32 measured;
        f32 level;
    };
    static LevelsT BubblerLevels();

    static bool LevelAdjFlag() { return m_levelAdjFlag != 0; }
    static bool OffsetFlag() { return m_offsetFlag != 0; }
    // The level-adjust wait's count of ticks left.
    static u16 LevelAdjTimeLeft() { return m_levelAdjTimeOut; }

    static constexpr u16 kRateTicks = 15;
    static constexpr u16 kPurgeTicks = 30;
    static constexpr u16 kLevelAdjTicks = 80;
    static constexpr u16 kEraseTicks = 15;

private:
    static TUiState* OpenRate(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenPurge(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenSediment(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenLevelAdjust(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenOffset(TSettingsMenu& m, const RowT& r);

    static TUiState* PurgeChoose(TChoiceList& list, u32 tag);
    static TUiState* SendRate(TBubblerValueEdit& e, f32 base);
    static TUiState* SendInterval(TBubblerValueEdit& e, f32 base);
    static TUiState* SendLevelAdjust(TBubblerValueEdit& e, f32 base);
    static TUiState* RateResult(TSensorWait* wait, bool ok);
    static TUiState* IntervalResult(TSensorWait* wait, bool ok);
    static TUiState* DisableResult(TSensorWait* wait, bool ok);
    static TUiState* EraseResult(TSensorWait* wait, bool ok);

    static void LevelAdjustWarningDataAcquire(TUiState* s);
    static void LevelAdjustWarningDataCommit(TUiState* s);
    static void SensorOffsetWarningDataAcquire(TUiState* s);
    static void SensorOffsetWarningDataCommit(TUiState* s);
    static void WarningDataCancel(TUiState* s);
    static void LevelAdjustWaitScreenDataAcquire(TUiState* s);
    static void LevelAdjustWaitScreenTimer(TUiState* s, TUiState*& next);
    static TUiState* LevelAdjustSummary(TUiState* wait);
    static TUiState* LevelAdjustFailure();
    // The home level of a run's last screen, shown over the screen at the
    // top: to the wizard's home for a run it started, else fallback.
    static short RunHomeLevel(char& flag, short fallback);
    static void EndRun();

    static const RowT m_rows[];
    static const MenuT m_menu;
    static const TSensorWait::PolicyT m_rateWait;
    static const TSensorWait::PolicyT m_intervalWait;
    static const TSensorWait::PolicyT m_disableWait;
    static const TSensorWait::PolicyT m_eraseWait;

    static SensorPortT m_port;
    static u8 m_autoPurgeEn;
    static f32 m_levelAdj;
    static char m_levelAdjFlag;
    static char m_offsetFlag;
    static TUiState* m_wizardHomePtr;
    static u16 m_levelAdjTimeOut;
    static bool m_levelAdjAccepted;
    static bool m_levelReadSent;
};
