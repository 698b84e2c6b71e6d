#pragma once
#include "TDataDef.h"
#include "TLink.h"
#include "TPgmSettings.h"
#include "Types.h"

class TUiState;

// What the sensor screens ask of the home and programming screens: the
// Programming menu's shared copy and its save, the data-log programming's
// channels and its port-change flag, the "Setting failed" notice and the
// password prompt.
class ISensorScreenHost {
public:
    // The Programming menu's copy; null while that menu is not open.
    virtual TPgmSettings* MyPgm() = 0;
    // Stores the shared copy (null) or returns the screen its save needs;
    // the caller owns what it returns.
    virtual TUiState* SaveMyPgm(char freeCopy) = 0;
    // The screen that refuses a program change; null: allowed.
    virtual TUiState* CanModifyPgm() = 0;
    // A logged channel as the data-log programming sees it.
    virtual bool GetLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& chan) = 0;
    virtual void PutChangeportAssignment(unsigned char on) = 0;
    // Notice 1110 "Setting failed"; its OK goes back homeLevel screens.
    virtual TUiState* SettingFailedNotice(short homeLevel) = 0;
    // The password prompt shown when an editor is confirmed after the lock
    // closed; null: none to show.
    virtual TUiState* UnlockPrompt() = 0;

protected:
    ~ISensorScreenHost() = default;
};

// The sensor-info record of a port's last query, as the sensor object
// keeps it; false when it has none of that size.
class ISensorRecords {
public:
    virtual bool GetLastSensorInfo(SensorPortT port, void* buffer, u16 size) = 0;

protected:
    ~ISensorRecords() = default;
};

// Stand-in: no Programming menu; channels from the live program; the kit's
// own notice; no password prompt.
extern TLink<ISensorScreenHost> sensorScreenHostLinkG;
// Stand-in: no record.
extern TLink<ISensorRecords> sensorRecordsLinkG;

void WireSensorScreenStandIns();
