#pragma once
#include <atomic>
#include <mutex>

#include "TPgmSettings.h"
#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

// Evaluates the program's 32 channel alarms and 32 system alarms, keeps the
// 64-bit alarm status register (bit n channel alarm n, bit 32 + n system
// alarm n), logs each change of state and drives the alarm actions.
//
// Refresh, ClearASR and ReadASR run on the callers' threads; the ASR, the
// pending words, m_refreshAgain and the run state are shared with the alarm
// thread under m_lock. The evaluation changes one alarm's bits at a time and
// drops the change when a ClearASR came in between (that clear runs a cycle
// of its own), so a clear is never undone by a cycle writing back.
class TAlarmFsm : public QP::QActive {
public:
    enum AlarmSysT : u8 {
        ALARM_LOW_MAIN_POWER = 0,
        ALARM_SENSOR_TIMEOUT = 1,
        ALARM_SENSOR_ID_ERROR = 2,
        ALARM_INT_DI_1 = 3,
        ALARM_INT_DI_2 = 4,
        ALARM_RT5404_DI_1 = 5,
        ALARM_RT5404_DI_4 = 8,
        ALARM_REFRESH_ALL = 9,
    };
    enum AlarmActionsT : u32 {
        ACTION_LOG_ONLY = 0,
        ACTION_SWITCH_LOG_INTERVAL = 1,
        ACTION_TRIGGER_SAMPLER = 2,
        ACTION_INT_DO_1 = 3,
        ACTION_INT_RELAY_2 = 6,
        ACTION_RT5404_RELAY_1 = 7,
        ACTION_RT5404_DO_4 = 14,
        ACTION_MODEM_FIRST = 15,
        ACTION_COUNT = 20,
    };
    static constexpr u64 CHAN_ALM_MASK = 1;
    static constexpr u64 SYS_ALM_MASK = u64(1) << 32;
    static constexpr u32 kSlots = 32;

    TAlarmFsm();
    virtual ~TAlarmFsm() = default;

    u64 ReadASR();
    void ClearASR();
    void Refresh(AlarmSysT kind);
    void Refresh(u32 kind) { Refresh(static_cast<AlarmSysT>(kind)); }

    static QP::QState InitState(TAlarmFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TAlarmFsm* const me, QP::QEvt const* const e);
    static QP::QState SleepState(TAlarmFsm* const me, QP::QEvt const* const e);

protected:
    // Posts to the object's own queue (tests take them over).
    virtual void PostCycle();
    virtual void PostWake();

private:
    struct LimitsT {
        f32 setPoint;
        f32 high;
        f32 low;
    };
    void UpdateAlmActionUsers();
    void ProcessAlarms();
    bool UpdateChanAlarm(u32 slot);
    bool UpdateSysAlarm(u32 slot, u32 action);
    // False when the condition cannot be read.
    bool SysCondition(u8 id, const TPgmSettings& pgm, bool& present);
    void DriveAction(u32 action, bool on);
    void DropAction(u32 action);
    static bool UsedChanAlarm(const TPgmSettings* pgm, u32 slot, TPgmSettings::ChanAlarmStruct& alarm);
    static bool ParamOfChannel(const TPgmSettings& pgm, LogChanT chan, ParamTypeT& param);
    // Sets the ASR bit to the new state unless a clear came after `gen`.
    bool ApplyBit(u64 bit, bool on, u32 gen);
    void EnterSleep();
    void EnterRun();

    u8 m_refreshAgain;
    u64 m_asr;
    u64 m_actionUsers[ACTION_COUNT];
    u32 m_sysPending[ACTION_COUNT];
    LimitsT m_chanLimits[kSlots];
    u32 m_runState;  // 2 constructed, 1 running, 0 asleep

    std::mutex m_lock;
    u32 m_clearGen;    // counts ClearASR calls
    bool m_wakeQueued;  // one wake-up at most waits in the queue
    std::atomic<u8> m_isFSMInitiazed;
    TRebootAck m_rebootAck;
};

extern TAlarmFsm alarmFsmG;
