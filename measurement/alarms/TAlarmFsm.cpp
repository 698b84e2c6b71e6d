/*
 * Turns the programmed channel and system alarms into active bits in m_asr and switches the action
 * outputs by them. InitState and a program change build a mask of alarm slots for each action; a
 * CYCLE_SIG then walks the actions, updates those slots, logs changes and drives the outputs.
 * RunState repeats this until no refresh is outstanding, and SleepState waits for a wake-up, the
 * minute signal or a program change. Callers on other threads enter through Refresh and ClearASR,
 * so m_lock guards the bits and the run state, and m_clearGen tells a cycle that its result is out
 * of date.
 */
#include "TAlarmFsm.h"

#include <cmath>
#include <limits>

#include "AlarmLinks.h"
#include "QAssert.h"
#include "TAlarmLog.h"
#include "TDataDef.h"
#include "TDataLog.h"
#include "TEvt.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TStatusField.h"
#include "TRainFsm.h"
#include "TSampleDriver.h"
#include "TUnit.h"
#include "ZpkSignals.h"

namespace {
const char* const kModule = "'TAlarmFsm'";
const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr u32 kRunning = 1;
constexpr u32 kAsleep = 0;
constexpr u32 kConstructed = 2;
constexpr u8 kChanTypeLowLow = 0;
constexpr u8 kChanTypeLow = 1;
constexpr u8 kChanTypeHigh = 2;
constexpr u8 kChanTypeHighHigh = 3;
constexpr u8 kChanTypeRate = 4;
constexpr u8 kSourceLogger = 0;
constexpr u8 kLastSensorSource = 4;
constexpr u8 kSourceModule = 5;
constexpr u8 kParamModuleAi1 = 23;
constexpr u8 kParamModuleAi2 = 24;
constexpr u8 kParamIntAi = 25;
constexpr u8 kPowerLowMode = 3;  // supply modes 3 and up are low
constexpr u8 kIntDiModel = 1;    // only this model has internal digital inputs
constexpr u8 kTrigLowToHigh = 0;

const TPgmSettings* LivePgm() { return TPgmFile::GetPgm(); }
}  // namespace

TAlarmFsm::TAlarmFsm()
    : QP::QActive(Q_STATE_CAST(&TAlarmFsm::InitState)),
      m_refreshAgain(0),
      m_asr(0),
      m_actionUsers{},
      m_sysPending{},
      m_runState(kConstructed),
      m_clearGen(0),
      m_wakeQueued(false),
      m_isFSMInitiazed(0) {
    for (LimitsT& l : m_chanLimits) l = {kNaN, kNaN, kNaN};
}

u64 TAlarmFsm::ReadASR() {
    // The lock keeps a reader on another thread from seeing half of a 64-bit update.
    std::lock_guard<std::mutex> g(m_lock);
    return m_asr;
}

void TAlarmFsm::ClearASR() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_asr = 0;
        for (u32& p : m_sysPending) p = 0;
        // A cycle may be evaluating an alarm right now from the bits as they were. The new count
        // makes it discard that result instead of setting a bit again after the clear. System
        // alarms stay off until armed again, while a channel alarm returns in the next cycle if
        // its value is still past the set point.
        ++m_clearGen;
    }
    Refresh(ALARM_REFRESH_ALL);
}

void TAlarmFsm::Refresh(AlarmSysT kind) {
    // Ignored until the first cycle: InitState arms the programmed system alarms itself, and that
    // cycle evaluates them anyway.
    if (m_isFSMInitiazed.load() == 0) return;
    bool matched = kind == ALARM_REFRESH_ALL;
    const TPgmSettings* pgm = LivePgm();
    if (kind < ALARM_REFRESH_ALL && pgm != nullptr) {
        for (u32 i = 0; i < kSlots; ++i) {
            TPgmSettings::SysAlarmStruct sa{};
            if (!pgm->GetSysAlarm(static_cast<u8>(i), sa)) break;
            if (sa.id != kind) continue;
            matched = true;
            // The action comes from the program and is used as an array index, so it is checked
            // first. Arming only marks the slot; the condition itself is examined by
            // UpdateSysAlarm in the next cycle.
            if (sa.action < ACTION_COUNT) {
                std::lock_guard<std::mutex> g(m_lock);
                m_sysPending[sa.action] |= 1u << i;
            }
        }
    }
    if (!matched) return;
    bool post = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_runState != kAsleep) {
            // The object is awake, so no event is needed: the running cycle, or EnterSleep if the
            // cycle has just ended, picks this flag up.
            m_refreshAgain = 1;
        } else if (!m_wakeQueued) {
            // Tested and set in one step: callers on many threads, or a
            // bouncing input, queue one wake-up between them.
            m_wakeQueued = true;
            post = true;
        }
    }
    if (post) PostWake();
}

