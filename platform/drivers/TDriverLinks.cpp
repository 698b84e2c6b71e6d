/*
 * Holds one atomic function pointer per operation, so drivers can call into later layers without
 * depending on them. The Wire functions replace the pointers, and each getter loads its pointer
 * once and calls what it got. The pointers start out at default functions and a null is replaced
 * by the default, so no call needs a null check.
 */
#include "TDriverLinks.h"

#include <atomic>

namespace {

u8 StandInAddr() { return 1; }
u8 StandInParity() { return 0; }
u32 StandInBaud() { return 115200; }
u16 StandInCounts() { return 0; }
void StandInEvent(u32, char) {}
void StandInRefresh(u32) {}

// Constant-initialized, so a call made from another file's static constructor already finds the
// defaults.
std::atomic<TDriverLinks::GetU8Fn> modbusAddr{StandInAddr};
std::atomic<TDriverLinks::GetU8Fn> rs485Parity{StandInParity};
std::atomic<TDriverLinks::GetU32Fn> rs485Baud{StandInBaud};
std::atomic<TDriverLinks::GetU16Fn> counts15v{StandInCounts};
std::atomic<TDriverLinks::GetU16Fn> counts8v{StandInCounts};
std::atomic<TDriverLinks::AddEventFn> addEvent{StandInEvent};
std::atomic<TDriverLinks::RefreshAlarmsFn> refreshAlarms{StandInRefresh};

}  // namespace

void TDriverLinks::WireGenSettings(GetU8Fn addr, GetU8Fn parity, GetU32Fn baud) {
    // Each store is atomic by itself, not the three together: a reader running meanwhile can see
    // the new address with the old baud rate.
    modbusAddr.store(addr != nullptr ? addr : StandInAddr);
    rs485Parity.store(parity != nullptr ? parity : StandInParity);
    rs485Baud.store(baud != nullptr ? baud : StandInBaud);
}

void TDriverLinks::WireMfgSettings(GetU16Fn c15, GetU16Fn c8) {
    // Both parameters have the same type, so the compiler does not notice swapped arguments; the
    // 15 V function comes first.
    counts15v.store(c15 != nullptr ? c15 : StandInCounts);
    counts8v.store(c8 != nullptr ? c8 : StandInCounts);
}

void TDriverLinks::WireEventLog(AddEventFn add) { addEvent.store(add != nullptr ? add : StandInEvent); }

void TDriverLinks::WireAlarms(RefreshAlarmsFn refresh) {
    refreshAlarms.store(refresh != nullptr ? refresh : StandInRefresh);
}

void TDriverLinks::Reset() {
    WireGenSettings(nullptr, nullptr, nullptr);
    WireMfgSettings(nullptr, nullptr);
    WireEventLog(nullptr);
    WireAlarms(nullptr);
}

u8 TDriverLinks::GetModbusAddr() { return modbusAddr.load()(); }
u8 TDriverLinks::GetRS485Parity() { return rs485Parity.load()(); }
u32 TDriverLinks::GetRS485Baud() { return rs485Baud.load()(); }
u16 TDriverLinks::GetDCPwrSply15vCnts() { return counts15v.load()(); }
u16 TDriverLinks::GetDCPwrSply8vCnts() { return counts8v.load()(); }
void TDriverLinks::AddEvent(u32 id, char lock) { addEvent.load()(id, lock); }
void TDriverLinks::RefreshAlarms(u32 group) { refreshAlarms.load()(group); }
