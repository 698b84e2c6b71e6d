#pragma once
#include "TLink.h"
#include "Types.h"

// The upward calls of the drivers, one link per provider (events go
// through eventSinkLinkG of the utility layer).

// The slave links' address and RS-485 line, read on every frame and every
// re-configuration.
class ISlaveLinkSettings {
public:
    virtual u8 GetModbusAddr() = 0;
    virtual u8 GetRS485Parity() = 0;
    virtual u32 GetRS485Baud() = 0;

protected:
    ~ISlaveLinkSettings() = default;
};

// The manufacturing calibration of the DC supply input.
class IDcSupplyCal {
public:
    virtual u16 GetDCPwrSply15vCnts() = 0;
    virtual u16 GetDCPwrSply8vCnts() = 0;

protected:
    ~IDcSupplyCal() = default;
};

// The alarm object re-evaluates one alarm group.
class IAlarmRefresh {
public:
    virtual void RefreshAlarms(u32 group) = 0;

protected:
    ~IAlarmRefresh() = default;
};

// What the sensor-bus UART asks of the sensor object.
class ISensorQueries {
public:
    virtual u8 ActivePort() = 0;                // 0-3, 4 for none
    virtual u8 CurrentSensorType() = 0;         // SensorTypeT
    virtual u8 IgnoreResponseForCommand() = 0;  // 1: the command has no reply

protected:
    ~ISensorQueries() = default;
};

// Stand-ins: address 1, no parity, 115200 baud; calibration counts 0;
// refreshes dropped; no active port, sensor not assigned, every command
// expects a reply.
extern TLink<ISlaveLinkSettings> slaveLinkSettingsLinkG;
extern TLink<IDcSupplyCal> dcSupplyCalLinkG;
extern TLink<IAlarmRefresh> alarmRefreshLinkG;
extern TLink<ISensorQueries> sensorQueriesLinkG;

// Every link of this layer on its stand-in (tests).
void WireDriverStandIns();