// Posted to the front of the queue, so the evaluation runs before events that are already waiting.
void TAlarmFsm::PostCycle() { postLIFO(TEvt::New(CYCLE_SIG)); }

void TAlarmFsm::PostWake() {
    // A full queue is the framework's assertion; one wake-up at most waits.
    (void)post_(TEvt::New(ALARM_WAKE_SIG), 0);
}

bool TAlarmFsm::UsedChanAlarm(const TPgmSettings* pgm, u32 slot, TPgmSettings::ChanAlarmStruct& alarm) {
    // A type or channel out of range can only come with a received program:
    // such a slot counts as free.
    return pgm != nullptr && pgm->GetChanAlarm(static_cast<u8>(slot), alarm) && alarm.type <= kChanTypeRate &&
           alarm.logChan < TPgmSettings::NUM_LOG_CHANNELS;
}

// Finds the parameter type whose units apply to a log channel. Params 23 and 24 of the module, and
// 25 of the logger when its input is enabled, only name an input, and the program says what that
// input measures: source 5 with param 24 gives GetAIChanParamType(1), or false if that input is
// disabled. Otherwise, for sources 0 to 4, the param number is the type itself.
bool TAlarmFsm::ParamOfChannel(const TPgmSettings& pgm, LogChanT chan, ParamTypeT& param) {
    TPgmSettings::LogChanStruct lc{};
    if (!pgm.GetLogChanSetupInfo(chan, lc)) return false;
    if (lc.source == kSourceModule) {
        if (lc.param == kParamModuleAi1 && pgm.GetAIChanEn(0) != 0) {
            param = static_cast<ParamTypeT>(pgm.GetAIChanParamType(0));
            return true;
        }
        if (lc.param == kParamModuleAi2 && pgm.GetAIChanEn(1) != 0) {
            param = static_cast<ParamTypeT>(pgm.GetAIChanParamType(1));
            return true;
        }
        return false;
    }
    if (lc.source > kLastSensorSource) return false;
    if (lc.source == kSourceLogger && lc.param == kParamIntAi && pgm.GetAIIntChanEn() != 0) {
        param = static_cast<ParamTypeT>(pgm.GetAIIntChanParamType());
    } else {
        param = static_cast<ParamTypeT>(lc.param);
    }
    return true;
}

