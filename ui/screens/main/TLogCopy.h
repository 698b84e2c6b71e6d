#pragma once
#include <vector>

#include "Types.h"

// A viewer's copy of log records of one size, taken once per pick and kept
// newest first (index 0 the newest). Every record carries its stored time,
// u32 seconds since 2000, at a fixed offset.
class TLogCopy {
public:
    TLogCopy(u32 recordSize, u32 timeOffset);

    void Clear();
    // Room for n records, for a log's read to fill; Count() is 0 until Done.
    u8* Prepare(u32 n);
    // The log copied n records, oldest first: kept n (never more than room
    // was made for) and turned newest first.
    void Done(u32 n);
    // The records of another copy that match, in its order.
    void Filter(const TLogCopy& from, bool (*match)(const u8* rec));

    u32 Count() const { return m_count; }
    u32 RecordSize() const { return m_size; }
    // Null outside the copy.
    const u8* Record(u32 i) const;
    u8* Record(u32 i);
    // The stored time of record i (0 outside the copy).
    u32 Time(u32 i) const;

private:
    u32 m_size;
    u32 m_timeOffset;
    u32 m_count;
    std::vector<u8> m_bytes;
};
