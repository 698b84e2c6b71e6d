// Ports holding the data log (file 2) and the raw-data log (file 28) open
// while records pass the ring: the logs close those transfers themselves,
// record their error once and go on keeping every record.
#include <cstring>
#include <fstream>

#include "Crc.h"
#include "TDataLog.h"
#include "TFileLog.h"
#include "TFileSystem.h"
#include "TLeBytes.h"
#include "TLogDecoder.h"
#include "TLogTestBoard.h"
#include "TTimeDate.h"

namespace {

// Fills both ring files almost to the end with well-formed records, opens a transfer on each, then
// writes more than the remaining space through the live logs. The fill functions build the on-disk
// layout by hand and return the byte count that goes into the info records, which the second file
// system reset loads. After the overflow the test compares error counts, tries the old handles and
// reads the new records back.
void PutCrc(u8* at, const u8* data, u32 n) { TLeBytes::PutU16(at, Crc(0xFFFF, data, n)); }

// Full stretches of channel 0 from position 0, nearly filling the ring.
u32 FillDataLog(const std::string& path) {
    // A stretch is 12 bytes of header and 680 samples of 6 bytes: 12 + 4080 = 4092.
    std::vector<u8> st(4092);
    TLeBytes::PutU16(&st[0], 0xAAAA);
    TLeBytes::PutU32(&st[2], 1000 * 60);
    TLeBytes::PutU16(&st[6], 4080);
    for (u32 s = 0; s < 680; ++s) {
        TLeBytes::PutU16(&st[12 + 6 * s], 0x4000);
        TLeBytes::PutF32(&st[14 + 6 * s], 1.0f);
    }
    PutCrc(&st[8], &st[12], 4080);
    // The header CRC covers the body CRC at bytes 8-9, so it has to be computed last.
    PutCrc(&st[10], &st[0], 10);
    const u32 n = (TDataLog::kRingSize - 3000) / 4092;
    // Opening with in and out keeps the existing contents and length; out alone would truncate the
    // ring file. The file must already exist.
    std::ofstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    for (u32 i = 0; i < n; ++i) f.write(reinterpret_cast<const char*>(st.data()), std::streamsize(st.size()));
    return n * 4092;
}

u32 FillFileLog(const std::string& path) {
    std::vector<u8> rec(66, 0x5A);
    TLeBytes::PutU16(&rec[0], 0xAAAA);
    rec[6] = TFileLog::REC_VUKO;
    rec[7] = 1;
    TLeBytes::PutU16(&rec[8], 52);
    PutCrc(&rec[10], &rec[14], 52);
    // Covers the payload CRC at bytes 10-11 as well, so the order of these two calls matters.
    PutCrc(&rec[12], &rec[0], 12);
    const u32 n = (TFileLog::kRingSize - 3000) / 66;
    std::ofstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    for (u32 i = 0; i < n; ++i) f.write(reinterpret_cast<const char*>(rec.data()), 66);
    return n * 66;
}

}  // namespace