// Rebuilds everything the cycle derives from the program: which slots use each action, which
// system alarms are armed, and the channel limits. It must run after each program change and
// before the next cycle, or alarms would be judged by the old masks and limits.
void TAlarmFsm::UpdateAlmActionUsers() {
    const TPgmSettings* pgm = LivePgm();
    std::lock_guard<std::mutex> g(m_lock);
    for (u32 a = 0; a < ACTION_COUNT; ++a) {
        for (u32 i = 0; i < kSlots; ++i) {
            TPgmSettings::ChanAlarmStruct ca{};
            if (UsedChanAlarm(pgm, i, ca) && ca.action == a) {
                m_actionUsers[a] |= CHAN_ALM_MASK << i;
            } else {
                m_actionUsers[a] &= ~(CHAN_ALM_MASK << i);
            }
            TPgmSettings::SysAlarmStruct sa{};
            const bool used = pgm != nullptr && pgm->GetSysAlarm(static_cast<u8>(i), sa);
            if (used && sa.action == a) {
                m_actionUsers[a] |= SYS_ALM_MASK << i;
                m_sysPending[a] |= 1u << i;  // every programmed system alarm is armed
            } else {
                m_actionUsers[a] &= ~(SYS_ALM_MASK << i);
                if (!used) m_sysPending[a] &= ~(1u << i);
            }
        }
    }
    for (u32 i = 0; i < kSlots; ++i) {
        // Reset before the checks, so a slot that is skipped below keeps no limits from the
        // previous program.
        m_chanLimits[i] = {kNaN, kNaN, kNaN};
        TPgmSettings::ChanAlarmStruct ca{};
        ParamTypeT p;
        if (!UsedChanAlarm(pgm, i, ca) || !ParamOfChannel(*pgm, ca.logChan, p)) continue;
        const TDataDef::ParamInfoStruct* info = TDataDef::GetParamInfo(p);
        if (info == nullptr) continue;
        // The trigger is in the base unit, the deadband counts in the unit
        // the program shows.
        const UmT base = info->defaultUnit;
        const UmT shown = pgm->GetUnitPref(p);
        // The deadband is added in the shown unit and only the sums are converted, because a scale
        // with an offset cannot convert a difference. With Celsius as base and Fahrenheit shown, a
        // trigger of 20 becomes 68; a deadband of 2 gives 70 and 66, stored as about 21.1 and
        // 18.9.
        const f64 s = TUnit::Convert(ca.trigger, base, shown);
        m_chanLimits[i].setPoint = static_cast<f32>(TUnit::Convert(s, shown, base));
        m_chanLimits[i].high = static_cast<f32>(TUnit::Convert(s + ca.deadband, shown, base));
        m_chanLimits[i].low = static_cast<f32>(TUnit::Convert(s - ca.deadband, shown, base));
    }
}

bool TAlarmFsm::ApplyBit(u64 bit, bool on, u32 gen) {
    std::lock_guard<std::mutex> g(m_lock);
    if (gen != m_clearGen) return false;  // cleared meanwhile: the clear's own cycle decides
    if (on) {
        m_asr |= bit;
    } else {
        m_asr &= ~bit;
    }
    return true;
}

// Compares the channel's latest value with its limits and returns whether the alarm is on. The
// deadband separates switching on from switching off: with a set point of 10 and a deadband of 1
// in the same unit, a low alarm comes on at 10 or less and goes off above 11, and a high alarm
// comes on at 10 or more and goes off below 9. In between, the state is kept.
bool TAlarmFsm::UpdateChanAlarm(u32 slot) {
    const u64 bit = CHAN_ALM_MASK << slot;
    u32 gen;
    bool active;
    {
        std::lock_guard<std::mutex> g(m_lock);
        gen = m_clearGen;
        active = (m_asr & bit) != 0;
    }
    TPgmSettings::ChanAlarmStruct ca{};
    // The masks can lag behind the live program until PGM_CHANGED_SIG is handled, so the slot may
    // have gone by now. If it was on, it is released with one record.
    if (!UsedChanAlarm(LivePgm(), slot, ca)) {
        if (active && ApplyBit(bit, false, gen)) {
            aLogG.LogAlarm(TAlarmLog::ALOG_CHANNEL, static_cast<u8>(slot), 0, kNaN, TAlarmLog::kChannelAlarmId);
        }
        return false;
    }
    TDataLog::DataNowStruct now{};
    dataLogG.GetNow(ca.logChan, now);
    // This applies to rate alarms too, although their value is fetched separately below.
    if (now.time == 0) return active;  // no value yet
    f32 x = now.value;
    const LimitsT& l = m_chanLimits[slot];
    bool next = active;
    // A NaN level compares false both ways: it never triggers nor releases.
    switch (ca.type) {
        case kChanTypeLowLow:
        case kChanTypeLow:
            if (!active && x <= l.setPoint) next = true;
            if (active && x > l.high) next = false;
            break;
        case kChanTypeRate:
            // A rate alarm is judged, and logged, by the rain accumulated over its own period
            // instead of the channel's value. From there on it behaves as a high alarm.
            x = rainFsmG.GetRainAccumulation(ca.ratePeriod);
            [[fallthrough]];
        case kChanTypeHigh:
        case kChanTypeHighHigh:
            if (!active && x >= l.setPoint) next = true;
            if (active && x < l.low) next = false;
            break;
        default:
            break;
    }
    // The record is written only when the bit was really changed. If a clear came first, the old
    // state is returned for this cycle and the refresh made by ClearASR brings another.
    if (next != active && ApplyBit(bit, next, gen)) {
        aLogG.LogAlarm(TAlarmLog::ALOG_CHANNEL, static_cast<u8>(slot), next ? 1 : 0, x, TAlarmLog::kChannelAlarmId);
        return next;
    }
    return active;
}

