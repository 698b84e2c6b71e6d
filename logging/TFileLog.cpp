/*
 * Appends sensor data records to a ring file, one fixed size per type, and reads them back by
 * position. Write puts a 14-byte header with two CRCs before the payload, lets the base class make
 * room, and counts the bytes for the ports once they are in the file. ReadRecord takes the
 * position Write returned and refuses it once the record is gone. Both hold the base lock, and
 * Write returns kNoRecord until FileStartup has succeeded.
 */
#include "TFileLog.h"

#include "Crc.h"
#include "QAssert.h"
#include "TEventLog.h"
#include "TLeBytes.h"
#include "TTimeDate.h"

namespace {
const char* const kModule = "'TFileLog'";
constexpr u16 kMarker = 0xAAAA;
// Indexed by record type, header included. The sizes must stay even: the base class looks for
// markers at every second byte.
const u16 kRecordSizes[TFileLog::REC_TYPE_COUNT] = {2138, 66, 2118, 148, 140, 72};
}  // namespace

const TLogBase::ViewRowT TFileLog::kViews[] = {{VIEW_RECORDS, FILE_RAW_LOG}, {VIEW_RAW, FILE_RAW_LOG_IMAGE}};

TLogBase::ParamsT TFileLog::Params() {
    ParamsT p = {};
    p.module = kModule;
    p.fileName = "Flog.bin";
    p.ringSize = kRingSize;
    p.keptLimit = 0;
    p.hasStage = false;
    p.infoBlk = TSramDriver::SRAM_BLK_FILE_LOG_INFO;
    p.hasNames = false;
    p.recordSize = kHeaderSize;
    p.refuseReopen = true;
    p.spaceHeaderSize = kHeaderSize;
    p.spaceThreshold = kSpaceThreshold;
    p.views = kViews;
    p.viewCount = sizeof(kViews) / sizeof(kViews[0]);
    return p;
}

TFileLog::TFileLog(TSramDriver& sram) : TLogBase(Params(), sram) {}

u32 TFileLog::RecordSize(u8 type) { return type < REC_TYPE_COUNT ? kRecordSizes[type] : 0; }

// Skips an empty part, which WriteLog would assert on, and moves position on past the ring end: 14
// bytes at 0x3EFFFE leave it at 12.
bool TFileLog::WriteRing(u32& position, const u8* data, u32 count) {
    if (count == 0) return true;
    if (!WriteLog(position, count, data)) return false;
    position = (position + count) % m_p.ringSize;
    return true;
}

u32 TFileLog::Write(FileLogRecTypeT type, DataSourceT source, const u8* part1, u16 length1, const u8* part2,
                    u16 length2) {
    const u32 payload = u32(length1) + length2;
    const u32 size = payload + kHeaderSize;
    // The parts together must fill the type exactly, for example 52 bytes for REC_VUKO (66 - 14).
    if (payload % 2 != 0 || size != RecordSize(type) || (length1 != 0 && part1 == nullptr) ||
        (length2 != 0 && part2 == nullptr)) {
        Q_FAIL(kModule);
        return kNoRecord;
    }
    if (!m_started || !Lock()) return kNoRecord;
    u8 header[kHeaderSize];
    TLeBytes::PutU16(header, kMarker);
    TLeBytes::PutU32(header + 2, TTimeDate::GetSecondsSince2K());
    header[6] = type;
    header[7] = u8(source);
    TLeBytes::PutU16(header + 8, u16(payload));
    // The CRC runs on from part1 into part2, so RecordAt can check the payload in one pass.
    u16 crc = Crc(0xFFFF, part1, length1);
    TLeBytes::PutU16(header + 10, Crc(crc, part2, length2));
    TLeBytes::PutU16(header + 12, Crc(0xFFFF, header, 12));
    u32 position = kNoRecord;
    if (MakeRoomFor(size)) {
        // Taken after MakeRoomFor, which may move the ring start or erase the log.
        position = WritePosition();
        u32 at = position;
        if (WriteRing(at, header, kHeaderSize) && WriteRing(at, part1, length1) && WriteRing(at, part2, length2)) {
            AddToPorts(size);
            if (!SaveInfo()) position = kNoRecord;
        } else {
            Q_FAIL(m_p.module);
            position = kNoRecord;
        }
    }
    Unlock();
    return position;
}

bool TFileLog::ReadRecord(FileLogRecTypeT type, u32 position, u32 offset, u16 length, u8* buffer) {
    const u32 size = RecordSize(type);
    if (size == 0) return Q_FAIL(m_p.module);
    if (u64(offset) + length > size || position >= m_p.ringSize || buffer == nullptr) return false;
    if (length == 0) return true;
    // Under the lock: the record must still lie in the kept data and carry
    // its own header, not that of what replaced it.
    if (!Lock()) return false;
    // Distance from the ring start, across the wrap: with ringStart 0x3EFF00, position 0x100 lies
    // 512 bytes in, so a 66-byte record needs 578 bytes kept.
    bool ok = (position + m_p.ringSize - m_info.ringStart) % m_p.ringSize + size <= m_info.Used(0);
    u8 header[kHeaderSize];
    ok = ok && ReadRing(position, kHeaderSize, header) && RecordHeaderValid(header) && header[6] == type;
    ok = ok && ReadRing(position + offset, length, buffer);
    Unlock();
    return ok;
}

u32 TFileLog::RecordAt(const u8* p, u32 visible, bool& whole) const {
    whole = false;
    if (visible >= kHeaderSize && RecordHeaderValid(p)) {
        const u32 size = RecordSize(p[6]);
        const u32 payload = TLeBytes::GetU16(p + 8);
        if (size != 0 && kHeaderSize + payload == size && size <= visible &&
            Crc(0xFFFF, p + kHeaderSize, payload) == TLeBytes::GetU16(p + 10)) {
            whole = true;
            return size;
        }
    }
    return NextMarker(p, visible);
}

// Called with this log's lock held, so the event goes to the other log; a Write here would be
// refused the lock.
void TFileLog::RecordEraseEvent() { eLogG.AddEvent(TEventMgr::EVT_FILE_LOG_ERASED, 1); }

void TFileLog::RecordSpaceError() { eLogG.AddEvent(TEventMgr::EVT_FILE_LOG_ERROR, 1); }
