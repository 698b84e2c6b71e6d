#pragma once
#include <pthread.h>

#include <atomic>

#include "TDataDef.h"
#include "TFileInterface.h"
#include "TPrimaryDeviceSet.h"
#include "TSnsrDebugInfo.h"
#include "Types.h"

class TPgmSettings;
class TSensorPwrDriver;
class TTimeDate;
class TUartDriver;

// The kind of a query: a routine reading of the sensor object's cycle, a
// forced query (screens, remote commands) or a calibration reading.
enum MeasureTypeT : u32 { MEASURE_ROUTINE = 0, MEASURE_FORCED = 1, MEASURE_CALIBRATION = 2 };

// Polling priority of a port: lower numbers are queried first.
enum PortPriorityT : u32 { PORT_PRIORITY_0 = 0, PORT_PRIORITY_1, PORT_PRIORITY_2, PORT_PRIORITY_3 };

// The abstract sensor driver. One object serves one port; the sensor object
// binds it once it has identified the sensor there. The class also keeps
// what all drivers share: the port table, the flow totals of the ports
// with their NV copies, the pulse residues, the sensor-bus buffers and the
// debug records of failed commands.
class TSensor : public TFileInterface {
public:
    // Results of DecodeResponse.
    enum DecodeResultT : u8 {
        DECODE_MORE_BYTES = 0,
        DECODE_DONE = 1,
        DECODE_ERROR = 2,
        DECODE_POLL_LATER = 3,
        DECODE_KEEP_WAITING = 4,
    };
    typedef TSnsrDebugInfo::TSnsrFailureInfo TSnsrFailureInfo;

    struct SensorPortCfgStruct {
        SensorTypeT type;  // detected type
        PortPriorityT priority;
        TSensor* driver;  // bound driver, null for none
    };

    static constexpr u32 kNumPorts = 4;
    static constexpr u32 kMsgBufSize = 4120;
    static constexpr u32 kDataBufSize = 128;
    static constexpr u32 kUtilBufSize = 2052;
    static constexpr u32 kPowerLevelMax = 4095;

    TSensor();
    ~TSensor() override;
    TSensor(const TSensor&) = delete;
    TSensor& operator=(const TSensor&) = delete;

