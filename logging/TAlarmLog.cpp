/*
 * Keeps the alarm log as fixed-size records on top of TLogBase, which gets its file name, sizes
 * and memory blocks from Params. LogAlarm builds a record under the log's lock and hands it to the
 * base. CountRecord tallies records per kind and index, so occurrence queries read counters and
 * need no pass over the records. The queries for counts and for the newest time take the same
 * lock.
 */
#include "TAlarmLog.h"

#include <cstring>
#include <vector>

#include "Crc.h"
#include "QAssert.h"
#include "TEventLog.h"
#include "TLeBytes.h"
#include "TTimeDate.h"

namespace {
const char* const kModule = "'TAlarmLog'";
constexpr u32 kNaNBits = 0x7FC00000;
}  // namespace

const u16 TAlarmLog::m_sysAlarmStrID[kSysAlarms] = {936, 937, 938, 939, 940, 941, 942, 943, 944};

const TLogBase::ViewRowT TAlarmLog::kViews[] = {
    {VIEW_NAMES, FILE_ALARM_LOG},
    {VIEW_RECORDS, FILE_ALARM_LOG_RECORDS},
    {VIEW_RAW, FILE_ALARM_LOG_IMAGE},
};

TLogBase::ParamsT TAlarmLog::Params() {
    ParamsT p = {};
    p.module = kModule;
    p.fileName = "Alog.bin";
    p.ringSize = kRingSize;
    p.keptLimit = kKeptLimit;
    p.hasStage = true;
    p.stageBlk = TSramDriver::SRAM_BLK_ALARM_LOG_REC;
    p.infoBlk = TSramDriver::SRAM_BLK_ALARM_LOG_INFO;
    p.hasNames = true;
    p.nameBlk = TSramDriver::SRAM_BLK_ALARM_LOG_NAMES;
    p.nameCount = kSysAlarms;
    p.recordSize = kRecordSize;
    p.refuseReopen = false;
    p.views = kViews;
    p.viewCount = sizeof(kViews) / sizeof(kViews[0]);
    return p;
}

TAlarmLog::TAlarmLog(TSramDriver& sram) : TLogBase(Params(), sram), m_newest(0) { ClearCounts(); }

void TAlarmLog::LogAlarm(ALogTypeT kind, u8 index, char state, f32 value, u8 sysId) {
    // Checked before the lock is taken, so a bad argument leaves the log untouched. sysId is
    // checked for system alarms only; channel records store it as given.
    if (kind > ALOG_CHANNEL || (kind == ALOG_SYSTEM && sysId >= kSysAlarms)) {
        Q_FAIL(kModule);
        return;
    }
    if (!m_started || !Lock()) return;
    u8 rec[kRecordSize];
    const u32 now = TTimeDate::GetSecondsSince2K();
    TLeBytes::PutU16(rec, 0xAAAA);
    TLeBytes::PutU32(rec + 2, now);
    rec[6] = kind;
    rec[7] = index;
    rec[8] = u8(state);
    if (kind == ALOG_SYSTEM) {
        // A system alarm carries no reading: value is ignored and a NaN is stored in its place.
        TLeBytes::PutU32(rec + 9, kNaNBits);
    } else {
        TLeBytes::PutF32(rec + 9, value);
    }
    rec[13] = sysId;
    // The checksum covers bytes 0 to 13, so all the other fields must be in place before it.
    TLeBytes::PutU16(rec + 14, Crc(0xFFFF, rec, 14));
    AppendRecordLocked(rec);
    m_newest = now;
    Unlock();
}

void TAlarmLog::CountRecord(const u8* rec) {
    // Records of a raw image from a PC may hold any kind and index.
    const u8 kind = rec[6];
    const u8 index = rec[7];
    // The index bound also protects the arrays: a larger index would count outside them.
    if (rec[0] != 0xAA || rec[1] != 0xAA || kind > ALOG_CHANNEL || index >= kSlots) return;
    u32* counts = kind == ALOG_CHANNEL ? m_chanCounts : m_sysCounts;
    ++counts[index];
}

void TAlarmLog::ClearCounts() {
    std::memset(m_chanCounts, 0, sizeof(m_chanCounts));
    std::memset(m_sysCounts, 0, sizeof(m_sysCounts));
}

void TAlarmLog::Recount() { CountLogOccurances(); }

void TAlarmLog::CountLogOccurances() {
    ClearCounts();
    CountKeptRecords();
}

bool TAlarmLog::RecordPossible(const u8* rec) const {
    return TLogBase::RecordPossible(rec) && rec[6] <= ALOG_CHANNEL && rec[7] < kSlots;
}

// An index from kSlots up asks for the sum over all slots, and a kind other than the two asks for
// both kinds together, whatever the index. A failed lock also gives 0, the same as no records.
u16 TAlarmLog::GetLogOccurance(ALogTypeT kind, u8 index) {
    if (!Lock()) return 0;
    u32 sum = 0;
    if (kind == ALOG_SYSTEM || kind == ALOG_CHANNEL) {
        const u32* counts = kind == ALOG_CHANNEL ? m_chanCounts : m_sysCounts;
        if (index < kSlots) {
            sum = counts[index];
        } else {
            for (u8 i = 0; i < kSlots; ++i) sum += counts[i];
        }
    } else {
        for (u8 i = 0; i < kSlots; ++i) sum += m_chanCounts[i] + m_sysCounts[i];
    }
    Unlock();
    return u16(sum);  // sums wrap at 65536
}

u32 TAlarmLog::GetMostRecentLogTime2K() {
    if (!Lock()) return 0;
    u32 t = m_newest;
    Unlock();
    return t;
}

u16 TAlarmLog::ReadRecords(ALogTypeT kind, u8 index, u8* buffer, u32 length) {
    // A kind other than the two selects every record and ignores the index. Otherwise the kind
    // must match, and kAllSlots lifts the test on the index.
    return CopyRecords(kReadPiece, buffer, length, [kind, index](const u8* rec) {
        if (kind != ALOG_SYSTEM && kind != ALOG_CHANNEL) return true;
        return rec[6] == kind && (index == kAllSlots || rec[7] == index);
    });
}

u16 TAlarmLog::GetSysAlarmStrID(u8 sysId) {
    if (sysId >= kSysAlarms) {
        Q_FAIL(kModule);
        return m_sysAlarmStrID[0];
    }
    // The id is the position in the table: 3 gives text 939.
    return m_sysAlarmStrID[sysId];
}

u32 TAlarmLog::GetStrTblSz() { return TextTableSize(m_sysAlarmStrID, kSysAlarms); }

bool TAlarmLog::BuildStrTbl(u8* table, u32 size) { return BuildTextTable(m_sysAlarmStrID, kSysAlarms, table, size); }

u32 TAlarmLog::NameTableSize() { return GetStrTblSz(); }

bool TAlarmLog::BuildNameTable(u8* table, u32 size) { return BuildStrTbl(table, size); }

void TAlarmLog::RecordEraseEvent() { eLogG.AddEvent(TEventMgr::EVT_ALARM_LOG_ERASED, 1); }
