/*
 * Keeps the program's events as fixed-size records on top of the shared log base. AddEvent has
 * TEventMgr build a record with its parameters, encodes it and hands it to the base for appending.
 * The overrides let the base count, check and recount records by event id, and the read path
 * filters the kept records by the same id.
 */
#include "TEventLog.h"

#include <cstring>
#include <vector>

#include "QAssert.h"
#include "TTimeDate.h"

namespace {
const char* const kModule = "'TEventLog'";
// The id is stored low byte first. Its top bit is a flag and is masked off, so 0x802D gives 45.
u16 RecordId(const u8* rec) { return u16((rec[6] | (rec[7] << 8)) & 0x7FFF); }
}  // namespace

const TLogBase::ViewRowT TEventLog::kViews[] = {
    {VIEW_NAMES, FILE_EVENT_LOG},
    {VIEW_RECORDS, FILE_EVENT_LOG_RECORDS},
    {VIEW_RAW, FILE_EVENT_LOG_RAW},
};

TLogBase::ParamsT TEventLog::Params() {
    ParamsT p;
    p.module = kModule;
    p.fileName = "Elog.bin";
    p.ringSize = kRingSize;
    p.keptLimit = kKeptLimit;
    p.hasStage = true;
    p.stageBlk = TSramDriver::SRAM_BLK_EVENT_LOG_REC;
    p.infoBlk = TSramDriver::SRAM_BLK_EVENT_LOG_INFO;
    p.hasNames = true;
    p.nameBlk = TSramDriver::SRAM_BLK_EVENT_LOG_NAMES;
    p.nameCount = TEventMgr::EVT_COUNT;
    p.recordSize = TEventMgr::kRecordSize;
    p.refuseReopen = false;
    p.spaceHeaderSize = 0;
    p.spaceThreshold = 0;
    p.views = kViews;
    p.viewCount = sizeof(kViews) / sizeof(kViews[0]);
    return p;
}

TEventLog::TEventLog(TSramDriver& sram) : TLogBase(Params(), sram) { std::memset(m_counts, 0, sizeof(m_counts)); }

void TEventLog::AddEvent(TEventMgr::EventIdT id, char lock) {
    if (!m_started) return;
    if (lock && !Lock()) return;
    TEventMgr::EvtStruct rec;
    // If Build refuses the id, nothing is appended and the lock is still released below.
    if (TEventMgr::Build(id, TTimeDate::GetSecondsSince2K(), rec)) {
        u8 bytes[TEventMgr::kRecordSize];
        rec.Encode(bytes);
        AppendRecordLocked(bytes);
    }
    if (lock) Unlock();
}

void TEventLog::RegisterAsEventSink() { eventSinkLinkG.Wire(this); }

u16 TEventLog::GetEvtOccurance(TEventMgr::EventIdT id) {
    if (id >= TEventMgr::EVT_COUNT) {
        Q_FAIL(kModule);
        return 0;
    }
    return m_counts[id];
}

void TEventLog::CountRecord(const u8* rec) {
    u16 id = RecordId(rec);
    // The bound protects the array: 15 id bits reach 32767, far past the last count.
    if (id < TEventMgr::EVT_COUNT) ++m_counts[id];
}

void TEventLog::ClearCounts() { std::memset(m_counts, 0, sizeof(m_counts)); }

void TEventLog::Recount() { CountEvtOccurances(); }

void TEventLog::CountEvtOccurances() {
    ClearCounts();
    CountKeptRecords();
}

bool TEventLog::RecordPossible(const u8* rec) const {
    // Bytes with an id beyond the catalogue are no record of this log, even if the base's test
    // accepts them.
    return TLogBase::RecordPossible(rec) && RecordId(rec) < TEventMgr::EVT_COUNT;
}

// Passes 0 because AddEvent would otherwise take the lock again while the erase may hold it.
void TEventLog::RecordEraseEvent() { AddEvent(TEventMgr::EVT_EVENT_LOG_ERASED, 0); }

u32 TEventLog::NameTableSize() { return TEventMgr::GetStrTblSz(); }

bool TEventLog::BuildNameTable(u8* table, u32 size) { return TEventMgr::BuildEvtStrTbl(table, size); }

u16 TEventLog::ReadRecords(TEventMgr::EventIdT id, u8* buffer, u32 length) {
    return CopyRecords(kCountReadSize, buffer, length, [id](const u8* rec) {
        return id == TEventMgr::EVT_ALL || RecordId(rec) == id;
    });
}

bool TEventLog::EnableExtEvtLog(char on) {
    if (!Lock()) return false;
    m_info.extEventMode = on ? 1 : 0;
    bool ok = SaveInfo();
    Unlock();
    return ok;
}
