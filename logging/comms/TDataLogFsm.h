#pragma once
#include "TDataDef.h"
#include "TRebootAck.h"
#include "TTimeDate.h"
#include "Types.h"
#include "qpcpp.h"

// Turns the minute signal into logged data: every minute the I/O objects
// and the sensor object store their own channels; at each sensor port's
// logging interval (counted within the hour) the port's driver averages
// its buffered readings and logs them, one port per CYCLE_SIG, from the
// highest polling priority down to 0, so that other events interleave.
class TDataLogFsm : public QP::QActive {
public:
    static constexpr u32 kMaxPorts = 4;

    TDataLogFsm();

    // Whether any port of the model is due this minute.
    bool isTimeToLogSensorData();
    bool IsSensorLoggingRequired(SensorPortT port);
    void UpdatePortsQueryInterval();

    static QP::QState InitState(TDataLogFsm* const me, QP::QEvt const* const e);
    static QP::QState SleepState(TDataLogFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TDataLogFsm* const me, QP::QEvt const* const e);
    // The program change and the reboot, in either state.
    static QP::QState Top(TDataLogFsm* const me, QP::QEvt const* const e);

protected:
    // The next cycle step, first in first out.
    virtual void PostCycle();
    // The sensor object, its drivers and the I/O objects as the cycle reads
    // and drives them (a test drives the cycle without them).
    // The port that holds a polling priority; SENSOR_PORT_NONE for none.
    virtual SensorPortT PortOfPriority(u8 priority);
    // The logging interval of a port in minutes, 0 when it is not logged.
    virtual u8 PortLogIntvl(SensorPortT port);
    virtual bool HasDriver(SensorPortT port);
    virtual bool IsInhibited(SensorPortT port);
    // A routine measurement, logged: the driver averages its readings and
    // writes the port's channels.
    virtual void ProcessRawData(SensorPortT port, TTimeDate& time);
    // The channels of the I/O objects and the logger's own, each at its
    // interval.
    virtual void StoreMeasurements();

private:
    bool IsPortDue(SensorPortT port, bool checkInhibit);
    void Shutdown();

    int m_portIndex;
    TTimeDate m_timeRecord;
    // The minute being processed and the last one completed, in whole
    // minutes since 2000: an interval due only at minute 0 is due again an
    // hour later, and the same minute twice is done once.
    u32 m_minuteNow;
    u32 m_lastLoggedMinute;
    int m_highestPriority;
    u32 m_portCount;
    u32 m_alarmIntvl;
    u8 m_portIntvl[kMaxPorts];
    TRebootAck m_rebootAck;
};

extern TDataLogFsm dataLogFsmG;
