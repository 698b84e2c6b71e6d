/*
 * Packs channel measurements into one time-stamp record in an SRAM stage and moves it to the ring
 * file when it is full or a sample's time does not fit the record. Write stages a sample, renews
 * the header that describes it, then updates the channel's count and latest value. Readers walk
 * the ring and rebuild times by adding up minute gaps. The log's lock covers the stage in these
 * paths, while m_nowLock covers latest values and alarm-interval requests; where both are held,
 * the log's lock comes first.
 */
#include "TDataLog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Crc.h"
#include "QAssert.h"
#include "TEventLog.h"
#include "TLeBytes.h"
#include "TTimeDate.h"

namespace {
const char* const kModule = "'TDataLog'";
constexpr u16 kMarker = 0xAAAA;
constexpr u16 kSampleBit = 0x4000;
constexpr u16 kSampleMask = 0xC000;
constexpr u32 kChanShift = 10;
constexpr u16 kGapMask = 0x3FF;
// The 12-byte header plus one 6-byte sample. Write moves the stage out when its size is at most
// the staged sample bytes plus 18, so a stage with exactly one free sample slot is already treated
// as full.
constexpr u32 kStageSlack = 18;  // a sample more must leave this much of the stage
constexpr f32 kPercentBase = 15466496.0f;  // 0xEC0000

u32 WholeMinute(u32 secs) { return secs - secs % 60; }
}  // namespace

const TLogBase::ViewRowT TDataLog::kViews[] = {{VIEW_INFO_COPY, FILE_DATA_LOG}, {VIEW_RAW, FILE_DATA_LOG_IMAGE}};

TLogBase::ParamsT TDataLog::Params() {
    ParamsT p = {};
    p.module = kModule;
    p.fileName = "Dlog.bin";
    p.ringSize = kRingSize;
    p.keptLimit = 0;
    p.hasStage = true;
    p.stageBlk = TSramDriver::SRAM_BLK_DATA_LOG_STAGE;
    p.infoBlk = TSramDriver::SRAM_BLK_DATA_LOG_INFO;
    p.hasNames = false;
    p.recordSize = kTsSize;
    p.refuseReopen = true;
    p.spaceHeaderSize = kTsSize;
    p.spaceThreshold = kSpaceThreshold;
    p.views = kViews;
    p.viewCount = sizeof(kViews) / sizeof(kViews[0]);
    return p;
}

TDataLog::TDataLog(TSramDriver& sram)
    : TLogBase(Params(), sram),
      m_tsTime(0),
      m_tsBytes(0),
      m_tsCrc(0xFFFF),
      m_lastLogTime(0),
      m_alarmIntvl(0),
      m_alarmIntvlCount(0),
      m_inhibitEnd(0) {
    std::memset(m_counts, 0, sizeof(m_counts));
    for (DataNowStruct& n : m_now) n = DataNowStruct{0.0f, 0};
}

// ---- stage ---------------------------------------------------------------

u32 TDataLog::ValidStagedBytes(const u8* stage) {
    if (!RecordHeaderValid(stage)) return 0;
    // Bytes 6 and 7 hold the length of the samples alone. The result adds the header, so three
    // samples give 12 + 18 = 30, and 0 means there is nothing to move.
    u32 bytes = TLeBytes::GetU16(stage + 6);
    // A time stamp without samples says nothing: it stays out of the file.
    if (bytes == 0 || kTsSize + bytes > m_stageEnd - m_stageStart || bytes % kSampleSize != 0) return 0;
    return kTsSize + bytes;
}

// Writes the mirrored fields over the header in the stage. The last two bytes are a CRC of the ten
// before them, so it is computed once those are in place.
bool TDataLog::WriteTsRecord() {
    u8 ts[kTsSize];
    TLeBytes::PutU16(ts, kMarker);
    TLeBytes::PutU32(ts + 2, m_tsTime);
    TLeBytes::PutU16(ts + 6, m_tsBytes);
    TLeBytes::PutU16(ts + 8, m_tsCrc);
    TLeBytes::PutU16(ts + 10, Crc(0xFFFF, ts, 10));
    return SramWrite(m_stageStart, ts, kTsSize);
}