    // Prepares the object for the port and clears its readings.
    virtual void Init(SensorPortT port) = 0;
    // Turns an accumulated volume into output pulses; the base does nothing.
    virtual void GeneratePulse(double residue, float volumePerPulse, char totalizer);
    virtual u8 GetCmdRetries() = 0;
    // Reply time-out of the current command in ticks.
    virtual u32 GetCmdTimeout() = 0;
    // Ticks to wait before polling again after DECODE_POLL_LATER.
    virtual u32 GetCmdPollWaitTime();
    virtual u8 DecodeResponse(u16 length, MeasureTypeT type) = 0;
    // Send the next command of the boot or get-data table (reset: from its
    // first); non-zero when one went out, 0 when the table is finished.
    // state, when given, gets the transfer index in bits 16-23 and the
    // message index in bits 0-7.
    virtual u8 SendBootCmds(char reset, u32* state, MeasureTypeT type) = 0;
    virtual u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) = 0;
    virtual u8 GetCommandTransferID() = 0;
    virtual u8 SendFwUpdateCmds(char reset, MeasureTypeT type) = 0;
    virtual SensorTypeT GetSensorType() = 0;
    // Runs under the driver's lock: logNow 0 after each query, 1 at the
    // port's log interval.
    virtual void ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) = 0;
    virtual void ProcessFlow(TTimeDate& time) = 0;
    virtual void TurnOnSensor(SensorPortT port, char keepPower) = 0;
    virtual u32 GetFwTxfrRecoveryTimeInSec();
    // 1 when the last identity record was copied into buffer of size bytes.
    virtual u8 GetLastSensorInfo(void* buffer, u16 size) = 0;

    // The port table.
    static SensorTypeT GetSensorType(SensorPortT port);
    static void SetSensorType(SensorPortT port, SensorTypeT type);
    static TSensor* GetSensorDriver(SensorPortT port);
    static void SetSensorDriver(SensorPortT port, TSensor* driver, u16 deviceId);
    // The first port of the model with that priority; the port count when none.
    static SensorPortT GetSensorPort(PortPriorityT priority);
    static PortPriorityT GetPortPriority(SensorPortT port);
    static SensorTypeT GetSensorPortAssignment(SensorPortT port);
    // Changes the live program's assignment of the port through a private
    // copy: the port's log channels are freed and the rest kept in order.
    static void SetSensorPortAssignment(SensorPortT port, SensorTypeT type);
    // To the port screens' table (sensorTypeForUILinkG).
    static void SetSensorTypeForUI(SensorPortT port, SensorTypeT type);
    static void TurnOffSensor(SensorPortT port, char force);
    static u8 GetIsAlwaysOn(SensorPortT port);
    // Ends an expired capture in the live program.
    static bool IsDiagnosticCaptureRunning(SensorPortT port);
    // Every port of that type, no driver, its priority its number (the
    // start-up table has type 0, identifying).
    static void ResetPortTable(SensorTypeT type = SENSOR_IDENTIFYING);
    static u32 NumPorts();

    // The drivers the class reaches: the sensor-bus UART and port power.
    static void SetBusDrivers(TUartDriver* uart, TSensorPwrDriver* power);

    u8 IsInhibited() const { return m_inhibit; }
    void SetInhibit(char inhibit) { m_inhibit = inhibit != 0 ? 1 : 0; }
    u16 GetDeviceId() const { return m_deviceId; }
    u16 GetMfgId() const { return m_mfgId; }
    f32 GetLastVelocity() const { return m_lastVelocity.load(); }
    SensorPortT GetPort() const { return m_port; }
    void Lock();
    void Unlock();
    // The port's primary device configured from its flow settings; null
    // when the type is unknown or the device refuses the settings.
    TPrimaryDevice* GetPrimaryDevice();

    // Flow totals, in gallons.
    f32 UpdateFlowTotalizer(float rate, char resettable);
    static f32 GetFlowTotalizer(SensorPortT port);
    static f32 GetResetTotalizerFlow(SensorPortT port);
    static u32 GetFlowTotalizerStartTime();
    static void ResetFlowTotalizer(SensorPortT port);
    static u8 ResetNonResetTotalizer();
    static void InitTotalizer();
    static double GetPaceVolResidue() { return m_paceVolResidue; }
    static double GetTotVolResidue() { return m_totVolResidue; }
    static void ResetPaceVolResidue() { m_paceVolResidue = 0; }
    static void ResetTotVolResidue() { m_totVolResidue = 0; }
    static TPrimaryDevice* GetPrimaryDeviceObj(u32 type);

    static void UpdateSnsrDebugInfo(TSnsrFailureInfo* failure);
    static TSnsrDebugInfo& DebugInfo() { return m_snsrDebugInfo; }

    static u8 m_msgBuf[kMsgBufSize];
    static u8 m_dataBuff[kDataBufSize];
    static u16 m_dataBuffLen;
    static u8 m_utilBuff[kNumPorts][kUtilBufSize];
    static TSnsrFailureInfo m_snsrFailureInfo;

protected:
    // The steps every flow driver's ProcessFlow takes with its flow (gpm):
    // totals, then the mechanical totalizer and sampler pacing residues.
    void TotalizeFlow(f32 flow);
    // What the flow drivers' GeneratePulse does.
    static void OrderPulses(double residue, float volumePerPulse, char totalizer);
    static u8 IsPortValid(SensorPortT port);

    // Set by a Kir-Van driver of another port, read at logging on the
    // data-log object's thread: atomic, like the last velocity.
    std::atomic<u8> m_inhibit;
    u8 m_lastStepOk;
    u8 m_alwaysOn;
    SensorPortT m_port;
    u16 m_deviceId;
    u16 m_mfgId;
    // Read by the drivers of other ports, which name this one their flow
    // velocity source, on other threads.
    std::atomic<f32> m_lastVelocity;
    TPgmSettings* m_pgm;
    u32 m_infoRecord;
    pthread_mutex_t m_lock;

    static TUartDriver* m_uartPtr;
    static TSensorPwrDriver* m_pwrPtr;

private:
    static void SetPriorities();

    static SensorPortCfgStruct m_sensorPortCfgTbl[kNumPorts];
    static double m_paceVolResidue;
    static double m_totVolResidue;
    static f32 m_nonRestTotHolder[kNumPorts];
    static f32 m_resttTotHolder[kNumPorts];
    static TSnsrDebugInfo m_snsrDebugInfo;
    // One device of each type for whoever asks by type, and one set per
    // port, so two ports of one type never configure the same object.
    static TPrimaryDeviceSet m_primaryDevices;
    static TPrimaryDeviceSet m_portPrimaryDevices[kNumPorts];
};
