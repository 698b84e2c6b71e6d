#pragma once
#include "ELngMess.h"
#include "TSensorWait.h"
#include "TSettingsMenu.h"

// The settings menu of one port, with the rows of the sensor the program
// assigns there: the family's wizard, calibration and settings screens
// (from the entry table), the RT5300's manual purge and the restore of the
// port's defaults. Calibration opens only while the detected sensor is the
// assigned one, the companion port is not identifying and the lock is open.
class TUiStatePortSettings : public TSettingsMenu {
public:
    explicit TUiStatePortSettings(SensorPortT port);
    ~TUiStatePortSettings() override;

    // Null when the program assigns the port no sensor with these screens.
    static TUiState* CreatePortSettingsMenu(SensorPortT port);

    // Median-filter size to its list position (3..11 give 1..5, else 0).
    static u32 GetFilterIndex(u32 size);
    // Option text (308, 310, 312, 314, 316) to its filter size, else 0.
    static u32 GetMedianFilterIndex(u32 textId);
    // The median-filter choices in list order, zero-ended: "None", 3 .. 11.
    static const ELngMess kMedianFilterTexts[];
    // Measurements per reading: 2..5 themselves, else 1.
    static u32 GetNoOfMeasurement(u32 reads);

    static const TSensorWait::PolicyT m_purgeWait;
    static const TSensorWait::PolicyT m_restoreWait;

private:
    static void PurgeDataCommit(TUiState* s);
    static void RestoreDataCommit(TUiState* s);
    static TUiState* PurgeResult(TSensorWait* wait, bool ok);
    static TUiState* RestoreResult(TSensorWait* wait, bool ok);
    static TUiState* OpenPurge(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenRestore(TSettingsMenu& m, const RowT& r);

    static const RowT m_rows[];
    static const MenuT m_menu;
};
