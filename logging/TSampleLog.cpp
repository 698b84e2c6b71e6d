/*
 * Fills in the sample log on top of TLogBase: it hands the base a fixed parameter set, packs each
 * sample into a 16-byte record with a CRC, and supplies the result names as string IDs. LogSample
 * and the record count do their work between Lock and Unlock, and records reach the file by way of
 * the base's stage.
 */
#include "TSampleLog.h"

#include "Crc.h"
#include "LoggingLinks.h"
#include "QAssert.h"
#include "TEventLog.h"
#include "TLeBytes.h"
#include "TTimeDate.h"

namespace {
const char* const kModule = "'TSampleLog'";
constexpr u8 kEndMark = 0xBB;
}  // namespace

// Indexed by ResultIdT, so the order must stay fail, then success.
const u16 TSampleLog::m_resultStrings[RESULT_COUNT] = {949, 187};

const TLogBase::ViewRowT TSampleLog::kViews[] = {
    {VIEW_NAMES, FILE_SAMPLE_LOG},
    {VIEW_RECORDS, FILE_SAMPLE_LOG_RECORDS},
    {VIEW_RAW, FILE_SAMPLE_LOG_IMAGE},
};

// Static because the result is an argument to the base constructor, before this object is built.
TLogBase::ParamsT TSampleLog::Params() {
    ParamsT p = {};
    p.module = kModule;
    p.fileName = "Slog.bin";
    p.ringSize = kRingSize;
    p.keptLimit = kKeptLimit;
    p.hasStage = true;
    p.stageBlk = TSramDriver::SRAM_BLK_SAMPLE_LOG_REC;
    p.infoBlk = TSramDriver::SRAM_BLK_SAMPLE_LOG_INFO;
    p.hasNames = true;
    p.nameBlk = TSramDriver::SRAM_BLK_SAMPLE_LOG_NAMES;
    p.nameCount = RESULT_COUNT;
    p.recordSize = kRecordSize;
    p.refuseReopen = false;
    p.views = kViews;
    p.viewCount = sizeof(kViews) / sizeof(kViews[0]);
    return p;
}

TSampleLog::TSampleLog(TSramDriver& sram) : TLogBase(Params(), sram), m_lastSampleTime(0) {}

void TSampleLog::LogSample(char status, u32 sampleNumber, u8 bottle) {
    if (!m_started || !Lock()) return;
    u8 rec[kRecordSize];
    const u32 now = TTimeDate::GetSecondsSince2K();
    TLeBytes::PutU16(rec, 0xAAAA);
    TLeBytes::PutU32(rec + 2, now);
    TLeBytes::PutU32(rec + 6, sampleNumber);
    rec[10] = u8(status);
    // Any non-zero status counts as a success; the raw status stays beside it in byte 10.
    rec[11] = status != 0 ? RESULT_SUCCESS : RESULT_FAIL;
    rec[12] = bottle;
    rec[13] = kEndMark;
    // The CRC covers bytes 0 to 13, so it must come after every other field is set.
    TLeBytes::PutU16(rec + 14, Crc(0xFFFF, rec, 14));
    AppendRecordLocked(rec);
    m_lastSampleTime = now;
    Unlock();
}

u16 TSampleLog::GetSampleRecordsCount() {
    // A 0 can therefore also mean that the lock was not obtained.
    if (!Lock()) return 0;
    (void)StoreToFlashLocked();
    // The records the viewer reads: damage the ring kept is not one.
    u32 n = 0;
    WalkKept(m_info.ringStart, m_info.Used(0), kReadPiece, [&n](u32, const u8*, u32, bool whole) {
        if (whole) ++n;
        return true;
    });
    Unlock();
    // Saturates instead of wrapping: 70000 would give 65535, not 4464.
    return u16(n < 0xFFFF ? n : 0xFFFF);
}

u16 TSampleLog::ReadRecords(u8* buffer, u32 length) {
    return CopyRecords(kReadPiece, buffer, length, [](const u8*) { return true; });
}

u16 TSampleLog::GetResultStrID(ResultIdT result) {
    if (result >= RESULT_COUNT) {
        Q_FAIL(kModule);
        return m_resultStrings[RESULT_FAIL];
    }
    return m_resultStrings[result];
}

u32 TSampleLog::GetStrTblSz() { return TextTableSize(m_resultStrings, RESULT_COUNT); }

bool TSampleLog::BuildStrTbl(u8* table, u32 size) { return BuildTextTable(m_resultStrings, RESULT_COUNT, table, size); }

u32 TSampleLog::NameTableSize() { return GetStrTblSz(); }

bool TSampleLog::BuildNameTable(u8* table, u32 size) { return BuildStrTbl(table, size); }

void TSampleLog::RecordEraseEvent() { eLogG.AddEvent(TEventMgr::EVT_SAMPLE_LOG_ERASED, 1); }

bool TSampleLog::CheckFile() {
    // Read before the base call, which may itself change the erase state tested below.
    const bool erasing = EraseFileInBackgroundStatus();
    const bool ok = TLogBase::CheckFile();
    // An erased log starts the sampler's numbering again.
    if (erasing && ok) sampleNumberLinkG->ResetSampleNum();
    return ok;
}