bool TDataLog::StartNewAtsRecord() {
    // The base version has to be named: the override of ClearStage calls this method, so an
    // unqualified call would recurse without end.
    if (!TLogBase::ClearStage()) return false;
    m_tsTime = WholeMinute(TTimeDate::GetSecondsSince2K());
    m_tsBytes = 0;
    m_tsCrc = 0xFFFF;
    m_lastLogTime = m_tsTime;
    return WriteTsRecord();
}

bool TDataLog::ClearStage() { return StartNewAtsRecord(); }

// Runs with the log's lock held. The new record is started after the ring write and the saved info
// have succeeded, so a failure before that leaves the samples in the stage. An empty stage writes
// nothing and gets a header with the current minute.
bool TDataLog::StoreToFlashLocked() {
    if (m_info.erasePending) return false;
    std::vector<u8> stage(m_stageEnd - m_stageStart);
    if (!SramRead(m_stageStart, stage.data(), u32(stage.size()))) return false;
    u32 size = ValidStagedBytes(stage.data());
    if (size > 0) {
        if (!MakeRoomFor(size)) return false;
        if (!WriteLog(WritePosition(), size, stage.data())) return Q_FAIL(m_p.module);
    }
    AddToPorts(size);
    if (!SaveInfo() || !StartNewAtsRecord()) return false;
    m_lastMove = TTimeDate::GetSecondsSince2K();
    return true;
}

bool TDataLog::Write(u32 time, LogChanT chan, f32 value) {
    if (!(chan < kChannels || Q_FAIL(kModule)) || !m_started) return false;
    const u32 now = TTimeDate::GetSecondsSince2K();
    const u32 end = m_inhibitEnd.load();
    if (end != 0) {
        // The end second itself is still inhibited: Inhibit(10) at second 100 refuses samples up
        // to 110, and 111 is the first to pass.
        if (now <= end) return false;
        u32 expected = end;
        // Clears the end if it is still the value read above, so an Inhibit that another thread
        // set in between survives.
        m_inhibitEnd.compare_exchange_strong(expected, 0);
    }
    if (!Lock()) return false;
    time = WholeMinute(time);
    u32 gap = 0;
    bool ok = true;
    // The order of the tests matters: an earlier time would wrap in the unsigned subtraction. A
    // gap above 1023 minutes does not fit the ten gap bits. Either case closes the record, and the
    // sample opens a new one with gap 0, dated by that header's minute.
    if (time < m_lastLogTime || (time - m_lastLogTime) / 60 > kMaxGapMinutes) {
        ok = StoreToFlashLocked();
    } else {
        gap = (time - m_lastLogTime) / 60;
    }
    if (ok && m_stageEnd - m_stageStart <= u32(m_tsBytes) + kStageSlack) {
        ok = StoreToFlashLocked();
        gap = 0;
    }
    if (ok) {
        u8 sample[kSampleSize];
        // Gap in bits 0 to 9, channel in bits 10 to 13, 01 in the top two bits. Channel 3 after 5
        // minutes gives 0x4000 + 0x0C00 + 5 = 0x4C05.
        TLeBytes::PutU16(sample, u16(gap | (u32(chan) << kChanShift) | kSampleBit));
        TLeBytes::PutF32(sample + 2, value);
        // The sample goes in before the header that counts it. If power fails between the two
        // writes, the old header still describes the older samples.
        ok = SramWrite(m_stageStart + kTsSize + m_tsBytes, sample, kSampleSize);
        if (ok) {
            m_tsBytes = u16(m_tsBytes + kSampleSize);
            // Continues from the previous CRC, which gives the same result as one pass over the
            // samples, the check that RecordAt makes.
            m_tsCrc = Crc(m_tsCrc, sample, kSampleSize);
            ok = WriteTsRecord();
        }
    }
    if (ok) {
        m_lastLogTime = time;
        if (m_counts[chan] != 0xFFFF) ++m_counts[chan];
        std::lock_guard<std::mutex> g(m_nowLock);
        m_now[chan] = DataNowStruct{value, time};
    }
    Unlock();
    return ok;
}

// ---- now-values and state --------------------------------------------------

