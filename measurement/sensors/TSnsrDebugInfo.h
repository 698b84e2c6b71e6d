#pragma once
#include <string>
#include <vector>

#include "Types.h"

// The last ten final command failures of the sensor bus, rewritten to the
// sensor debug file after each one, newest first.
class TSnsrDebugInfo {
public:
    static constexpr u32 kRecords = 10;
    static constexpr const char* kFile = "/home/root/SnsrDbg.log";

    // What the sensor object reports of one failure.
    struct TSnsrFailureInfo {
        u32 sensorType;  // SensorTypeT
        u32 port;
        u32 command;  // transfer index
        u32 kind;     // 0 boot, 1 data
        u16 rxCount;  // bytes received
        u8 retries;
    };

    TSnsrDebugInfo();

    // Records the failure with the received frame (at most rxCount bytes of
    // frame, frameSize at most) and the label, then rewrites the file. An
    // unwritable file is skipped; the records stay.
    void Update(const TSnsrFailureInfo& failure, const std::string& label, const u8* frame, u32 frameSize, u32 now);
    void Clear();
    // The file's text as Update writes it.
    std::string Text() const;

private:
    struct Record {
        char label[12];
        u32 port;
        u8 command;
        u32 kind;
        std::vector<u8> reply;
        u16 count;
        u8 retries;
        u32 time;
    };
    static void Append(std::string& out, const Record& r);

    Record m_records[kRecords];
    u16 m_count;
    u8 m_wrapped;
};
