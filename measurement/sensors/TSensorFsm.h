#pragma once
#include <atomic>

#include "TBubbler.h"
#include "IForcedQueries.h"
#include "TEventIds.h"
#include "TGuardedTimeEvt.h"
#include "TKirvan.h"
#include "TPh.h"
#include "TPirel.h"
#include "TRebootAck.h"
#include "TSensor.h"
#include "TSmartSensor.h"
#include "TTimeDate.h"
#include "TUlvex.h"
#include "TVuko.h"
#include "qpcpp.h"

class TUartDriver;

// The active object that owns the sensor bus: it identifies the sensor on
// each port against the program's assignment, queries the identified ports
// that feed a log channel every 20 s in priority order, has their drivers
// process the readings, runs forced queries of one port and resets
// kept-power sensors that stop answering. Ticks are 10 ms.
class TSensorFsm : public QP::QActive, private IForcedQueries {
public:
    static constexpr u32 kQueryTicks = 2000;
    static constexpr u32 kPauseTicks = 300;
    static constexpr u32 kResetPauseTicks = 1000;
    static constexpr u32 kDeferSlots = 10;
    // Longest a forced query runs (one routine period), power pause
    // included, besides the poll waits its sensor asks for (bounded by the
    // driver's poll budget); the calibration screen's held query is the one
    // exception.
    static constexpr u32 kForcedQueryLimitTicks = kQueryTicks;

    TSensorFsm();

    // The bus the states talk on (the sensor-bus UART).
    void SetUart(TUartDriver* uart) { m_uart = uart; }

    // A forced query that ends by itself within kForcedQueryLimitTicks: a
    // calibration reading of the pH sensor is one pass of its table.
    u8 ForceQuery(SensorPortT port, MeasureTypeT type);
    // The calibration screen's query: calibration passes until the screen
    // ends them (calibration state 8, or PORT_QUERY_DONE_SIG on a cancel).
    u8 ForceCalibration(SensorPortT port);
    u32 IsForceQueryInProcess() { return Forced().ForcedStatus(); }
    // A test's recorder of the forced queries; null: the object's own.
    void SetForcedQueries(IForcedQueries* queries) { m_forced = queries; }
    // Some port is being identified (forced queries are refused then).
    bool IsIdentifying() const;
    void Inhibit(u16 seconds);
    void Resume() { m_inhibitUntil = 0; }
    u8 UpdateInhibit();
    u8 IsSensorQueryRequired(SensorPortT port);
    u8 GetSensorPortQueryIntvl(SensorPortT port);
    SensorPortT GetActivePort() const { return m_activePort; }
    SensorTypeT GetCurrentSensorType() const;
    void InitElapsedTimer();
    u32 GetElapsedTimer() const;
    u32 GetCurrPollWaitTime() const { return m_pollWaitTime * 10; }
    u32 GetCurrCommand() const { return (m_cmdState >> 16) & 0xFF; }
    u8 GetCommandResult() const { return m_cmdResult; }
    u32 GetActiveSensorFsmState(char* name, u32 size);
    u8 GetLastSensorInfo(SensorPortT port, void* buffer, u16 size);
    u8 IsSensorPortDetected(SensorPortT port) const;
    u32 GetLastLoggingTime() const { return m_lastLoggingTime.load(); }
    void SetLastLoggingTime(u32 secs) { m_lastLoggingTime = secs; }
    u8 IgnoreResponseForCurrTxrCommand();
    u8 EnableSnsrTimoutAlarm() const;
    void StoreLoggerMeasurements();
    u8 IsSensorAssignmentChanged();
    void UpdateSensorPortLocalCopy();
    SensorTypeT GetSensorPortLocalCopy(SensorPortT port);
    void SetFaultySensor(SensorPortT port, char faulty);
    u8 IsFaultySensor(SensorPortT port);
    void RefreshSnsrAlarmAndEvtLog(SensorPortT port);
    u8 RemoveOrResetTimedOutSensor();

