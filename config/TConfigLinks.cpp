#include "TConfigLinks.h"

#include <atomic>

#include "TDataDef.h"

namespace {

void StandInEvent(u32, char) {}
f32 StandInNow(u8) { return 0.0f; }
f32 StandInUsed() { return 0.0f; }
u64 StandInAsr() { return 0; }
u8 StandInSensorType(u8) { return SENSOR_NOT_DETECTED; }
f32 StandInVolts() { return 0.0f; }
void StandInHealth(TConfigLinks::IoHealthStruct& h) { h = TConfigLinks::IoHealthStruct{0, 0, 0, 0, 0}; }

std::atomic<TConfigLinks::AddEventFn> addEvent{StandInEvent};
std::atomic<TConfigLinks::NowValueFn> nowValue{StandInNow};
std::atomic<TConfigLinks::PercentUsedFn> percentUsed{StandInUsed};
std::atomic<TConfigLinks::AlarmStatusFn> alarmStatus{StandInAsr};
std::atomic<TConfigLinks::SensorTypeFn> sensorType{StandInSensorType};
std::atomic<TConfigLinks::SupplyVoltageFn> supplyVoltage{StandInVolts};
std::atomic<TConfigLinks::IoHealthFn> ioHealth{StandInHealth};
std::atomic<TConfigLinks::UnlockedFn> unlocked{nullptr};
std::atomic<TConfigLinks::StepFn> destroySteps[TConfigLinks::DESTROY_STEP_COUNT] = {};

}  // namespace

void TConfigLinks::WireEventLog(AddEventFn add) { addEvent.store(add != nullptr ? add : StandInEvent); }

// The two stores are separate, so a concurrent reader may briefly see the new now-value function
// beside the old percent-used one.
void TConfigLinks::WireDataLog(NowValueFn now, PercentUsedFn used) {
    nowValue.store(now != nullptr ? now : StandInNow);
    percentUsed.store(used != nullptr ? used : StandInUsed);
}

void TConfigLinks::WireAlarmStatus(AlarmStatusFn read) { alarmStatus.store(read != nullptr ? read : StandInAsr); }

void TConfigLinks::WireSensorType(SensorTypeFn type) {
    sensorType.store(type != nullptr ? type : StandInSensorType);
}

void TConfigLinks::WireSupplyVoltage(SupplyVoltageFn volts) {
    supplyVoltage.store(volts != nullptr ? volts : StandInVolts);
}

void TConfigLinks::WireIoHealth(IoHealthFn health) { ioHealth.store(health != nullptr ? health : StandInHealth); }

void TConfigLinks::WireSecurity(UnlockedFn fn) { unlocked.store(fn); }

void TConfigLinks::WireDestroyStep(DestroyStepT step, StepFn fn) {
    // DESTROY_STEP_COUNT is the array size, 12, so the check keeps the write in bounds; a null fn
    // unwires the step.
    if (step < DESTROY_STEP_COUNT) destroySteps[step].store(fn);
}

void TConfigLinks::Reset() {
    WireEventLog(nullptr);
    WireDataLog(nullptr, nullptr);
    WireAlarmStatus(nullptr);
    WireSensorType(nullptr);
    WireSupplyVoltage(nullptr);
    WireIoHealth(nullptr);
    WireSecurity(nullptr);
    for (auto& s : destroySteps) s.store(nullptr);
}

void TConfigLinks::AddEvent(u32 id, char lock) { addEvent.load()(id, lock); }

f32 TConfigLinks::NowValue(u8 channel) { return nowValue.load()(channel); }

f32 TConfigLinks::DataLogPercentUsed() { return percentUsed.load()(); }

u64 TConfigLinks::AlarmStatus() { return alarmStatus.load()(); }

u8 TConfigLinks::SensorType(u8 port) { return sensorType.load()(port); }

f32 TConfigLinks::SupplyVoltage() { return supplyVoltage.load()(); }

void TConfigLinks::IoHealth(IoHealthStruct& health) { ioHealth.load()(health); }

bool TConfigLinks::IsSecurityUnlocked(bool noPassword) {
    UnlockedFn fn = unlocked.load();
    return fn != nullptr ? fn() : noPassword;
}

void TConfigLinks::RunDestroySteps() {
    // Array order is the enumeration order, so renumbering DestroyStepT changes the clearing
    // sequence.
    for (auto& s : destroySteps) {
        if (StepFn fn = s.load()) fn();
    }
}
