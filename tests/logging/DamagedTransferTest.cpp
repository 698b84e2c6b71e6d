// A ring file damaged while the unit was off: every log's transfer carries
// only records that its start-up takes for whole, as many as the log itself
// counts, and never the bytes the damage left.
#include <functional>
#include <memory>

#include "Crc.h"
#include "TAlarmLog.h"
#include "TDataLog.h"
#include "TFileDamage.h"
#include "TFileLog.h"
#include "TLanguageManager.h"
#include "TLeBytes.h"
#include "TLogTestBoard.h"
#include "TSampleLog.h"
#include "TSysClock.h"
#include "TTimeDate.h"

void SetTestTxfrMode(SlavePortT port, u32 mode);

namespace {

bool CrcAt(const u8* data, u32 n, const u8* stored) { return Crc(0xFFFF, data, n) == TLeBytes::GetU16(stored); }

// Whole records of one size, each with its marker and its CRC last; -1 when
// any is not.
int FixedRecords(const u8* p, u32 n, u32 size) {
    if (n % size != 0) return -1;
    for (u32 at = 0; at < n; at += size) {
        if (p[at] != 0xAA || p[at + 1] != 0xAA || !CrcAt(p + at, size - 2, p + at + size - 2)) return -1;
    }
    return int(n / size);
}

// Stretches of the data log, each a sound time stamp and its samples: the
// number of samples, -1 when any stretch is not sound.
int DataSamples(const u8* p, u32 n) {
    int samples = 0;
    for (u32 at = 0; at < n;) {
        if (n - at < TDataLog::kTsSize || TLeBytes::GetU16(p + at) != 0xAAAA || !CrcAt(p + at, 10, p + at + 10)) {
            return -1;
        }
        const u32 bytes = TLeBytes::GetU16(p + at + 6);
        if (bytes % 6 != 0 || at + 12 + bytes > n || !CrcAt(p + at + 12, bytes, p + at + 8)) return -1;
        samples += int(bytes / 6);
        at += 12 + bytes;
    }
    return samples;
}

// Raw-data records: a sound header and the payload its CRC covers.
int RawRecords(const u8* p, u32 n) {
    int records = 0;
    for (u32 at = 0; at < n; ++records) {
        if (n - at < TFileLog::kHeaderSize || TLeBytes::GetU16(p + at) != 0xAAAA || !CrcAt(p + at, 12, p + at + 12)) {
            return -1;
        }
        const u32 payload = TLeBytes::GetU16(p + at + 8);
        if (at + 14 + payload > n || !CrcAt(p + at + 14, payload, p + at + 10)) return -1;
        at += 14 + payload;
    }
    return records;
}

enum PartT { PART_NAMES, PART_INFO, PART_NONE };

struct LogCase {
    const char* name;
    const char* file;
    std::function<std::unique_ptr<TLogBase>()> start;
    // Logs n records and moves them to the ring.
    std::function<void(TLogBase&, u32 n)> add;
    u8 view;
    PartT part;  // what stands between the header and the records
    std::function<int(const u8*, u32)> decode;
    // What the log itself counts (-1: it keeps no count).
    std::function<int(TLogBase&)> counted;
};

template <typename L>
std::function<std::unique_ptr<TLogBase>()> Starter(bool names) {
    return [names] {
        std::unique_ptr<L> log(new L(sramG));
        log->FileStartup();
        EXPECT_TRUE(log->IsStarted());
        if (names) {
            EXPECT_TRUE(log->CreateStringTable(0));
        }
        return std::unique_ptr<TLogBase>(std::move(log));
    };
}

void AddEvents(TLogBase& log, u32 n) {
    for (u32 i = 0; i < n; ++i) static_cast<TEventLog&>(log).AddEvent(TEventMgr::EVT_SENSOR_TIMEOUT, 1);
    log.StoreToFlash();
}

int CountedEvents(TLogBase& log) {
    int n = 0;
    for (u32 id = 0; id < TEventMgr::EVT_COUNT; ++id) {
        n += static_cast<TEventLog&>(log).GetEvtOccurance(TEventMgr::EventIdT(id));
    }
    return n;
}

const LogCase kLogs[] = {
    {"event log, file 27", "Elog.bin", Starter<TEventLog>(true), AddEvents, TEventLog::EVT_LOG_RECORDS, PART_NONE,
     [](const u8* p, u32 n) { return FixedRecords(p, n, TEventMgr::kRecordSize); }, CountedEvents},
    {"event log, file 3", "Elog.bin", Starter<TEventLog>(true), AddEvents, TEventLog::EVT_LOG_WITH_NAMES, PART_NAMES,
     [](const u8* p, u32 n) { return FixedRecords(p, n, TEventMgr::kRecordSize); }, CountedEvents},
    {"alarm log, file 33", "Alog.bin", Starter<TAlarmLog>(true),
     [](TLogBase& log, u32 n) {
         for (u32 i = 0; i < n; ++i) {
             static_cast<TAlarmLog&>(log).LogAlarm(TAlarmLog::ALOG_CHANNEL, u8(i % 32), char(i & 1), f32(i),
                                                   TAlarmLog::kChannelAlarmId);
         }
         log.StoreToFlash();
     },
     TAlarmLog::ALARM_LOG_RECORDS, PART_NONE,
     [](const u8* p, u32 n) { return FixedRecords(p, n, TAlarmLog::kRecordSize); },
     [](TLogBase& log) { return int(static_cast<TAlarmLog&>(log).GetLogOccurance(TAlarmLog::ALOG_BOTH, 0)); }},
    {"sample log, file 40", "Slog.bin", Starter<TSampleLog>(true),
     [](TLogBase& log, u32 n) {
         for (u32 i = 0; i < n; ++i) static_cast<TSampleLog&>(log).LogSample(1, i, u8(i % 24));
         log.StoreToFlash();
     },
     TSampleLog::SAMP_LOG_WITH_NAMES, PART_NAMES,
     [](const u8* p, u32 n) { return FixedRecords(p, n, TSampleLog::kRecordSize); },
     [](TLogBase& log) { return int(static_cast<TSampleLog&>(log).GetSampleRecordsCount()); }},
    {"data log, file 2", "Dlog.bin", Starter<TDataLog>(false),
     [](TLogBase& log, u32 n) {
         // A stretch of its own for each pair of samples.
         for (u32 i = 0; i < n; ++i) {
             TSysClock::Advance(60);
             static_cast<TDataLog&>(log).Write(TTimeDate::GetSecondsSince2K(), LogChanT(i % 16), f32(i));
             if (i % 2 == 1) log.StoreToFlash();
         }
         log.StoreToFlash();
     },
     TDataLog::DATA_LOG_WITH_INFO, PART_INFO, DataSamples,
     [](TLogBase& log) {
         int n = 0;
         for (u32 c = 0; c < 16; ++c) n += static_cast<TDataLog&>(log).GetLogChanOccurance(LogChanT(c));
         return n;
     }},
    {"raw-data log, file 28", "Flog.bin", Starter<TFileLog>(false),
     [](TLogBase& log, u32 n) {
         std::vector<u8> payload(TFileLog::RecordSize(TFileLog::REC_VUKO) - TFileLog::kHeaderSize, 0x5A);
         for (u32 i = 0; i < n; ++i) {
             payload[0] = u8(i);
             static_cast<TFileLog&>(log).Write(TFileLog::REC_VUKO, DATA_SRC_PORT1, payload.data(),
                                               u16(payload.size()), nullptr, 0);
         }
     },
     TFileLog::FILE_LOG_RECORDS, PART_NONE, RawRecords, [](TLogBase&) { return -1; }},
};

}  // namespace

