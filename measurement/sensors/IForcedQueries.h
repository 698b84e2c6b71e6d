#pragma once
#include "TDataDef.h"
#include "TSensor.h"
#include "Types.h"

// Where the sensor object's forced queries start and report: the object
// itself, or a recorder a test puts in its place (TSensorFsm owns the one
// in use).
class IForcedQueries {
public:
    // 1 when started; held: the query runs until its caller ends it.
    virtual u8 StartForced(SensorPortT port, MeasureTypeT type, bool held) = 0;
    // 2 running, 1 the last one succeeded, 0 idle or failed.
    virtual u32 ForcedStatus() = 0;

protected:
    ~IForcedQueries() = default;
};