// Reads one system condition into present; false means it could not be read at all. The default
// case takes the id as a module input without checking it, so the caller has to filter the ids
// first, as UpdateSysAlarm does.
bool TAlarmFsm::SysCondition(u8 id, const TPgmSettings& pgm, bool& present) {
    // A digital input alarm is present while its level matches the trigger.
    auto matches = [](u8 trigger, u8 level) { return trigger == kTrigLowToHigh ? level == 1 : level == 0; };
    u8 level = 0;
    present = false;
    switch (id) {
        case ALARM_LOW_MAIN_POWER:
            // The status word carries the power manager's supply mode.
            present = TStatusField::ReadPwrSupplyStatus() >= kPowerLowMode;
            return true;
        case ALARM_SENSOR_TIMEOUT:
            present = sensorTimeoutLinkG->EnableSnsrTimoutAlarm() != 0;
            return true;
        case ALARM_INT_DI_1:
        case ALARM_INT_DI_2: {
            const u8 c = static_cast<u8>(id - ALARM_INT_DI_1);
            // An unreadable internal input counts as not present and still returns true, so an
            // alarm waiting for it stays armed. An unreadable module input returns false below,
            // which disarms the alarm.
            present = alarmIoLinkG->GetDIChannelPinValue(c, level) && matches(pgm.GetDIIntChanTrigType(c), level);
            return true;
        }
        default: {
            const u8 c = static_cast<u8>(id - ALARM_RT5404_DI_1);
            if (!alarmIoLinkG->ReadDIPin(c, level)) return false;  // module disabled or unplugged
            present = matches(pgm.GetDIChanTrigType(c), level);
            return true;
        }
    }
}

// Moves one system alarm on by its active bit and its pending bit, the latter meaning armed. An
// armed alarm whose condition appears becomes active and stays armed, so that the end can be seen.
// When the condition ends, both bits are cleared and the release is logged. From then on cycles
// leave it off, even if the condition returns, until Refresh or a program change arms it again.
bool TAlarmFsm::UpdateSysAlarm(u32 slot, u32 action) {
    const u64 bit = SYS_ALM_MASK << slot;
    const u32 pend = 1u << slot;
    u32 gen;
    bool a;
    bool p;
    {
        std::lock_guard<std::mutex> g(m_lock);
        gen = m_clearGen;
        a = (m_asr & bit) != 0;
        p = (m_sysPending[action] & pend) != 0;
    }
    const TPgmSettings* pgm = LivePgm();
    TPgmSettings::SysAlarmStruct sa{};
    // A slot without a programmed alarm keeps 0xFF, which fails the range test below. That test
    // also keeps a null pgm from being dereferenced, since SysCondition is called only for an id
    // that was read from it.
    u8 id = 0xFF;
    if (pgm != nullptr && pgm->GetSysAlarm(static_cast<u8>(slot), sa)) id = sa.id;
    // A unit without internal digital inputs has no pins to watch; such an
    // alarm stays off like the sensor id error.
    const bool intDi = id == ALARM_INT_DI_1 || id == ALARM_INT_DI_2;
    const bool seen = id <= ALARM_RT5404_DI_4 && id != ALARM_SENSOR_ID_ERROR &&
                      !(intDi && mfgSettingsG.GetModelType() != kIntDiModel);
    bool nextA = false;
    bool nextP = false;
    bool change = false;
    if (seen && !p) {
        change = a;  // held off: released
    } else if (seen) {
        bool present = false;
        nextP = true;
        if (!SysCondition(id, *pgm, present)) {
            // Unreadable: one record, then held off until armed again.
            nextP = false;
            change = true;
        } else if (a && !present) {
            nextP = false;  // back to normal: not examined until armed again
            change = true;
        } else {
            nextA = a || present;  // latched on while armed
            change = nextA != a;
        }
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Both bits are written under one lock or not at all, so a clear made during the
        // evaluation is not undone and nothing is logged for it.
        if (gen != m_clearGen) return false;  // cleared meanwhile
        if (nextA) {
            m_asr |= bit;
        } else {
            m_asr &= ~bit;
        }
        if (nextP) {
            m_sysPending[action] |= pend;
        } else {
            m_sysPending[action] &= ~pend;
        }
    }
    if (change && seen) {
        aLogG.LogAlarm(TAlarmLog::ALOG_SYSTEM, static_cast<u8>(slot), nextA ? 1 : 0, kNaN, id);
    }
    return nextA;
}

