// The sensor raw-data log: typed records written straight to the ring,
// read back by position.
#include <memory>

#include "TFileLog.h"
#include "TLeBytes.h"
#include "TLogTestBoard.h"

namespace {

// Stores typed records through WriteType and reads them back with ReadRecord or through a port's
// transfer view. The position that a write returns is what finds the record again, while the info
// counters tell what is kept, held or delivered. A test that needs another starting state places
// an info record in SRAM and then replaces the log object, because start-up is what takes the
// record in.
class FileLogTest : public TLogTest {
protected:
    void SetUp() override {
        TLogTest::SetUp();
        eLogG.FileStartup();
        m_log.reset(new TFileLog(sramG));
        m_log->FileStartup();
        ASSERT_TRUE(m_log->IsStarted());
    }
    // The type fixes the payload size. Above 2052 bytes the last 2052 go as a second piece filled
    // with fill + 1, so the seam can be checked: the 2104 bytes of REC_PIREL split into 52 and
    // 2052.
    u32 WriteType(TFileLog::FileLogRecTypeT type, u8 fill) {
        const u32 size = TFileLog::RecordSize(type) - TFileLog::kHeaderSize;
        std::vector<u8> p1(size > 2052 ? size - 2052 : size, fill);
        std::vector<u8> p2(size > 2052 ? 2052 : 0, u8(fill + 1));
        return m_log->Write(type, DATA_SRC_PORT2, p1.data(), u16(p1.size()), p2.data(), u16(p2.size()));
    }
    std::unique_ptr<TFileLog> m_log;
};

}  // namespace

TEST_F(FileLogTest, ARecordWrapsAtTheRingEndAndReadsBackWhole) {
    // Leave the write position 10 bytes before the ring end.
    TLogBase::InfoT info;
    info.Clear();
    info.ringStart = TFileLog::kRingSize - 4096;
    // The data starts 4096 bytes before the ring end and is 4086 long, so the 14-byte header is
    // split 10 and 4 by the wrap.
    for (u32 p = 0; p < TLogBase::kPorts; ++p) info.delivered[p] = 4096 - 10;
    PutInfo(TSramDriver::SRAM_BLK_FILE_LOG_INFO, info, 3);
    m_log.reset(new TFileLog(sramG));
    m_log->FileStartup();
    const u32 pos = WriteType(TFileLog::REC_PIREL, 0x11);
    EXPECT_EQ(pos, TFileLog::kRingSize - 10);
    std::vector<u8> rec(2118);
    ASSERT_TRUE(m_log->ReadRecord(TFileLog::REC_PIREL, pos, 0, u16(rec.size()), rec.data()));
    EXPECT_EQ(rec[0], 0xAA);
    EXPECT_EQ(rec[6], TFileLog::REC_PIREL);
    EXPECT_EQ(rec[7], DATA_SRC_PORT2);
    EXPECT_EQ(TLeBytes::GetU16(&rec[8]), 2104u);
    EXPECT_EQ(rec[14], 0x11);
    EXPECT_EQ(rec[14 + 52], 0x12);
    EXPECT_EQ(rec.back(), 0x12);
    EXPECT_EQ(LogBytes("Flog.bin", 4, 1)[0], rec[14]);  // the header's last 4 bytes sit at 0-3
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(FileLogTest, ReadRecordIsBoundedByTheTypeAndTheKeptData) {
    const u32 pos = WriteType(TFileLog::REC_ULVEX, 0x22);
    std::vector<u8> buf(64);
    // The record is 14 + 134 = 148 bytes: 100 + 48 ends exactly at its end, 49 would run one byte
    // over.
    EXPECT_TRUE(m_log->ReadRecord(TFileLog::REC_ULVEX, pos, 100, 48, buf.data()));
    EXPECT_EQ(buf[0], 0x22);
    EXPECT_FALSE(m_log->ReadRecord(TFileLog::REC_ULVEX, pos, 100, 49, buf.data()));
    // Another type's header at that position, or a position past the data.
    EXPECT_FALSE(m_log->ReadRecord(TFileLog::REC_PH, pos, 0, 14, buf.data()));
    EXPECT_FALSE(m_log->ReadRecord(TFileLog::REC_ULVEX, pos + 148, 0, 14, buf.data()));
    // Wrong sizes and types are broken invariants, with nothing written.
    std::vector<u8> p(200, 0);
    EXPECT_EQ(m_log->Write(TFileLog::REC_ULVEX, DATA_SRC_PORT1, p.data(), 133, nullptr, 0), TFileLog::kNoRecord);
    EXPECT_EQ(m_log->Write(TFileLog::FileLogRecTypeT(6), DATA_SRC_PORT1, p.data(), 134, nullptr, 0),
              TFileLog::kNoRecord);
    EXPECT_EQ(TAssertRecorder::Count(), 2u);
    EXPECT_EQ(m_log->Info().Used(0), 148u);
}

TEST_F(FileLogTest, RecordsAreHeldWhileAPortHasTheLogOpen) {
    WriteType(TFileLog::REC_VUKO, 1);
    m_log->SetFileTxfrType(TFileLog::FILE_LOG_RECORDS, SLAVE_PORT_RS485);
    ASSERT_TRUE(m_log->OpenFileForRead(SLAVE_PORT_RS485));
    const u32 size = m_log->GetFileSize(SLAVE_PORT_RS485);
    EXPECT_EQ(size, (14u + 66u) / 2);
    WriteType(TFileLog::REC_VUKO, 2);
    EXPECT_EQ(m_log->GetFileSize(SLAVE_PORT_RS485), size);
    EXPECT_EQ(m_log->Info().held[0], 66u);
    // A regular close delivers the 66 bytes present at the open, not the record held since.
    m_log->CloseFile(SLAVE_PORT_RS485, 0);
    EXPECT_EQ(m_log->Info().delivered[0], 66u);
    // The view has both records, the delivered one included: 14 + 2 * 66 bytes.
    std::vector<u8> view = ReadView(*m_log, SLAVE_PORT_RS485, TFileLog::FILE_LOG_RECORDS);
    EXPECT_EQ(view.size(), 14u + 132u);
}
