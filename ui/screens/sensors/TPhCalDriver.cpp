/*
 * Relays the pH calibration calls to the TPh driver of a port, looking the driver up anew on each
 * call. Without such a driver the calls return false or 0, or do nothing. Get gives the object in
 * use, which Use can replace.
 */
#include "TPhCalDriver.h"

#include <cstring>

#include "TPh.h"
#include "TSensor.h"

namespace {
TPhCalDriver ownDrivers;
TPhCalDriver* used = &ownDrivers;

// Null for a port out of range, for one without a driver and for one whose driver is of another
// class, which the dynamic_cast sorts out.
TPh* Ph(SensorPortT port) {
    return static_cast<u32>(port) < TSensor::kNumPorts ? dynamic_cast<TPh*>(TSensor::GetSensorDriver(port)) : nullptr;
}
}  // namespace

TPhCalDriver& TPhCalDriver::Get() { return *used; }

// Only the pointer is kept, so a replacement must live until Use is called again.
void TPhCalDriver::Use(TPhCalDriver* d) { used = d != nullptr ? d : &ownDrivers; }

bool TPhCalDriver::Exists(SensorPortT port) { return Ph(port) != nullptr; }

bool TPhCalDriver::SetCalFuncState(SensorPortT port, u32 code) {
    TPh* d = Ph(port);
    return d != nullptr && d->SetCalFuncState(static_cast<CalFuncCodesT>(code)) != 0;
}

// 0 also stands for a missing driver; Exists tells the two apart.
u32 TPhCalDriver::GetCalState(SensorPortT port) {
    TPh* d = Ph(port);
    return d != nullptr ? static_cast<u32>(d->GetCalState()) : 0;
}

void TPhCalDriver::SetCalState(SensorPortT port, u32 state) {
    if (TPh* d = Ph(port)) {
        // A state beyond the last one named here is dropped without notice.
        if (state <= CAL_STATE_READINGS_DONE) d->SetCalState(static_cast<CalStateT>(state));
    }
}

u32 TPhCalDriver::GetNextState(SensorPortT port) {
    TPh* d = Ph(port);
    return d != nullptr ? d->GetNextState() : 0;
}

bool TPhCalDriver::SetpHBufferType(SensorPortT port, u32 type) {
    TPh* d = Ph(port);
    return d != nullptr && d->SetpHBufferType(static_cast<BufferTypeT>(type)) != 0;
}

bool TPhCalDriver::SetpHAdjustVal(SensorPortT port, f32 value) {
    TPh* d = Ph(port);
    return d != nullptr && d->SetpHAdjustVal(value) != 0;
}

bool TPhCalDriver::SetTempAdjustVal(SensorPortT port, f32 value) {
    TPh* d = Ph(port);
    return d != nullptr && d->SetTempAdjustVal(value) != 0;
}

bool TPhCalDriver::LiveInfo(SensorPortT port, u8* out) {
    TPh* d = Ph(port);
    if (d == nullptr || d->GetSensorInfoPtr() == nullptr) return false;
    // The caller's buffer must hold kInfoSize, 126 bytes.
    std::memcpy(out, d->GetSensorInfoPtr(), kInfoSize);
    return true;
}