    u32 NumPorts() const { return m_numPorts; }
    u8 TimeoutCount(SensorPortT port) const { return port < TSensor::kNumPorts ? m_timeouts[port] : 0; }
    u8 ResetCount(SensorPortT port) const { return port < TSensor::kNumPorts ? m_resets[port] : 0; }
    TPh& PhDriver(SensorPortT port) { return m_phDrv[port < TSensor::kNumPorts ? static_cast<u32>(port) : 0u]; }

    // One send/decode/retry loop, configured per state.
    struct TLoopT;

private:
    enum LoopIdT : u8 {
        LOOP_ALL_BOOT,
        LOOP_ALL_DATA,
        LOOP_ONE_BOOT,
        LOOP_ONE_DATA,
        LOOP_RESET,
        LOOP_KIRVAN,
        LOOP_ULVEX,
        LOOP_MAGNETIC_BOOT,
        LOOP_MAGNETIC_DATA,
        LOOP_SMART,
        LOOP_BUBBLER,
        LOOP_COUNT
    };
    static const TLoopT m_loops[LOOP_COUNT];

    using QState = QP::QState;
    using QEvt = QP::QEvt;

    static QState InitState(TSensorFsm* const me, QEvt const* const e);
    static QState RunState(TSensorFsm* const me, QEvt const* const e);
    static QState IdentifySensorState(TSensorFsm* const me, QEvt const* const e);
    static QState IdentifyKirvanState(TSensorFsm* const me, QEvt const* const e);
    static QState IdentifyUlvexState(TSensorFsm* const me, QEvt const* const e);
    static QState IdentifySmartSensorState(TSensorFsm* const me, QEvt const* const e);
    static QState IdentifyBubblerState(TSensorFsm* const me, QEvt const* const e);
    static QState IdentifyMagneticState(TSensorFsm* const me, QEvt const* const e);
    static QState IdentifyMagneticBootState(TSensorFsm* const me, QEvt const* const e);
    static QState IdentifyMagneticGetDataState(TSensorFsm* const me, QEvt const* const e);
    static QState QueryAllPortsState(TSensorFsm* const me, QEvt const* const e);
    static QState QueryAllPortsBootState(TSensorFsm* const me, QEvt const* const e);
    static QState QueryAllPortsGetDataState(TSensorFsm* const me, QEvt const* const e);
    static QState QueryOnePortState(TSensorFsm* const me, QEvt const* const e);
    static QState QueryOnePortBootState(TSensorFsm* const me, QEvt const* const e);
    static QState QueryOnePortGetDataState(TSensorFsm* const me, QEvt const* const e);
    static QState ProcessAllDataState(TSensorFsm* const me, QEvt const* const e);
    static QState SleepState(TSensorFsm* const me, QEvt const* const e);
    static QState ResetSensorState(TSensorFsm* const me, QEvt const* const e);

    // The transfer loop of a state: true when it took the event (ret holds
    // the answer).
    bool Loop(LoopIdT id, QEvt const* e, QState& ret);
    void StartLoop();
    TSensor* LoopDriver(const TLoopT& loop);
    u32& WalkState(const TLoopT& loop);
    QState Finish(const TLoopT& loop, bool completed);
    // A child state's return to its parent, which is then neither left
    // nor entered again.
    QState ToParent(QP::QStateHandler parent);
    bool ReturningFromChild(QEvt const* e);

    // Identification.
    void BindForIdentify(TSensor* driver);
    void NextPort();
    QState IdentifyEnd();
    // Completions and failures of the loops.
    static QState AllPortsBootDone(TSensorFsm* me);
    static QState AllPortsBootFailed(TSensorFsm* me);
    static QState AllPortsDataDone(TSensorFsm* me);
    static QState AllPortsDataFailed(TSensorFsm* me);
    static QState OnePortBootDone(TSensorFsm* me);
    static QState OnePortFailed(TSensorFsm* me);
    static QState OnePortDataDone(TSensorFsm* me);
    // The end of a forced query: power, status, to sleep.
    QState EndForced(bool ok);
    // The running forced query's status, set once: 1 done, 0 failed.
    void CloseForced(bool ok);
    static QState ResetDone(TSensorFsm* me);
    static QState ResetFailed(TSensorFsm* me);
    static QState KirvanDone(TSensorFsm* me);
    static QState UlvexDone(TSensorFsm* me);
    static QState MagneticBootDone(TSensorFsm* me);
    static QState MagneticDataDone(TSensorFsm* me);
    static QState SmartDone(TSensorFsm* me);
    static QState BubblerDone(TSensorFsm* me);
    static QState IdentifyFailed(TSensorFsm* me);

