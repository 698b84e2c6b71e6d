#pragma once
#include "Types.h"

// What the serial-port and power drivers need from later layers: the
// general settings (Modbus address, RS-485 line), the manufacturing
// calibration of the DC supply input, the event log and the alarm object.
// Their owners wire them at start-up; until then stand-ins answer
// (address 1, no parity, 115200 baud, calibration counts 0, events and
// refreshes dropped).
class TDriverLinks {
public:
    typedef u8 (*GetU8Fn)();
    typedef u16 (*GetU16Fn)();
    typedef u32 (*GetU32Fn)();
    typedef void (*AddEventFn)(u32 id, char lock);
    typedef void (*RefreshAlarmsFn)(u32 group);

    // A null operation restores the stand-in.
    static void WireGenSettings(GetU8Fn modbusAddr, GetU8Fn rs485Parity, GetU32Fn rs485Baud);
    static void WireMfgSettings(GetU16Fn dcSupply15vCounts, GetU16Fn dcSupply8vCounts);
    static void WireEventLog(AddEventFn add);
    static void WireAlarms(RefreshAlarmsFn refresh);
    static void Reset();

    static u8 GetModbusAddr();
    static u8 GetRS485Parity();
    static u32 GetRS485Baud();
    static u16 GetDCPwrSply15vCnts();
    static u16 GetDCPwrSply8vCnts();
    static void AddEvent(u32 id, char lock);
    static void RefreshAlarms(u32 group);
};
