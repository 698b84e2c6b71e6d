#pragma once
#include "TDataDef.h"
#include "TFileInterface.h"
#include "Types.h"

class TLogBase;

// What the slave's registers, remote commands and transfer files read and
// drive of the rest of the program. The register server owns the one in
// use: the live objects (TLiveRegisterSource), or a recording fake in a
// test. Channels, ports and items out of range read 0 or are refused.
class IRegisterSource {
public:
    // The data log's counters and controls beyond its now-values.
    virtual u32 LastLogTime() = 0;  // seconds since 2000
    virtual u32 RingStart() = 0;    // byte position of the oldest kept data
    virtual u32 DeliveredBytes(SlavePortT port) = 0;
    virtual u32 UndeliveredBytes(SlavePortT port) = 0;
    virtual u32 HeldBytes(SlavePortT port) = 0;
    virtual u8 ActiveLogIntvl(u8 channel) = 0;  // minutes
    virtual bool StoreToFlash() = 0;
    virtual bool InhibitDataLog(u16 seconds) = 0;
    virtual bool ResumeDataLog() = 0;
    // The logs by kind, for their background erasure; null for a log that
    // does not exist.
    enum LogKindT : u8 { LOG_DATA, LOG_EVENT, LOG_RAW_DATA, LOG_ALARM, LOG_SAMPLE, LOG_KIND_COUNT };
    virtual TLogBase* Log(u8 kind) = 0;

    // The sensor object: polling pause and forced queries (port 0-3; true
    // when started).
    virtual bool InhibitSensors(u16 seconds) = 0;
    virtual bool ResumeSensors() = 0;
    virtual bool ForceQuery(u8 port, u8 measureType) = 0;
    // 2 running, 1 the last one succeeded, 0 idle or failed.
    virtual u8 ForceQueryStatus() = 0;
    virtual bool IsIdentifying() = 0;
    // The flow totals of the sensor ports 0-3.
    virtual f32 FlowTotal(u8 port, bool resettable) = 0;
    // The driver bound to a sensor port, for the sensor files; null when none.
    virtual TFileInterface* SensorDriver(SensorPortT port) = 0;

    // The internal I/O board: readings, production tests, refresh.
    enum AiItemT : u8 {
        AI_LOOP_MFG_CAL,
        AI_LOOP_USER_CAL,
        AI_PROCESS,
        AI_MFG_GAIN,
        AI_MFG_OFFSET,
        AI_USER_GAIN,
        AI_USER_OFFSET,
        AI_ITEM_COUNT
    };
    enum AoItemT : u8 { AO_LOOP, AO_PROCESS, AO_MFG_GAIN, AO_MFG_OFFSET, AO_USER_GAIN, AO_USER_OFFSET, AO_ITEM_COUNT };
    virtual u16 AiAdcCounts() = 0;
    virtual f32 AiValue(u8 item) = 0;
    virtual u16 AoDacCounts(u8 chan) = 0;
    virtual f32 AoValue(u8 chan, u8 item) = 0;
    virtual u8 DiLevel(u8 chan) = 0;
    virtual f32 AiFlowTotal(bool resettable) = 0;
    virtual bool RefreshIntIo() = 0;
    virtual bool SetAoTestMode(bool on) = 0;
    virtual bool SetAoDacCountsForProdTest(u8 chan, u16 counts) = 0;
    virtual bool SetDoDiAcrTestMode(bool on) = 0;
    virtual bool ChangeDiVoltageThreshold(u8 ref) = 0;
    virtual bool UpdateAlarmActions(u8 action, bool on) = 0;
    virtual bool MechTotalizerPulses(u8 count) = 0;

    // The external I/O module.
    virtual f32 AiFlowTotal(u8 input, bool resettable) = 0;
    virtual bool RefreshIoModule() = 0;

    // The rain object's tip counter.
    virtual u32 RainCounts() = 0;

    // The sampler lines, driven as forced orders.
    enum LineT : u8 { LINE_EVENT, LINE_BOTTLE };
    virtual u8 LineLevel(u8 line) = 0;
    virtual bool PulseGeneration(u8 count) = 0;
    virtual bool SetInhibit() = 0;
    virtual bool ClrInhibit() = 0;

    // The RT5300 bubbler's command queue; port 0-3, true when queued.
    virtual bool WritePgmParam(u8 port) = 0;
    virtual bool ManualPurge(u8 port) = 0;
    virtual bool ReadUnCalibLvl(u8 port) = 0;

    // The continuous USB host port test: false when it already runs / none
    // runs; the result is 1 when the last test write succeeded, 2 while a
    // write is under way, else 0.
    virtual bool StartUsbHostTest() = 0;
    virtual bool StopUsbHostTest() = 0;
    virtual u8 UsbHostTestResult() = 0;

protected:
    ~IRegisterSource() = default;
};
