/*
 * These tests drive TFileSystem by handle: an open takes a file number and a port and returns a
 * nonzero handle, or 0 when it refuses, and the handle then serves reads, writes and the close.
 * Reads address bytes, while write offsets, write counts and file sizes are in 16-bit words, so
 * the helpers convert between the two. The file system and the settings objects are shared by all
 * tests, so the fixture prepares them before a test and puts them back after it. Update does the
 * periodic work of saving changed settings and closing idle files, and tests call it after they
 * change a setting or move the clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "TAssertRecorder.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TEvt.h"
#include "TLogBoardStart.h"
#include "TFileSystem.h"
#include "TGenSettings.h"
#include "TLanguageManager.h"
#include "TSampleLog.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSramDriver.h"
#include "TRegisterServer.h"
#include "TSysClock.h"
#include "TTempBoard.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

typedef std::vector<u8> Bytes;
constexpr time_t kStart = 1700000000;


class TransferFiles : public ::testing::Test {
protected:
    // The order matters: the board is started at a known time before the file system is reset and
    // run once. FreshBoardGetsEverySettingsFile looks at the disk without a call of its own, so
    // the settings files must exist by the end of this method.
    void SetUp() override {
        ASSERT_TRUE(TLogBoardStart::Start(kStart));
        TFileSystem::Reset();
        TFileSystem::Update();
        TFileSystem::InitStringTable(0);
    }
    // Open handles, the register source, the program and the clock outlive the fixture. A handle
    // left open would count against the next test's limit of eight, and a source left set would
    // still point at this test's driver.
    void TearDown() override {
        TFileSystem::ForceCloseFilesForModbusMaster();
        regServerG.SetSource(nullptr);
        TPgmFile::GetPgm()->RestoreDefaults();
        TSysClock::Release();
    }
    // Offset and count are bytes, and the last packet is cut to what is left: 426 bytes in packets
    // of 100 give four full ones and one of 26. A failed read is reported with its offset and the
    // loop goes on, leaving zeros in that part of the result. The packet size must not be 0, or
    // the loop would not advance.
    static Bytes ReadOut(u8 h, u32 bytes, u16 packet) {
        Bytes out(bytes);
        for (u32 at = 0; at < bytes; at += packet) {
            const u16 n = static_cast<u16>(std::min<u32>(packet, bytes - at));
            EXPECT_TRUE(TFileSystem::ReadFromFile(h, at, n, &out[at])) << at;
        }
        return out;
    }
    // Every packet's answer but the last must be true; returns the last.
    static bool WriteIn(u8 h, Bytes data, u32 words, u16 packet) {
        // The data is a copy, so it can be fitted to exactly two bytes per word, with zeros added
        // or the excess cut, without touching the caller's bytes.
        data.resize(words * 2);
        // Offset and count are words here, hence the doubled index into the buffer. 213 words in
        // packets of 60 go out as 60, 60, 60 and 33.
        for (u32 w = 0; w < words; w += packet) {
            const u16 n = static_cast<u16>(std::min<u32>(packet, words - w));
            const bool ok = TFileSystem::WriteToFile(h, w, n, &data[w * 2]);
            // A refusal ends the transfer early, so a false result does not tell whether the last
            // packet or an earlier one was refused.
            if (w + n == words || !ok) return ok;
        }
        // Reached only when there are no words to send.
        return false;
    }
    bool IsOpen(u8 h) { return TFileSystem::FindFileInterface(h) != TFileSystem::kNoEntry; }

    TTempBoard m_board;
};

// The word count is the byte count halved and rounded up: 425 bytes take 213 words, which go over
// the port as 426 bytes.
struct SettingsFile {
    FileNumT file;
    u32 words;
    u32 bytes;  // the content; a pad byte follows an odd size
};
const SettingsFile kSettings[] = {{FILE_PGM, 1543, 3086}, {FILE_MFG_SETTINGS, 26, 52}, {FILE_GEN_SETTINGS, 213, 425}};

// The sizes are those on disk and differ from the transfer sizes for the program: 3072 bytes here
// against 3086 in kSettings. The general settings are kept in two copies of equal size.
TEST_F(TransferFiles, FreshBoardGetsEverySettingsFile) {
    struct {
        const char* path;
        size_t size;
    } files[] = {{"/media/zpk/log/PgmSettings.bin", 3072},
                 {"/media/zpk/log/GenSettingsPri.bin", 425},
                 {"/media/zpk/log/GenSettingsSec.bin", 425},
                 {"/media/zpk/log/MfgSettingsPri.bin", 52}};
    for (const auto& f : files) EXPECT_EQ(f.size, m_board.ReadFile(f.path).size()) << f.path;
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// Reading in 100-byte packets and writing back in packets of 60 words, which is 120 bytes, puts
// the packet borders in different places, so the result must not depend on how a file is divided.
TEST_F(TransferFiles, SettingsFilesGoOutAndComeBackInPackets) {
    for (const auto& s : kSettings) {
        const u8 r = TFileSystem::OpenReadFile(s.file, SLAVE_PORT_USB);
        ASSERT_NE(0, r) << s.file;
        EXPECT_EQ(s.words, TFileSystem::GetFileSize(r)) << s.file;
        const Bytes out = ReadOut(r, s.words * 2, 100);
        // The reader has to be closed first, because an open reader keeps a writer of the same
        // file out.
        TFileSystem::CloseFile(r, SLAVE_PORT_USB, 0);
        EXPECT_EQ(s.file, out[0]) << s.file;
        EXPECT_EQ(134, out[3]) << s.file;
        // Only the general settings have an odd size: their content ends at index 424 and index
        // 425 is the pad byte.
        if (s.bytes % 2 != 0) {
            EXPECT_EQ(0, out.back()) << s.file;
        }

        const u8 w = TFileSystem::OpenWriteFile(s.file, SLAVE_PORT_USB, s.words);
        ASSERT_NE(0, w) << s.file;
        EXPECT_TRUE(WriteIn(w, out, s.words, 60)) << s.file;
        TFileSystem::CloseFile(w, SLAVE_PORT_USB, 0);
    }
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// A wrong size is refused when the file is opened, one word too few or too many being enough.
// Spoiled content can only show while the packets arrive, so there the open succeeds and the write
// fails.
TEST_F(TransferFiles, WritesOfAWrongSizeHeaderOrCrcAreRefused) {
    for (const auto& s : kSettings) {
        EXPECT_EQ(0, TFileSystem::OpenWriteFile(s.file, SLAVE_PORT_RS485, s.words - 1)) << s.file;
        EXPECT_EQ(0, TFileSystem::OpenWriteFile(s.file, SLAVE_PORT_RS485, s.words + 1)) << s.file;
        const u8 r = TFileSystem::OpenReadFile(s.file, SLAVE_PORT_RS485);
        const Bytes good = ReadOut(r, s.words * 2, 200);
        TFileSystem::CloseFile(r, SLAVE_PORT_RS485, 0);
        // One case spoils a byte near the start and the other a byte ten from the end of the
        // content, not of the padded transfer: index 415 of the general settings.
        struct Case {
            const char* name;
            u32 at;  // the byte spoiled
        } cases[] = {{"header", 12}, {"body", s.bytes - 10}};
        for (const auto& c : cases) {
            Bytes bad = good;
            // Flipping a single bit keeps the length right, so only the content can cause the
            // refusal.
            bad[c.at] ^= 0x40;
            const u8 w = TFileSystem::OpenWriteFile(s.file, SLAVE_PORT_RS485, s.words);
            ASSERT_NE(0, w) << s.file;
            EXPECT_FALSE(WriteIn(w, bad, s.words, 20)) << s.file << " " << c.name;
            // The failed write still holds its handle, which would make the next case's open fail.
            TFileSystem::CloseFile(w, SLAVE_PORT_RS485, 0);
        }
    }
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(TransferFiles, AtMostEightFilesAreOpen) {
    std::vector<u8> handles;
    for (int i = 0; i < 8; ++i) {
        // The handles are spread over three ports in turn, which shows that the limit counts the
        // whole system and not one port.
        handles.push_back(TFileSystem::OpenReadFile(FILE_GEN_SETTINGS, static_cast<SlavePortT>(i % 3)));
        ASSERT_NE(0, handles.back());
    }
    EXPECT_EQ(0, TFileSystem::OpenReadFile(FILE_PGM, SLAVE_PORT_RS485));
    // This file is not open and 26 words is its right size, so the full table is the only reason
    // left for the refusal.
    EXPECT_EQ(0, TFileSystem::OpenWriteFile(FILE_MFG_SETTINGS, SLAVE_PORT_RS485, 26));
    // Index 3 was opened on port 3 % 3 = 0, so the close names the port that owns the handle. The
    // freed place can be used at once.
    TFileSystem::CloseFile(handles[3], SLAVE_PORT_RS485, 0);
    EXPECT_FALSE(IsOpen(handles[3]));
    EXPECT_NE(0, TFileSystem::OpenReadFile(FILE_PGM, SLAVE_PORT_RS485));
}

TEST_F(TransferFiles, AWriterExcludesEveryOtherOpenOfItsFile) {
    const u8 w = TFileSystem::OpenWriteFile(FILE_MFG_SETTINGS, SLAVE_PORT_RS485, 26);
    ASSERT_NE(0, w);
    EXPECT_EQ(0, TFileSystem::OpenReadFile(FILE_MFG_SETTINGS, SLAVE_PORT_USB));
    EXPECT_EQ(0, TFileSystem::OpenWriteFile(FILE_MFG_SETTINGS, SLAVE_PORT_USB, 26));
    // The lock is per file: another file still opens while the writer is active. This handle stays
    // open on purpose for the erase check at the end.
    const u8 other = TFileSystem::OpenReadFile(FILE_GEN_SETTINGS, SLAVE_PORT_USB);
    EXPECT_NE(0, other);
    // Closing a writer that has sent nothing is enough to let readers in again.
    TFileSystem::CloseFile(w, SLAVE_PORT_RS485, 0);
    // Readers share a file across ports; a reader keeps writers out.
    const u8 r1 = TFileSystem::OpenReadFile(FILE_MFG_SETTINGS, SLAVE_PORT_USB);
    const u8 r2 = TFileSystem::OpenReadFile(FILE_MFG_SETTINGS, SLAVE_PORT_RS485);
    EXPECT_NE(0, r1);
    EXPECT_NE(0, r2);
    EXPECT_EQ(0, TFileSystem::OpenWriteFile(FILE_MFG_SETTINGS, SLAVE_PORT_THIRD, 26));
    u8 word[2] = {24, 0};
    EXPECT_FALSE(TFileSystem::WriteToFile(r1, 0, 1, word));  // opened for read
    EXPECT_FALSE(TFileSystem::EraseFile(FILE_GEN_SETTINGS));  // held open
}

TEST_F(TransferFiles, EraseReachesTheErasableObjectsByNumber) {
    TFileSystem::Update();  // the first start's settings are on disk
    ASSERT_FALSE(m_board.ReadFile(TGenSettings::kPrimaryFile).empty());
    // The three event log numbers are erased one after another, and the later two still answer
    // true. The manufacturing settings exist but refuse, and their file is checked afterwards; 0
    // and 99 must also answer false.
    const struct {
        u32 file;
        bool erased;
    } cases[] = {
        {FILE_EVENT_LOG, true},  {FILE_EVENT_LOG_RAW, true}, {FILE_EVENT_LOG_RECORDS, true},
        {FILE_PGM, true},        {FILE_GEN_SETTINGS, true},  {FILE_MFG_SETTINGS, false},
        {FILE_APP_CODE, false},  {FILE_SENSOR_PORT_1, false}, {FILE_SCREENSHOT, false},
        {0, false},              {99, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.erased, TFileSystem::EraseFile(static_cast<u16>(c.file))) << c.file;
    EXPECT_TRUE(m_board.ReadFile(TGenSettings::kPrimaryFile).empty());
    EXPECT_FALSE(m_board.ReadFile(TMfgSettings::m_fileName).empty());
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(TransferFiles, UnknownNumbersAndHandlesChangeNothing) {
    for (u32 n : {0u, 1u, 5u, 21u, 22u, 38u, 42u, 200u}) {
        EXPECT_EQ(0, TFileSystem::OpenReadFile(static_cast<FileNumT>(n), SLAVE_PORT_RS485)) << n;
        EXPECT_EQ(0, TFileSystem::OpenWriteFile(static_cast<FileNumT>(n), SLAVE_PORT_RS485, 10)) << n;
    }
    EXPECT_EQ(0, TFileSystem::OpenWriteFile(FILE_EVENT_LOG_RAW, SLAVE_PORT_RS485, 0));
    // No sensor driver on any port.
    EXPECT_EQ(0, TFileSystem::OpenReadFile(FILE_SENSOR_PORT_1, SLAVE_PORT_RS485));
    u8 b[4];
    // 0 is the answer of a refused open, so it must not be found as a handle.
    EXPECT_EQ(TFileSystem::kNoEntry, TFileSystem::FindFileInterface(0));
    EXPECT_EQ(0u, TFileSystem::GetFileSize(77));
    EXPECT_FALSE(TFileSystem::ReadFromFile(77, 0, 4, b));
    EXPECT_FALSE(TFileSystem::WriteToFile(77, 0, 2, b));
    // Closing an unknown handle has no result to check; the open that follows shows that the table
    // still works.
    TFileSystem::CloseFile(77, SLAVE_PORT_RS485, 0);
    EXPECT_NE(0, TFileSystem::OpenReadFile(FILE_PGM, SLAVE_PORT_RS485));
    // The firmware file has no read path: a handle of size 0 whose reads fail.
    const u8 fw = TFileSystem::OpenReadFile(FILE_APP_CODE, SLAVE_PORT_USB);
    EXPECT_NE(0, fw);
    EXPECT_EQ(0u, TFileSystem::GetFileSize(fw));
    EXPECT_FALSE(TFileSystem::ReadFromFile(fw, 0, 4, b));
    TFileSystem::CloseFile(fw, SLAVE_PORT_USB, 0);
    EXPECT_FALSE(IsOpen(fw));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// A closed handle's number is not given out again at once: the next open gets the following one.
// After 255 comes 1, since 0 stands for a refusal.
TEST_F(TransferFiles, HandlesRunOneTo255AndStartAgainAtOne) {
    u8 prev = TFileSystem::OpenReadFile(FILE_PGM, SLAVE_PORT_RS485);
    TFileSystem::CloseFile(prev, SLAVE_PORT_RS485, 0);
    bool wrapped = false;
    // 300 opens are more than the 255 numbers, so the restart is met wherever the counter stood at
    // first.
    for (int i = 0; i < 300; ++i) {
        const u8 h = TFileSystem::OpenReadFile(FILE_PGM, SLAVE_PORT_RS485);
        ASSERT_EQ(prev == 255 ? 1 : prev + 1, h);
        wrapped = wrapped || h == 1;
        TFileSystem::CloseFile(h, SLAVE_PORT_RS485, 0);
        prev = h;
    }
    EXPECT_TRUE(wrapped);
}

// The three files are opened at second 0, and each look at the handles follows an Update. At 179 s
// the files are still open, and at 180 s those left untouched are closed, the writer included.
TEST_F(TransferFiles, IdleFilesCloseAfter180Seconds) {
    const u8 read = TFileSystem::OpenReadFile(FILE_GEN_SETTINGS, SLAVE_PORT_RS485);
    const u8 idle = TFileSystem::OpenReadFile(FILE_PGM, SLAVE_PORT_USB);
    const u8 write = TFileSystem::OpenWriteFile(FILE_MFG_SETTINGS, SLAVE_PORT_THIRD, 26);
    ASSERT_NE(0, write);
    TSysClock::Advance(179);
    TFileSystem::Update();
    EXPECT_TRUE(IsOpen(read));
    EXPECT_TRUE(IsOpen(idle));
    u8 b[2];
    ASSERT_TRUE(TFileSystem::ReadFromFile(read, 0, 2, b));  // a read restarts the 180 s
    TSysClock::Advance(1);
    TFileSystem::Update();
    EXPECT_FALSE(IsOpen(idle));
    EXPECT_FALSE(IsOpen(write));
    EXPECT_TRUE(IsOpen(read));
    // 180 s after the read at 179 s.
    TSysClock::Advance(178);
    TFileSystem::Update();
    EXPECT_TRUE(IsOpen(read));
    TSysClock::Advance(1);
    TFileSystem::Update();
    EXPECT_FALSE(IsOpen(read));

    // A clock set backwards closes whatever is open.
    const u8 again = TFileSystem::OpenReadFile(FILE_GEN_SETTINGS, SLAVE_PORT_RS485);
    // The clock had reached 359 s after the start, so this puts it 459 s before the open.
    TSysClock::Freeze(kStart - 100);
    TFileSystem::Update();
    EXPECT_FALSE(IsOpen(again));
}

// An inbound program is tracked in pFileG per port as well as by its handle. The idle close has to
// end both, and the second open shows that the port can receive a program again.
TEST_F(TransferFiles, IdleCloseEndsAnInboundProgram) {
    const u8 w = TFileSystem::OpenWriteFile(FILE_PGM, SLAVE_PORT_USB, 1543);
    ASSERT_NE(0, w);
    EXPECT_TRUE(pFileG.HasInbound(SLAVE_PORT_USB));
    TSysClock::Advance(180);
    TFileSystem::Update();
    EXPECT_FALSE(pFileG.HasInbound(SLAVE_PORT_USB));
    EXPECT_NE(0, TFileSystem::OpenWriteFile(FILE_PGM, SLAVE_PORT_USB, 1543));
}

TEST_F(TransferFiles, UpkeepWritesChangedSettings) {
    // One Update must bring the new value to byte 51 of both copies and clear the dirty mark.
    ASSERT_TRUE(genSettingsG.PutLanguageID(3));
    TFileSystem::Update();
    EXPECT_EQ(3, m_board.ReadFile("/media/zpk/log/GenSettingsPri.bin")[51]);
    EXPECT_EQ(3, m_board.ReadFile("/media/zpk/log/GenSettingsSec.bin")[51]);
    EXPECT_FALSE(genSettingsG.IsDirty());
}

// A sensor driver's file: read only, its size in words.
class TFakeDriver : public TFileInterface {
public:
    bool ReadFile(SlavePortT port, u32 byteOffset, u16 byteCount, u8* dst) override {
        lastPort = port;
        // The buffer is filled with the low byte of the offset, so a reader can tell which offset
        // reached the driver: 7 gives sevens, 256 would give zeros.
        std::memset(dst, static_cast<int>(byteOffset), byteCount);
        return true;
    }
    u32 GetFileSize(SlavePortT) override { return 1069; }
    // Starts at a port the test does not use, so finding the USB port here proves that the call
    // passed it on.
    SlavePortT lastPort = SLAVE_PORT_THIRD;
};
TFakeDriver fakeDriver;
// Just the second sensor port has a driver; the other register sources are inherited unchanged.
struct TOnlyPort2 : TLiveRegisterSource {
    TFileInterface* SensorDriver(SensorPortT p) override { return p == SENSOR_PORT_2 ? &fakeDriver : nullptr; }
} onlyPort2;

TEST_F(TransferFiles, SensorFilesReachTheDriverOfTheirPort) {
    regServerG.SetSource(&onlyPort2);
    EXPECT_EQ(0, TFileSystem::OpenReadFile(FILE_SENSOR_PORT_1, SLAVE_PORT_USB));
    const u8 h = TFileSystem::OpenReadFile(FILE_SENSOR_PORT_2, SLAVE_PORT_USB);
    ASSERT_NE(0, h);
    EXPECT_EQ(1069u, TFileSystem::GetFileSize(h));
    u8 b[3];
    EXPECT_TRUE(TFileSystem::ReadFromFile(h, 7, 3, b));
    EXPECT_EQ(7, b[2]);
    EXPECT_EQ(SLAVE_PORT_USB, fakeDriver.lastPort);
    // The size matches the driver's, so the refusal comes from the file being read only.
    EXPECT_EQ(0, TFileSystem::OpenWriteFile(FILE_SENSOR_PORT_2, SLAVE_PORT_RS485, 1069));
}

// Both handles are open at the same time on different ports. The first byte of each header names
// the file number that was opened, so one view must not take the place of the other.
TEST_F(TransferFiles, TwoPortsReadTwoViewsOfTheEventLog) {
    const u8 a = TFileSystem::OpenReadFile(FILE_EVENT_LOG, SLAVE_PORT_RS485);
    const u8 b = TFileSystem::OpenReadFile(FILE_EVENT_LOG_RECORDS, SLAVE_PORT_USB);
    ASSERT_NE(0, a);
    ASSERT_NE(0, b);
    u8 ha[14], hb[14];
    ASSERT_TRUE(TFileSystem::ReadFromFile(a, 0, 14, ha));
    ASSERT_TRUE(TFileSystem::ReadFromFile(b, 0, 14, hb));
    EXPECT_EQ(FILE_EVENT_LOG, ha[0]);
    EXPECT_EQ(FILE_EVENT_LOG_RECORDS, hb[0]);
}

}  // namespace

TEST_F(TransferFiles, AnOddSampleLogViewEndsWithAZeroPadByte) {
    // The language and string table 1 are set up before the open, because the view carries the
    // result strings between its header and its record.
    lngMgrG.Init();
    TFileSystem::InitStringTable(1);
    sLogG.LogSample(1, 7, 1);
    const u8 h = TFileSystem::OpenReadFile(FILE_SAMPLE_LOG, SLAVE_PORT_USB);
    ASSERT_NE(0, h);
    // 18-byte header, "Fail\0Success\0", one 16-byte record: 47 bytes.
    const u32 words = TFileSystem::GetFileSize(h);
    ASSERT_EQ(24u, words);
    // Packets of 2 bytes make the last one start at 46, so it holds the final content byte and the
    // pad byte together. The record begins at 18 + 13 = 31.
    const Bytes out = ReadOut(h, words * 2, 2);
    EXPECT_EQ(FILE_SAMPLE_LOG, out[0]);
    EXPECT_EQ(0xAA, out[31]);
    EXPECT_EQ(7, out[37]);
    EXPECT_EQ(0, out[47]);
    u8 more[2];
    // Offset 48 is just past the pad byte, so a read there must fail rather than return more
    // padding.
    EXPECT_FALSE(TFileSystem::ReadFromFile(h, words * 2, 2, more));
    TFileSystem::CloseFile(h, SLAVE_PORT_USB, 0);
    EXPECT_EQ(0u, TAssertRecorder::Count());
}