    IForcedQueries& Forced() { return m_forced != nullptr ? *m_forced : *this; }
    u8 StartForced(SensorPortT port, MeasureTypeT type, bool held) override;
    u32 ForcedStatus() override { return m_forceQueryState.load(); }
    void FailureRecord(u32 kind, TSensor* driver);
    void Defer(QEvt const* e);
    bool IsDeferred(QP::QSignal sig) const;
    void RecallOne();
    void DeInit();
    void DisarmAll(bool queryTimerToo);
    void SetQueryTimeNow();
    bool Critical();
    static bool KeepsPower(SensorTypeT type);
    static void Event(TEventIds::EventIdT id);
    static void ExtEvent(TEventIds::EventIdT id);

    std::atomic<u32> m_inhibitUntil;
    std::atomic<u32> m_forceQueryState;
    MeasureTypeT m_forceMeasureType;
    std::atomic<bool> m_forceHeld;  // the running forced query ends when its caller says
    // A forced query runs and has not set its status (sensor thread only):
    // a status set since then belongs to the next request.
    bool m_forcedOpen;
    IForcedQueries* m_forced;
    QP::QTimeEvt m_tickEvt;
    QP::QTimeEvt m_pollWaitEvt;
    TGuardedTimeEvt m_replyTimeoutEvt;
    TGuardedTimeEvt m_uartPollEvt;
    QP::QTimeEvt m_queryTimerEvt;
    QP::QTimeEvt m_forceDelayEvt;
    // The forced query's time limit; it posts FORCE_QUERY_DELAY_SIG too and
    // is told apart from the power pause by the event itself.
    QP::QTimeEvt m_forceLimitEvt;
    u32 m_priorityIdx;
    std::atomic<u32> m_lastLoggingTime;
    u32 m_elapsedStart;
    u32 m_cmdState;
    u32 m_walkState;  // what the send writes in the loops that keep no m_cmdState
    u8 m_cmdResult;
    u8 m_portQueryAttempts;
    TPh m_phDrv[TSensor::kNumPorts];
    TPirel m_pirelDrv[TSensor::kNumPorts];
    TUlvex m_ulvexDrv[TSensor::kNumPorts];
    TVuko m_vukoDrv[TSensor::kNumPorts];
    TKirvan m_kirvanDrv[TSensor::kNumPorts];
    TBubbler m_bubblerDrv[TSensor::kNumPorts];
    // Deferred events, kept as signal and payload.
    struct TDeferredT {
        QP::QSignal sig;
        u32 payload;
    };
    TDeferredT m_deferQueue[kDeferSlots];
    u32 m_deferCount;
    TTimeDate m_queryTime;
    u8 m_faulty[TSensor::kNumPorts];
    u32 m_numPorts;
    u32 m_numPriorities;
    bool m_runEntered;
    bool m_toParent;
    u32 m_keptRainCount;
    TUartDriver* m_uart;
    TRebootAck m_rebootAck;

    SensorPortT m_activePort;
    u8 m_retries;
    u16 m_retryTxfr;  // the transfer whose failures m_retries counts
    u8 m_identifyAttempts;
    u8 m_resetCmdBlock;
    u32 m_pollWaitTime;
    u8 m_timeouts[TSensor::kNumPorts];
    u8 m_resets[TSensor::kNumPorts];
    SensorTypeT m_sensorPriorityList[TSensor::kNumPorts];
    TSmartSensor m_smartSensor;
};

// The one sensor object (defined with the other globals).
extern TSensorFsm sensorFsmG;
