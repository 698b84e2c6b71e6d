#pragma once
#include "TDataDef.h"
#include "Types.h"

class TSelectListWin;

// The value lists of the sensor diagnostics: one row per field of a
// sensor's info record. Every field is read at its offset with the record's
// size checked; text fields by their fixed length; counts capped at what
// the record holds; a value that is not a finite number shows "---".
class TSensorDiagLists {
public:
    // The record size of a detected type's list; 0 for a type without one.
    static u16 RecordSize(SensorTypeT type);
    // Adds the rows of the type's list (a record of RecordSize bytes).
    static void Build(SensorTypeT type, const u8* record, u16 size, TSelectListWin* list);

    static constexpr u32 kMaxRawDistances = 50;
};