// With no users left, ProcessAlarms skips the slots of this action and drives it off. The masks
// return only when UpdateAlmActionUsers rebuilds them.
void TAlarmFsm::DropAction(u32 action) {
    std::lock_guard<std::mutex> g(m_lock);
    m_actionUsers[action] = 0;
    m_sysPending[action] = 0;
}

void TAlarmFsm::ProcessAlarms() {
    // Outputs this unit does not have are dropped.
    if (mfgSettingsG.GetModelType() == 0) {
        DropAction(ACTION_INT_DO_1);
        DropAction(ACTION_INT_DO_1 + 1);
    }
    if (genSettingsG.GetRT54KEnFlgStat() == 0) {
        for (u32 a = ACTION_RT5404_RELAY_1; a <= ACTION_RT5404_DO_4; ++a) DropAction(a);
    }
    if (mfgSettingsG.GetWirelessModemType() == 0) {
        for (u32 a = ACTION_MODEM_FIRST; a < ACTION_COUNT; ++a) DropAction(a);
    }
    for (u32 a = 0; a < ACTION_COUNT; ++a) {
        const u64 users = m_actionUsers[a];
        bool on = false;
        // The loop goes on after the first active alarm, because each update call also maintains
        // its slot's bit and log record. The output is on if at least one of them is.
        for (u32 i = 0; users != 0 && i < kSlots; ++i) {
            if ((users & (CHAN_ALM_MASK << i)) != 0 && UpdateChanAlarm(i)) on = true;
            if ((users & (SYS_ALM_MASK << i)) != 0 && UpdateSysAlarm(i, a)) on = true;
        }
        // Called for actions without users as well, so an output is switched off once its last
        // alarm has been removed.
        DriveAction(a, on);
    }
}

void TAlarmFsm::DriveAction(u32 action, bool on) {
    if (action == ACTION_SWITCH_LOG_INTERVAL) {
        const u32 type = dataLogG.GetActiveLogIntvlType();
        // This runs in each cycle, so the current type decides whether there is anything to do:
        // type 0 reacts only to on and type 1 only to off. Other types are left as they are.
        if (on && type == 0) dataLogG.SetLogActiveIntvl(TDataLog::LOG_INTVL_ADD, 0);
        if (!on && type == 1) dataLogG.SetLogActiveIntvl(TDataLog::LOG_INTVL_WITHDRAW, 0);
    } else if (action == ACTION_TRIGGER_SAMPLER) {
        if (on) {
            sampleG.ClrInhibit(0);
        } else {
            sampleG.SetInhibit(0);
        }
    } else if (action >= ACTION_INT_DO_1 && action <= ACTION_INT_RELAY_2) {
        // In test mode the internal outputs are left alone, so a cycle does not override what the
        // test has set.
        if (!alarmIoLinkG->GetDODIACRTestMode()) alarmIoLinkG->UpdateIntAlarmActions(action, on);
    } else if (action >= ACTION_RT5404_RELAY_1 && action <= ACTION_RT5404_DO_4) {
        alarmIoLinkG->UpdateModAlarmActions(action, on);
    }
    // 0 only logs; 15-19 are the wireless modem's; anything above drives nothing.
}