void TDataLog::SetNow(u32 time, LogChanT chan, f32 value) {
    if (chan >= kChannels) {
        Q_FAIL(kModule);
        return;
    }
    std::lock_guard<std::mutex> g(m_nowLock);
    m_now[chan] = DataNowStruct{value, WholeMinute(time)};
}

void TDataLog::GetNow(LogChanT chan, DataNowStruct& now) {
    if (chan >= kChannels) {
        Q_FAIL(kModule);
        now = DataNowStruct{0.0f, 0};
        return;
    }
    std::lock_guard<std::mutex> g(m_nowLock);
    now = m_now[chan];
}

void TDataLog::ClearNowTimestamps() {
    std::lock_guard<std::mutex> g(m_nowLock);
    for (DataNowStruct& n : m_now) n = DataNowStruct{0.0f, 0};
}

u32 TDataLog::GetLastLogTime() {
    if (!Lock()) return 0;
    u32 t = m_lastLogTime;
    Unlock();
    return t;
}

f32 TDataLog::GetPercentUsed() {
    if (!Lock()) return 0.0f;
    f32 used = 0.0f;
    if (!m_info.erasePending) used = f32(m_info.Used(0) + m_tsBytes) / kPercentBase * 100.0f;
    Unlock();
    return used;
}

u16 TDataLog::GetLogChanOccurance(LogChanT chan) {
    if (chan >= kChannels) {
        Q_FAIL(kModule);
        return 0;
    }
    if (!Lock()) return 0;
    (void)StoreToFlashLocked();
    u16 n = m_counts[chan];
    Unlock();
    return n;
}

void TDataLog::Inhibit(u16 seconds) { m_inhibitEnd.store(TTimeDate::GetSecondsSince2K() + seconds); }

void TDataLog::Resume() { m_inhibitEnd.store(0); }

// Requests are counted: two adds and one withdrawal leave the count at 1 and the alarm interval
// on, and the second withdrawal turns it off. A nonzero reset drops earlier requests first, so an
// add with reset leaves exactly one.
void TDataLog::SetLogActiveIntvl(ActiveLogIntvlT kind, char reset) {
    if (kind != LOG_INTVL_WITHDRAW && kind != LOG_INTVL_ADD) {
        Q_FAIL(kModule);
        return;
    }
    std::lock_guard<std::mutex> g(m_nowLock);
    if (reset) m_alarmIntvlCount = 0;
    if (kind == LOG_INTVL_ADD) {
        m_alarmIntvl = 1;
        ++m_alarmIntvlCount;
    } else {
        if (m_alarmIntvlCount > 0) --m_alarmIntvlCount;
        if (m_alarmIntvlCount == 0) m_alarmIntvl = 0;
    }
}

u32 TDataLog::GetActiveLogIntvlType() {
    std::lock_guard<std::mutex> g(m_nowLock);
    return m_alarmIntvl;
}

u8 TDataLog::GetLogActiveIntvl(const TPgmSettings::LogChanStruct& chan) {
    return GetActiveLogIntvlType() != 0 ? chan.alarmLogIntvl : chan.logIntvl;
}

// ---- reading the ring --------------------------------------------------------

u32 TDataLog::RecordAt(const u8* p, u32 visible, bool& whole) const {
    whole = false;
    // The length is tested before the header is read and again before the CRC runs over the
    // samples, so the CRC stays within the visible bytes. If a test fails, whole stays false and
    // NextMarker decides how far to skip.
    if (visible >= kTsSize && RecordHeaderValid(p)) {
        const u32 bytes = TLeBytes::GetU16(p + 6);
        if (bytes % kSampleSize == 0 && kTsSize + bytes <= visible &&
            Crc(0xFFFF, p + kTsSize, bytes) == TLeBytes::GetU16(p + 8)) {
            whole = true;
            return kTsSize + bytes;
        }
    }
    return NextMarker(p, visible);
}

