#pragma once
#include "TLink.h"
#include "Types.h"

// The upward calls of the alarm object, one link per provider.

// The internal I/O object and the RT5404 module object as the alarms drive
// their outputs and read their digital inputs.
class IAlarmIo {
public:
    // Actions 3-6: internal digital outputs and relays.
    virtual void UpdateIntAlarmActions(u32 action, bool on) = 0;
    virtual bool GetDODIACRTestMode() = 0;
    // Internal digital input 0-1; false when there is no level to read.
    virtual bool GetDIChannelPinValue(u8 chan, u8& level) = 0;
    // Actions 7-14: module relays and digital outputs.
    virtual void UpdateModAlarmActions(u32 action, bool on) = 0;
    // Module digital input 0-3; false when the module is disabled or absent.
    virtual bool ReadDIPin(u8 chan, u8& level) = 0;

protected:
    ~IAlarmIo() = default;
};

// The sensor object's time-out condition.
class ISensorTimeout {
public:
    virtual u8 EnableSnsrTimoutAlarm() = 0;

protected:
    ~ISensorTimeout() = default;
};

// Stand-ins: outputs drive nothing, no test mode, no input can be read
// (the module reads as absent); no sensor time-out.
extern TLink<IAlarmIo> alarmIoLinkG;
extern TLink<ISensorTimeout> sensorTimeoutLinkG;

// Every link of this layer on its stand-in (tests).
void WireAlarmStandIns();
