/*
 * Declares the adapter through which register code reaches the running program by way of the
 * abstract IRegisterSource. It has no data members, so instances are interchangeable and the state
 * lies in the objects it calls. Code written against the interface can be given another source in
 * its place.
 */
#pragma once
#include "IRegisterSource.h"

// The register source of the program: the data log, the sensor object and
// its drivers, the I/O objects, the rain object, the sampler driver and the
// USB-host object themselves.
class TLiveRegisterSource : public IRegisterSource {
public:
    u32 LastLogTime() override;
    u32 RingStart() override;
    // The three byte counts give 0 for a port outside the slave ports.
    u32 DeliveredBytes(SlavePortT port) override;
    u32 UndeliveredBytes(SlavePortT port) override;
    u32 HeldBytes(SlavePortT port) override;
    // 0 when no program is loaded or the channel has no setup in it.
    u8 ActiveLogIntvl(u8 channel) override;
    bool StoreToFlash() override;
    bool InhibitDataLog(u16 seconds) override;
    bool ResumeDataLog() override;
    // The log stays owned by the program; null for an unknown kind.
    TLogBase* Log(u8 kind) override;

    bool InhibitSensors(u16 seconds) override;
    bool ResumeSensors() override;
    // Ports count from 0 here, though masters count them from 1.
    bool ForceQuery(u8 port, u8 measureType) override;
    u8 ForceQueryStatus() override;
    bool IsIdentifying() override;
    f32 FlowTotal(u8 port, bool resettable) override;
    // Null for a port outside the sensor ports.
    TFileInterface* SensorDriver(SensorPortT port) override;

    u16 AiAdcCounts() override;
    f32 AiValue(u8 item) override;
    u16 AoDacCounts(u8 chan) override;
    f32 AoValue(u8 chan, u8 item) override;
    u8 DiLevel(u8 chan) override;
    f32 AiFlowTotal(bool resettable) override;
    bool RefreshIntIo() override;
    bool SetAoTestMode(bool on) override;
    bool SetAoDacCountsForProdTest(u8 chan, u16 counts) override;
    bool SetDoDiAcrTestMode(bool on) override;
    bool ChangeDiVoltageThreshold(u8 ref) override;
    bool UpdateAlarmActions(u8 action, bool on) override;
    bool MechTotalizerPulses(u8 count) override;

    // Per input of the I/O module, unlike the overload above.
    f32 AiFlowTotal(u8 input, bool resettable) override;
    bool RefreshIoModule() override;

    u32 RainCounts() override;

    u8 LineLevel(u8 line) override;
    bool PulseGeneration(u8 count) override;
    bool SetInhibit() override;
    bool ClrInhibit() override;

    bool WritePgmParam(u8 port) override;
    bool ManualPurge(u8 port) override;
    bool ReadUnCalibLvl(u8 port) override;

    bool StartUsbHostTest() override;
    bool StopUsbHostTest() override;
    u8 UsbHostTestResult() override;
};