TEST_F(TLogTest, TransfersHeldOpenWhileTheRingOverflowsAreClosedAndTheLogsGoOn) {
    TFileSystem::Reset();
    TLogBase::InfoT info;
    info.Clear();
    // Each pass writes the same bytes again; only the returned length is needed per port. All
    // ports start with everything delivered.
    for (u32 p = 0; p < TLogBase::kPorts; ++p) info.delivered[p] = FillDataLog(LogFile("Dlog.bin"));
    PutInfo(TSramDriver::SRAM_BLK_DATA_LOG_INFO, info, 5);
    for (u32 p = 0; p < TLogBase::kPorts; ++p) info.delivered[p] = FillFileLog(LogFile("Flog.bin"));
    PutInfo(TSramDriver::SRAM_BLK_FILE_LOG_INFO, info, 5);
    TFileSystem::Reset();
    ASSERT_GT(dataLogG.Info().Used(0), TDataLog::kSpaceThreshold);

    const u8 h2 = TFileSystem::OpenReadFile(FILE_DATA_LOG, SLAVE_PORT_RS485);
    const u8 h28 = TFileSystem::OpenReadFile(FILE_RAW_LOG, SLAVE_PORT_USB);
    ASSERT_NE(h2, 0);
    ASSERT_NE(h28, 0);
    u8 word[2];
    // A read that works now shows that the later failure on this handle comes from the forced
    // close.
    ASSERT_TRUE(TFileSystem::ReadFromFile(h2, 0, 2, word));
    // Staged events are moved before both readings of the counts, so that the two can be compared.
    eLogG.StoreToFlash();
    const u16 dataErrors = eLogG.GetEvtOccurance(TEventMgr::EVT_DATA_LOG_ERROR);
    const u16 rawErrors = eLogG.GetEvtOccurance(TEventMgr::EVT_FILE_LOG_ERROR);

    // At 6 bytes a sample this is 24516 bytes, while the fill left at most 3000 + 4091 free.
    const u32 samples = 681 * 6;
    for (u32 i = 0; i < samples; ++i) {
        ASSERT_TRUE(dataLogG.Write(TTimeDate::GetSecondsSince2K(), 9, f32(i)));
    }
    // 300 records of 66 bytes are 19800 bytes, against at most 3065 left free.
    const u32 records = 300;
    std::vector<u8> payload(52);
    for (u32 i = 0; i < records; ++i) {
        TLeBytes::PutU32(payload.data(), i);
        ASSERT_NE(fLogG.Write(TFileLog::REC_VUKO, DATA_SRC_PORT2, payload.data(), 52, nullptr, 0), TFileLog::kNoRecord);
    }

    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    eLogG.StoreToFlash();
    EXPECT_EQ(eLogG.GetEvtOccurance(TEventMgr::EVT_DATA_LOG_ERROR), dataErrors + 1);
    EXPECT_EQ(eLogG.GetEvtOccurance(TEventMgr::EVT_FILE_LOG_ERROR), rawErrors + 1);
    // The masters' transfers were closed, delivering nothing: reads fail.
    EXPECT_FALSE(TFileSystem::ReadFromFile(h2, 0, 2, word));
    EXPECT_FALSE(TFileSystem::ReadFromFile(h28, 0, 2, word));
    EXPECT_EQ(dataLogG.Info().held[0], 0u);
    EXPECT_EQ(dataLogG.Info().delivered[0], dataLogG.Info().delivered[1]);
    // Closing a handle whose transfer is already gone, even as a regular close, must not count
    // anything as delivered: port 0 stays equal to port 1, which never opened this log.
    TFileSystem::CloseFile(h2, SLAVE_PORT_RS485, 0);
    TFileSystem::CloseFile(h28, SLAVE_PORT_USB, 0);
    EXPECT_EQ(dataLogG.Info().delivered[0], dataLogG.Info().delivered[1]);

    // Every record written since the open is kept.
    dataLogG.StoreToFlash();
    std::vector<u8> pairs(8 * samples);
    // Channel 9 has none of the filler, so an exact count means no sample was lost or doubled.
    ASSERT_EQ(dataLogG.ReadRecords(9, pairs.data(), u32(pairs.size())), samples);
    for (u32 i = 0; i < samples; ++i) ASSERT_EQ(TLeBytes::GetF32(&pairs[8 * i]), f32(i));
    TLogDecoder dec(m_board.Root());
    auto raw = dec.FileLog(sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_FILE_LOG_INFO));
    EXPECT_TRUE(dec.Sound());
    ASSERT_GE(raw.size(), records);
    // Filler that is still in the ring comes first, so the new records are the last 300 decoded.
    for (u32 i = 0; i < records; ++i) {
        const auto& r = raw[raw.size() - records + i];
        EXPECT_EQ(r.source, DATA_SRC_PORT2);
        EXPECT_EQ(TLeBytes::GetU32(r.payload.data()), i);
    }
    // A new transfer opens and reads.
    const u8 again = TFileSystem::OpenReadFile(FILE_RAW_LOG, SLAVE_PORT_USB);
    EXPECT_TRUE(TFileSystem::ReadFromFile(again, 0, 2, word));
    TFileSystem::CloseFile(again, SLAVE_PORT_USB, 0);
}