void TAlarmFsm::EnterRun() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_runState = kRunning;
    }
    // The evaluation is posted as an event because a QP entry action cannot make a transition, and
    // the cycle has to end in one to SleepState.
    PostCycle();
}

void TAlarmFsm::EnterSleep() {
    bool post = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_runState = kAsleep;
        // Catches a refresh that came after the cycle last checked the flag but before the run
        // state changed to asleep. Without this it would wait for the next minute signal.
        if (m_refreshAgain != 0) {
            m_refreshAgain = 0;
            if (!m_wakeQueued) {
                m_wakeQueued = true;
                post = true;
            }
        }
    }
    m_isFSMInitiazed.store(1);
    if (post) PostWake();
}

namespace {
// Shared by both states. It has to name each signal that InitState subscribes to, and it
// acknowledges last, once no published signal can reach the object.
void Shutdown(QP::QActive* me, TRebootAck& ack) {
    me->unsubscribe(ALARM_WAKE_SIG);
    me->unsubscribe(PGM_CHANGED_SIG);
    me->unsubscribe(MINUTE_SIG);
    me->unsubscribe(CYCLE_SIG);
    me->unsubscribe(REBOOT_SIG);
    ack.Acknowledge();
}
}  // namespace

QP::QState TAlarmFsm::InitState(TAlarmFsm* const me, QP::QEvt const* const) {
    me->m_isFSMInitiazed.store(0);
    me->UpdateAlmActionUsers();
    me->subscribe(ALARM_WAKE_SIG);
    me->subscribe(PGM_CHANGED_SIG);
    me->subscribe(MINUTE_SIG);
    me->subscribe(CYCLE_SIG);
    me->subscribe(REBOOT_SIG);
    {
        std::lock_guard<std::mutex> g(me->m_lock);
        me->m_runState = kRunning;
    }
    return Q_TRAN(&TAlarmFsm::RunState);
}

QP::QState TAlarmFsm::RunState(TAlarmFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->EnterRun();
            return Q_HANDLED();
        case CYCLE_SIG: {
            // Set before the evaluation, so that a refresh arriving during the first cycle is
            // noted in m_refreshAgain and not dropped.
            me->m_isFSMInitiazed.store(1);
            me->ProcessAlarms();
            bool again = false;
            {
                std::lock_guard<std::mutex> g(me->m_lock);
                // Read and cleared under one lock. A request made after this point sets the flag
                // again and is found by EnterSleep or by the next cycle.
                again = me->m_refreshAgain != 0;
                me->m_refreshAgain = 0;
            }
            if (again) {
                me->PostCycle();
                return Q_HANDLED();
            }
            return Q_TRAN(&TAlarmFsm::SleepState);
        }
        case ALARM_WAKE_SIG: {
            // A wake-up queued before the object woke for another reason.
            std::lock_guard<std::mutex> g(me->m_lock);
            me->m_wakeQueued = false;
            return Q_HANDLED();
        }
        case PGM_CHANGED_SIG:
            me->UpdateAlmActionUsers();
            me->PostCycle();
            return Q_HANDLED();
        case REBOOT_SIG:
            Shutdown(me, me->m_rebootAck);
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

QP::QState TAlarmFsm::SleepState(TAlarmFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->EnterSleep();
            return Q_HANDLED();
        case ALARM_WAKE_SIG: {
            std::lock_guard<std::mutex> g(me->m_lock);
            // Cleared as the wake-up is taken from the queue, so the next refresh made while
            // asleep can post a new one.
            me->m_wakeQueued = false;
        }
            return Q_TRAN(&TAlarmFsm::RunState);
        case MINUTE_SIG:
            return Q_TRAN(&TAlarmFsm::RunState);
        case PGM_CHANGED_SIG:
            // Done before the transition, so the cycle posted on entering RunState already works
            // with the new masks and limits.
            me->UpdateAlmActionUsers();
            return Q_TRAN(&TAlarmFsm::RunState);
        case REBOOT_SIG:
            Shutdown(me, me->m_rebootAck);
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}