template <typename F>
bool TDataLog::RecordSamples(const u8* p, u32 length, F& fn) {
    const u32 tsTime = TLeBytes::GetU32(p + 2);
    u32 minutes = 0;
    for (u32 at = kTsSize; at + kSampleSize <= length; at += kSampleSize) {
        const u16 word = TLeBytes::GetU16(p + at);
        // Bytes of a raw image from a PC that are no sample are passed over.
        if ((word & kSampleMask) != kSampleBit) continue;
        // Gaps add up along the record: with gaps 0, 5 and 10 the samples lie 0, 5 and 15 minutes
        // after the header time.
        minutes += word & kGapMask;
        if (!fn(LogChanT((word >> kChanShift) & 0xF), TLeBytes::GetF32(p + at + 2), tsTime + 60 * minutes)) {
            return false;
        }
    }
    return true;
}

template <typename F>
bool TDataLog::WalkSamples(u32 start, u32 total, F fn) {
    // Damage the ring kept is passed over whole: no sample is read from it.
    return WalkKept(start, total, kWalkPiece, [&fn](u32, const u8* p, u32 length, bool whole) {
        return !whole || RecordSamples(p, length, fn);
    });
}

void TDataLog::ClearCounts() { std::memset(m_counts, 0, sizeof(m_counts)); }

void TDataLog::Recount() { CountLogChanOccurances(); }

void TDataLog::CountLogChanOccurances() {
    ClearCounts();
    auto count = [this](LogChanT c, f32, u32) {
        if (m_counts[c] != 0xFFFF) ++m_counts[c];
        return true;
    };
    WalkSamples(m_info.ringStart, m_info.delivered[0] + m_info.undelivered[0], count);
    // The staged samples were counted as they were logged; a recount while
    // they go to the ring (the space manager's, at a move) keeps them.
    std::vector<u8> stage(m_stageEnd - m_stageStart);
    if (SramRead(m_stageStart, stage.data(), u32(stage.size()))) {
        RecordSamples(stage.data(), ValidStagedBytes(stage.data()), count);
    }
}

u16 TDataLog::ReadRecords(LogChanT chan, u8* buffer, u32 length) {
    std::memset(buffer, 0, length);
    if (chan >= kChannels) {
        Q_FAIL(kModule);
        return 0;
    }
    // Under the lock: no block is reclaimed while the records are read.
    if (!Lock()) return 0;
    u32 out = 0;
    u16 copied = 0;
    WalkSamples(m_info.ringStart, m_info.Used(0), [&](LogChanT c, f32 value, u32 time) {
        if (out + 8 > length || copied == 0xFFFF) return false;
        if (c != chan) return true;
        TLeBytes::PutF32(buffer + out, value);
        TLeBytes::PutU32(buffer + out + 4, time);
        out += 8;
        ++copied;
        return true;
    });
    Unlock();
    return copied;
}

u16 TDataLog::ReadLastRecords(LogChanT chan, u8* buffer, u32 length) {
    std::memset(buffer, 0, length);
    if (chan >= kChannels) {
        Q_FAIL(kModule);
        return 0;
    }
    const u32 cap = std::min<u32>(length / 8, 0xFFFF);
    if (cap == 0) return 0;
    if (!Lock()) return 0;
    // A ring of cap pairs: each sample overwrites the oldest kept one.
    u32 seen = 0;
    WalkSamples(m_info.ringStart, m_info.Used(0), [&](LogChanT c, f32 value, u32 time) {
        if (c != chan) return true;
        u8* at = buffer + 8 * (seen % cap);
        TLeBytes::PutF32(at, value);
        TLeBytes::PutU32(at + 4, time);
        ++seen;
        return true;
    });
    Unlock();
    if (seen <= cap) return u16(seen);
    // Once the buffer has wrapped, the oldest pair sits at seen % cap. With cap 4 and samples 0 to
    // 5 the slots hold 4, 5, 2, 3; rotating by two pairs gives 2, 3, 4, 5.
    std::rotate(buffer, buffer + 8 * (seen % cap), buffer + 8 * cap);
    return u16(cap);
}

// ---- events ----------------------------------------------------------------

void TDataLog::RecordEraseEvent() { eLogG.AddEvent(TEventMgr::EVT_DATA_LOG_ERASED, 1); }

void TDataLog::RecordSpaceError() { eLogG.AddEvent(TEventMgr::EVT_DATA_LOG_ERROR, 1); }