TEST_F(TLogTest, TransfersCarryOnlyTheRecordsTheStartUpFoundWhole) {
    constexpr u32 kBefore = 8;
    constexpr u32 kAfter = 2;
    const TFileDamage::DamageT damages[] = {TFileDamage::DAMAGE_EMPTY, TFileDamage::DAMAGE_RANDOM};
    for (const LogCase& c : kLogs) {
        for (TFileDamage::DamageT d : damages) {
            SCOPED_TRACE(std::string(c.name) + ", " + TFileDamage::Name(d));
            TTempBoard board;
            ASSERT_TRUE(sramG.Init());
            lngMgrG.Init();
            TAssertRecorder::Clear();
            c.add(*c.start(), kBefore);
            TFileDamage::Apply(LogFile(c.file), d, 3);
            auto log = c.start();
            c.add(*log, kAfter);
            const std::vector<u8> view = ReadView(*log, SLAVE_PORT_USB, c.view);
            ASSERT_GE(view.size(), 14u);
            const u32 body = TLeBytes::GetU32(&view[6]);
            u32 before = 0;  // body bytes ahead of the records
            if (c.part == PART_NAMES) before = 4 + TLeBytes::GetU16(&view[16]);
            if (c.part == PART_INFO) before = TLogBase::kInfoSize;
            ASSERT_GE(body, before);
            ASSERT_LE(14 + body, view.size());
            const int carried = c.decode(&view[14 + before], body - before);
            // Only what was logged since: the damage left nothing whole.
            EXPECT_EQ(int(kAfter), carried);
            if (c.counted(*log) >= 0) {
                EXPECT_EQ(c.counted(*log), carried);
            }
            log->CloseFile(SLAVE_PORT_USB, 0);
            EXPECT_EQ(0u, TAssertRecorder::Count());
        }
    }
}

