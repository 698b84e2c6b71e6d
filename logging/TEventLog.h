#pragma once
#include "TEventMgr.h"
#include "TLogBase.h"
#include "UtilLinks.h"

// The log of what happened: every part of the program records one of the 70
// events of the catalogue. 64-byte records staged in SRAM, the ring file
// "Elog.bin" holding at most 128 KB of them, a count of records per event,
// and the transfer files 3 (names and records), 27 (records) and 26 (raw).
class TEventLog : public TLogBase, public IEventSink {
public:
    enum EvtLogFileTypeT : u8 {
        EVT_LOG_WITH_NAMES = 0,  // file 3
        EVT_LOG_RECORDS = 1,     // file 27
        EVT_LOG_RAW = 2,         // file 26
    };
    static constexpr u32 kRingSize = 0x50000;
    static constexpr u32 kKeptLimit = 0x20000;
    static constexpr u32 kCountReadSize = 16384;

    explicit TEventLog(TSramDriver& sram);

    // lock 0 only where the log's lock may already be held: the assertion
    // handler and the log's own erase.
    void AddEvent(TEventMgr::EventIdT id, char lock) override;
    // From now on every layer's events come here (eventSinkLinkG).
    void RegisterAsEventSink();
    u16 GetEvtOccurance(TEventMgr::EventIdT id);
    // Copies whole records of an id (EVT_ALL: every id), oldest first, from
    // the file; the stage is not read. Returns the number copied.
    u16 ReadRecords(TEventMgr::EventIdT id, u8* buffer, u32 length);
    bool EnableExtEvtLog(char on);
    // The sensor object's extended events are not recorded.
    bool IsExtEvtLogModeEnabled() { return false; }
    void CountEvtOccurances();

protected:
    void CountRecord(const u8* rec) override;
    void ClearCounts() override;
    bool RecordPossible(const u8* rec) const override;
    void Recount() override;
    void RecordEraseEvent() override;
    u32 NameTableSize() override;
    bool BuildNameTable(u8* table, u32 size) override;

private:
    static ParamsT Params();
    static const ViewRowT kViews[];

    u16 m_counts[TEventMgr::EVT_COUNT];
};

extern TEventLog eLogG;
