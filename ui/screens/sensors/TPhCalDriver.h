#pragma once
#include "TDataDef.h"
#include "Types.h"

// The pH calibration wizard's reach into a port's pH driver: function
// codes, the request state, the sensor's reported state, the buffer type,
// the typed values and the driver's live record. Tests put a fake in its
// place.
class TPhCalDriver {
public:
    static constexpr u16 kInfoSize = 126;

    virtual ~TPhCalDriver() = default;
    // The port has a pH driver.
    virtual bool Exists(SensorPortT port);
    virtual bool SetCalFuncState(SensorPortT port, u32 code);
    virtual u32 GetCalState(SensorPortT port);
    virtual void SetCalState(SensorPortT port, u32 state);
    virtual u32 GetNextState(SensorPortT port);
    virtual bool SetpHBufferType(SensorPortT port, u32 type);
    virtual bool SetpHAdjustVal(SensorPortT port, f32 value);
    virtual bool SetTempAdjustVal(SensorPortT port, f32 value);
    // The driver's live record (kInfoSize bytes); false without a driver.
    virtual bool LiveInfo(SensorPortT port, u8* out);

    static TPhCalDriver& Get();
    // Null: the ports' own drivers.
    static void Use(TPhCalDriver* d);
};