TEST_F(TLogTest, ARecordDamagedAmongWholeOnesIsLeftOutOfTheTransfer) {
    // One byte of the event log's fourth record flipped: the other records
    // go, in their order, and mode 0 then finds them delivered.
    const u32 size = TEventMgr::kRecordSize;
    {
        auto log = StartEventLog();
        for (u32 i = 0; i < 6; ++i) log->AddEvent(TEventMgr::EventIdT(TEventMgr::EVT_SENSOR_DETECT + i), 1);
        log->StoreToFlash();
    }
    TFileDamage::Apply(LogFile("Elog.bin"), TFileDamage::DAMAGE_FLIPPED, 1, long(3 * size + 20));
    auto log = StartEventLog();
    std::vector<u8> view = ReadView(*log, SLAVE_PORT_USB, TEventLog::EVT_LOG_RECORDS);
    ASSERT_EQ(14 + 5 * size, view.size());
    EXPECT_EQ(5u * size, TLeBytes::GetU32(&view[6]));
    const u32 ids[] = {0, 1, 2, 4, 5};
    for (u32 r = 0; r < 5; ++r) {
        EXPECT_EQ(TEventMgr::EVT_SENSOR_DETECT + ids[r], DecodeEvent(&view[14 + r * size]).id & 0x7FFF) << r;
    }
    EXPECT_EQ(5, FixedRecords(&view[14], 5 * size, size));
    // A read across the left-out record, at an odd offset.
    std::vector<u8> piece(size + 3);
    ASSERT_TRUE(log->ReadFile(SLAVE_PORT_USB, 14 + 3 * size - 1, u16(piece.size()), piece.data()));
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), view.begin() + 14 + 3 * size - 1));
    log->CloseFile(SLAVE_PORT_USB, 0);
    SetTestTxfrMode(SLAVE_PORT_USB, 0);
    log->AddEvent(TEventMgr::EVT_DATA_SPIKE, 1);
    log->StoreToFlash();
    view = ReadView(*log, SLAVE_PORT_USB, TEventLog::EVT_LOG_RECORDS);
    ASSERT_EQ(14 + size, view.size());
    EXPECT_EQ(TEventMgr::EVT_DATA_SPIKE, DecodeEvent(&view[14]).id & 0x7FFF);
    log->CloseFile(SLAVE_PORT_USB, 0);
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// A drive export walks a log's records ahead of its open, a piece at a
// time, while the log goes on recording: the open then carries exactly
// what an open walking everything at once carries.
TEST_F(TLogTest, ATransferWalkedAheadInPiecesCarriesWhatAWholeWalkDoes) {
    // Well beyond the look ahead that the walk leaves to the open.
    constexpr u32 kPiece = 256;
    constexpr u32 kUsed = TLogBase::kWalkLook + 5 * kPiece;
    for (const LogCase& c : kLogs) {
        SCOPED_TRACE(c.name);
        TTempBoard board;
        ASSERT_TRUE(sramG.Init());
        lngMgrG.Init();
        TAssertRecorder::Clear();
        {
            auto first = c.start();
            while (first->Info().Used(0) < kUsed) c.add(*first, 10);
        }
        TFileDamage::Apply(LogFile(c.file), TFileDamage::DAMAGE_FLIPPED, 1, 1000);
        auto log = c.start();
        log->SetFileTxfrType(c.view, SLAVE_PORT_USB);
        u32 calls = 1;
        for (bool fresh = true; !log->PrepareRead(SLAVE_PORT_USB, kPiece, fresh); fresh = false) {
            // Recorded while the walk goes on, and after it.
            if (calls++ == 2) c.add(*log, 3);
        }
        c.add(*log, 2);
        EXPECT_GT(calls, 3u);
        ASSERT_TRUE(log->OpenFileForRead(SLAVE_PORT_USB));
        std::vector<u8> walked(log->GetFileSize(SLAVE_PORT_USB) * 2);
        ASSERT_TRUE(log->ReadFile(SLAVE_PORT_USB, 0, u16(walked.size()), walked.data()));
        log->CloseFile(SLAVE_PORT_USB, 0);
        const std::vector<u8> whole = ReadView(*log, SLAVE_PORT_USB, c.view);
        log->CloseFile(SLAVE_PORT_USB, 0);
        // The same records; a copy of the info record would show the
        // first close's delivery.
        ASSERT_EQ(whole.size(), walked.size());
        ASSERT_GT(whole.size(), 18u);
        u32 before = c.part == PART_INFO ? TLogBase::kInfoSize : 0;
        if (c.part == PART_NAMES) before = 4 + TLeBytes::GetU16(&whole[16]);
        ASSERT_GT(whole.size(), 14 + before);
        EXPECT_TRUE(std::equal(whole.begin() + 14 + before, whole.end(), walked.begin() + 14 + before));
        EXPECT_EQ(TLeBytes::GetU32(&whole[6]), TLeBytes::GetU32(&walked[6]));
        EXPECT_EQ(0u, TAssertRecorder::Count());
    }
}
