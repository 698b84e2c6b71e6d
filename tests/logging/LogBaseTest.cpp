// The shared ring-file design, exercised through the event log: stage moves,
// start-up repair and recovery, the kept-data limit, per-port delivery and
// the transfer views.
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Crc.h"
#include "ProcessFlags.h"
#include "TFileHeader.h"
#include "TLogTestBoard.h"

void SetTestTxfrMode(SlavePortT port, u32 mode);

namespace {

constexpr u32 kRec = TEventMgr::kRecordSize;
constexpr u32 kBlk = TLogBase::kBlockSize;
const char* const kElog = "Elog.bin";
const TSramDriver::SramBlksT kStage = TSramDriver::SRAM_BLK_EVENT_LOG_REC;
const TSramDriver::SramBlksT kInfo = TSramDriver::SRAM_BLK_EVENT_LOG_INFO;

u16 IdAt(const std::vector<u8>& b, u32 pos) { return u16((b[pos + 6] | (b[pos + 7] << 8)) & 0x7FFF); }

bool AllFF(const std::vector<u8>& b) {
    for (u8 x : b) {
        if (x != 0xFF) return false;
    }
    return true;
}

}  // namespace

TEST_F(TLogTest, StageMovesToTheFileAtThe64thEvent) {
    auto log = StartEventLog();
    ASSERT_TRUE(log->IsStarted());
    AddEvents(*log, 63);
    EXPECT_EQ(log->Info().Used(0), 0u);
    AddEvents(*log, 1);
    EXPECT_EQ(log->Info().Used(0), kBlk);
    EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EVT_SENSOR_TIMEOUT), 64);
    std::vector<u8> file = LogBytes(kElog, 0, kBlk + kRec);
    EXPECT_EQ(IdAt(file, 63 * kRec), TEventMgr::EVT_SENSOR_TIMEOUT);
    EXPECT_TRUE(AllFF(std::vector<u8>(file.begin() + kBlk, file.end())));

    // The 65th is the first record of the new stage.
    AddEvents(*log, 1, TEventMgr::EVT_DATA_SPIKE);
    EXPECT_EQ(log->Info().Used(0), kBlk);
    std::vector<u8> stage = Block(kStage);
    EXPECT_EQ(IdAt(stage, 0), TEventMgr::EVT_DATA_SPIKE);
    EXPECT_TRUE(AllFF(std::vector<u8>(stage.begin() + kRec, stage.end())));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(TLogTest, StartUpRepairsTheWriteBlock) {
    struct Case {
        const char* name;
        u32 events;        // records in the file: the write position
        u32 garbageAfter;  // garbage this far after the write position
        bool repairCut;    // power lost in the middle of an earlier repair
    };
    const Case cases[] = {
        {"garbage at the write position", 10, 0, false},
        {"garbage far into the block", 10, 3000, false},
        {"write position on a block start", 64, 5, false},
        {"repair state 1 is finished", 10, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempBoard board;
        TAssertRecorder::Clear();
        u32 end = c.events * kRec;
        u32 block = end - end % kBlk;
        std::vector<u8> head;
        {
            auto log = StartEventLog();
            AddEvents(*log, c.events);
            ASSERT_TRUE(log->StoreToFlash());
            ASSERT_EQ(log->Info().Used(0), end);
            head = LogBytes(kElog, block, end - block);
            if (c.repairCut) {
                // The head was saved in the spare block, then the write block
                // was partly erased and rewritten with garbage.
                if (!head.empty()) PutLogBytes(kElog, block + kBlk, head);
                PutLogBytes(kElog, block, std::vector<u8>(kBlk, 0x5A));
                TLogBase::InfoT info = log->Info();
                info.repairState = 1;
                PutInfo(kInfo, info, 7);
            }
        }
        PutLogBytes(kElog, end + c.garbageAfter, std::vector<u8>(100, 0x11));
        auto log = StartEventLog();
        EXPECT_EQ(LogBytes(kElog, block, end - block), head);
        EXPECT_TRUE(AllFF(LogBytes(kElog, end, block + kBlk - end)));
        EXPECT_TRUE(AllFF(LogBytes(kElog, block + kBlk, kBlk)));  // spare block
        EXPECT_EQ(log->Info().repairState, 0);
        EXPECT_EQ(log->Info().Used(0), end);
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
    }
}

TEST_F(TLogTest, FlushDropsTheOldestBlockAboveTheKeptData) {
    { auto first = StartEventLog(); }
    // Kept data full: 128 KB in the ring; ports that received different
    // amounts of it.
    TLogBase::InfoT info;
    info.Clear();
    const u32 full = TEventLog::kKeptLimit;
    info.delivered[0] = 1000;
    info.undelivered[0] = full - 1000;
    info.delivered[1] = 8192;
    info.undelivered[1] = full - 8192;
    info.undelivered[2] = full;
    PutInfo(kInfo, info, 0);
    PutLogBytes(kElog, 0, std::vector<u8>(kBlk, 0x22));
    PutLogBytes(kElog, kBlk, std::vector<u8>(16, 0x33));

    auto log = StartEventLog();
    // While a port has the log open nothing is dropped; the data is held.
    log->SetFileTxfrType(TEventLog::EVT_LOG_RECORDS, SLAVE_PORT_USB);
    ASSERT_TRUE(log->OpenFileForRead(SLAVE_PORT_USB));
    AddEvents(*log, 64);
    TLogBase::InfoT now = log->Info();
    EXPECT_EQ(now.ringStart, 0u);
    EXPECT_EQ(now.Used(0), full + kBlk);
    EXPECT_EQ(now.held[1], kBlk);
    log->CloseFile(SLAVE_PORT_USB, 1);

    // The next flush drops exactly one 4 KB block.
    AddEvents(*log, 64);
    now = log->Info();
    EXPECT_EQ(now.ringStart, kBlk);
    EXPECT_EQ(now.delivered[0], 0u);
    EXPECT_EQ(now.undelivered[0], full + kBlk);
    EXPECT_EQ(now.delivered[1], 8192u - kBlk);
    EXPECT_EQ(now.undelivered[1], full - 8192 + 2 * kBlk);
    EXPECT_EQ(now.held[1], 0u);
    EXPECT_EQ(now.delivered[2], 0u);
    EXPECT_EQ(now.undelivered[2], full + kBlk);
    EXPECT_TRUE(AllFF(LogBytes(kElog, 0, kBlk)));
    EXPECT_EQ(LogBytes(kElog, kBlk, 16), std::vector<u8>(16, 0x33));
    // The counts were rebuilt before the moved records were added.
    EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EVT_SENSOR_TIMEOUT), 128);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(TLogTest, EachPortReceivesWhatItHasNotReceivedYet) {
    auto log = StartEventLog();
    SetTestTxfrMode(SLAVE_PORT_RS485, 0);
    SetTestTxfrMode(SLAVE_PORT_USB, 0);
    const u8 records = TEventLog::EVT_LOG_RECORDS;
    AddEvents(*log, 10);

    // Port 0 takes the 10 and closes regularly: delivered to port 0 only.
    std::vector<u8> v = ReadView(*log, SLAVE_PORT_RS485, records);
    EXPECT_EQ(v.size(), 14u + 10 * kRec);
    log->CloseFile(SLAVE_PORT_RS485, 0);
    TLogBase::InfoT i = log->Info();
    EXPECT_EQ(i.delivered[0], 10 * kRec);
    EXPECT_EQ(i.undelivered[0], 0u);
    EXPECT_EQ(i.delivered[1], 0u);
    EXPECT_EQ(i.undelivered[1], 10 * kRec);

    // 5 more: port 0 sees only those; what arrives while it is open is held.
    AddEvents(*log, 5, TEventMgr::EVT_ECHO_LOSS);
    v = ReadView(*log, SLAVE_PORT_RS485, records);
    ASSERT_EQ(v.size(), 14u + 5 * kRec);
    EXPECT_EQ(IdAt(v, 14), TEventMgr::EVT_ECHO_LOSS);
    AddEvents(*log, 3, TEventMgr::EVT_DATA_SPIKE);

    // Port 1 sees all 18; a close by time-out delivers nothing.
    v = ReadView(*log, SLAVE_PORT_USB, records);
    EXPECT_EQ(v.size(), 14u + 18 * kRec);
    log->CloseFile(SLAVE_PORT_USB, 1);
    i = log->Info();
    EXPECT_EQ(i.held[0], 3 * kRec);
    EXPECT_EQ(i.delivered[1], 0u);
    EXPECT_EQ(i.undelivered[1], 18 * kRec);
    v = ReadView(*log, SLAVE_PORT_USB, records);
    EXPECT_EQ(v.size(), 14u + 18 * kRec);
    log->CloseFile(SLAVE_PORT_USB, 0);

    // Port 0 closes regularly: the held 3 become undelivered at the next move.
    log->CloseFile(SLAVE_PORT_RS485, 0);
    ASSERT_TRUE(log->StoreToFlash());
    i = log->Info();
    EXPECT_EQ(i.delivered[0], 15 * kRec);
    EXPECT_EQ(i.undelivered[0], 3 * kRec);
    EXPECT_EQ(i.held[0], 0u);
    EXPECT_EQ(i.delivered[1], 18 * kRec);
    EXPECT_EQ(i.undelivered[1], 0u);
    // In mode 1 a port gets everything again.
    SetTestTxfrMode(SLAVE_PORT_USB, 1);
    EXPECT_EQ(ReadView(*log, SLAVE_PORT_USB, records).size(), 14u + 18 * kRec);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(TLogTest, TransferViewsOfTheEventLog) {
    auto log = StartEventLog();
    AddEvents(*log, 10);
    const u32 names = 1130;
    struct Case {
        u8 type;
        u8 fileNum;
        u32 words;
    };
    const Case cases[] = {
        {TEventLog::EVT_LOG_WITH_NAMES, 3, (18 + names + 10 * kRec) / 2},
        {TEventLog::EVT_LOG_RECORDS, 27, (14 + 10 * kRec) / 2},
        {TEventLog::EVT_LOG_RAW, 26, (kBlk + TEventLog::kRingSize) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fileNum));
        std::vector<u8> v = ReadView(*log, SLAVE_PORT_RS485, c.type);
        EXPECT_EQ(v.size(), c.words * 2u);
        if (c.type == TEventLog::EVT_LOG_RAW) {
            EXPECT_EQ(std::vector<u8>(v.begin(), v.begin() + kBlk), Block(kInfo));
            EXPECT_EQ(IdAt(v, kBlk + 9 * kRec), TEventMgr::EVT_SENSOR_TIMEOUT);
        }
        // A second open on the same port is refused for the buffered views.
        if (c.type != TEventLog::EVT_LOG_RECORDS) {
            EXPECT_FALSE(log->OpenFileForRead(SLAVE_PORT_RS485));
        }
        log->CloseFile(SLAVE_PORT_RS485, 1);
        if (c.type == TEventLog::EVT_LOG_RAW) continue;
        ASSERT_TRUE(TFileHeader::IsFor(v.data(), c.fileNum));
        EXPECT_EQ(TFileHeader::BodyVer(v.data()), 1);
        EXPECT_EQ(TFileHeader::BodyLen(v.data()) + 14, v.size());
        u32 recordsAt = 14;
        if (c.type == TEventLog::EVT_LOG_WITH_NAMES) {
            EXPECT_EQ(v[14] | (v[15] << 8), 70);
            EXPECT_EQ(u32(v[16] | (v[17] << 8)), names);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&v[18])), "Assertion Failed");
            EXPECT_EQ(TFileHeader::StoredBodyCrc(v.data()), Crc(0xFFFF, &v[14], 4 + names));
            recordsAt = 18 + names;
        } else {
            EXPECT_EQ(TFileHeader::StoredBodyCrc(v.data()), 0xFFFF);
        }
        for (u32 r = 0; r < 10; ++r) EXPECT_EQ(IdAt(v, recordsAt + r * kRec), TEventMgr::EVT_SENSOR_TIMEOUT);
    }
    // Only the raw image takes a write, and only of its exact size.
    log->SetFileTxfrType(TEventLog::EVT_LOG_RAW, SLAVE_PORT_USB);
    EXPECT_TRUE(log->OpenFileForWrite(SLAVE_PORT_USB, (kBlk + TEventLog::kRingSize) / 2));
    EXPECT_FALSE(log->OpenFileForWrite(SLAVE_PORT_USB, (kBlk + TEventLog::kRingSize) / 2 - 1));
    log->SetFileTxfrType(TEventLog::EVT_LOG_RECORDS, SLAVE_PORT_USB);
    EXPECT_FALSE(log->OpenFileForWrite(SLAVE_PORT_USB, (14 + 10 * kRec) / 2));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// A restart (the program killed, or power lost) at any point of logging loses
// none of the staged events and records none of them twice.
TEST_F(TLogTest, StagedEventsSurviveARestart) {
    enum CutT { NOT_MOVED, SAVE_CUT, SAVE_CUT_AT_SLOT_WRAP, STAGE_NOT_CLEARED };
    struct Case {
        const char* name;
        CutT cut;
    };
    const Case cases[] = {
        {"killed with events staged", NOT_MOVED},
        {"cut between the two writes of a save", SAVE_CUT},
        {"cut between the two writes of a save from slot 63 to 0", SAVE_CUT_AT_SLOT_WRAP},
        {"cut after the save, before the stage was cleared", STAGE_NOT_CLEARED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempBoard board;
        TAssertRecorder::Clear();
        if (c.cut == SAVE_CUT_AT_SLOT_WRAP) {
            // Leave the current record in slot 62: start-up's own save takes
            // it to 63, so the move saves from 63 to 0.
            TLogBase::InfoT info;
            {
                auto first = StartEventLog();
                info = first->Info();
            }
            PutInfo(kInfo, info, 62);
        }
        {
            auto log = StartEventLog();
            AddEvents(*log, 30);
            std::vector<u8> infoBefore = Block(kInfo);
            std::vector<u8> stageBefore = Block(kStage);
            if (c.cut != NOT_MOVED) {
                ASSERT_TRUE(log->StoreToFlash());
                PutBlock(kStage, stageBefore);
            }
            if (c.cut == SAVE_CUT || c.cut == SAVE_CUT_AT_SLOT_WRAP) {
                // The superseding write of the save never happened.
                std::vector<u8> infoAfter = Block(kInfo);
                for (u32 s = 0; s < TLogBase::kInfoSlots; ++s) {
                    u32 at = s * TLogBase::kInfoSize;
                    if (TLogBase::InfoT::IsValid(&infoBefore[at]))
                        std::memcpy(&infoAfter[at], &infoBefore[at], TLogBase::kInfoSize);
                }
                PutBlock(kInfo, infoAfter);
            }
        }  // the program ends here without any further step
        auto log = StartEventLog();
        std::vector<u8> buf(100 * kRec);
        EXPECT_EQ(log->ReadRecords(TEventMgr::EVT_ALL, buf.data(), u32(buf.size())), 30);
        EXPECT_EQ(log->Info().Used(0), 30 * kRec);
        EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EVT_SENSOR_TIMEOUT), 30);
        EXPECT_TRUE(AllFF(Block(kStage)));
        // One valid info record remains.
        std::vector<u8> infoBlock = Block(kInfo);
        u32 valid = 0;
        for (u32 s = 0; s < TLogBase::kInfoSlots; ++s) valid += TLogBase::InfoT::IsValid(&infoBlock[s * 64]) ? 1 : 0;
        EXPECT_EQ(valid, 1u);
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
    }
}

// The log's own erase records its erase event without taking the lock it
// already holds; opens take the lock as the writers do.
TEST_F(TLogTest, EraseAndOpensUnderTheLogsLock) {
    auto log = StartEventLog();
    AddEvents(*log, 5);
    ASSERT_TRUE(log->EraseFile());
    ASSERT_TRUE(log->StoreToFlash());
    std::vector<u8> buf(10 * kRec);
    ASSERT_EQ(log->ReadRecords(TEventMgr::EVT_ALL, buf.data(), u32(buf.size())), 1);
    EXPECT_EQ(IdAt(buf, 0), TEventMgr::EVT_EVENT_LOG_ERASED);
    EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EVT_EVENT_LOG_ERASED), 1);
    EXPECT_EQ(log->GetEvtOccurance(TEventMgr::EVT_SENSOR_TIMEOUT), 0);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);

    // The same from the idle object's upkeep after a request to erase in the
    // background; until then the stage is not moved, and once it is full
    // further events are dropped.
    AddEvents(*log, 3);
    log->EraseFileInBackground();  // its publish is refused: no framework runs here
    EXPECT_TRUE(log->EraseFileInBackgroundStatus());
    TAssertRecorder::Clear();
    AddEvents(*log, 70);
    EXPECT_EQ(log->Info().Used(0), kRec);
    ASSERT_TRUE(log->CheckFile());
    EXPECT_FALSE(log->EraseFileInBackgroundStatus());
    ASSERT_TRUE(log->StoreToFlash());
    ASSERT_EQ(log->ReadRecords(TEventMgr::EVT_ALL, buf.data(), u32(buf.size())), 1);
    EXPECT_EQ(IdAt(buf, 0), TEventMgr::EVT_EVENT_LOG_ERASED);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);

    std::atomic<bool> opened(false);
    ASSERT_TRUE(log->Lock());
    std::thread reader([&] {
        log->SetFileTxfrType(TEventLog::EVT_LOG_RECORDS, SLAVE_PORT_USB);
        opened = log->OpenFileForRead(SLAVE_PORT_USB);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(opened.load());
    log->Unlock();
    reader.join();
    EXPECT_TRUE(opened.load());
}

TEST_F(TLogTest, MissingOrCorruptStateErasesTheLogAtStartUp) {
    struct Case {
        const char* name;
        int damage;  // 1 info block cleared, 2 erase pending, 3 first start
    };
    const Case cases[] = {
        {"no valid info record", 1},
        {"erase interrupted", 2},
        {"first start after a factory reset", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempBoard board;
        TAssertRecorder::Clear();
        TLogBase::InfoT info;
        {
            auto log = StartEventLog();
            AddEvents(*log, 70);
            info = log->Info();
        }
        if (c.damage == 1) PutBlock(kInfo, std::vector<u8>(kBlk, 0));
        if (c.damage == 2) {
            info.erasePending = 1;
            PutInfo(kInfo, info, 3);
        }
        isFirstTimeG = c.damage == 3 ? 1 : 0;
        auto log = StartEventLog();
        isFirstTimeG = 0;
        EXPECT_EQ(log->Info().Used(0), 0u);
        EXPECT_EQ(log->Info().erasePending, 0);
        EXPECT_TRUE(AllFF(LogBytes(kElog, 0, TEventLog::kRingSize)));
        EXPECT_EQ(std::filesystem::file_size(LogFile(kElog)), TEventLog::kRingSize);
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
    }
}

TEST_F(TLogTest, RawImageWriteFillsTheInfoBlockAndTheRing) {
    auto log = StartEventLog();
    PutLogBytes(kElog, kBlk, std::vector<u8>(kBlk, 0x77));
    log->SetFileTxfrType(TEventLog::EVT_LOG_RAW, SLAVE_PORT_USB);
    // Words 0-1 land in the info block; the chunk at ring bytes 4086-4105
    // reaches the start of block 1, which is erased before it is written.
    std::vector<u8> head = {1, 2, 3, 4};
    ASSERT_TRUE(log->WriteFile(SLAVE_PORT_USB, 0, 2, head.data()));
    std::vector<u8> chunk(20, 0x11);
    ASSERT_TRUE(log->WriteFile(SLAVE_PORT_USB, (kBlk + kBlk - 10) / 2, 10, chunk.data()));
    EXPECT_EQ(Sram(sramG.GetBlkStartAddr(kInfo), 4), head);
    EXPECT_EQ(LogBytes(kElog, kBlk - 10, 20), chunk);
    EXPECT_TRUE(AllFF(LogBytes(kElog, kBlk + 10, kBlk - 10)));
    // Past the end of the image, and for a view that takes no write: refused.
    EXPECT_FALSE(log->WriteFile(SLAVE_PORT_USB, (kBlk + TEventLog::kRingSize) / 2 - 1, 2, chunk.data()));
    log->SetFileTxfrType(TEventLog::EVT_LOG_RECORDS, SLAVE_PORT_USB);
    EXPECT_FALSE(log->WriteFile(SLAVE_PORT_USB, 0, 2, head.data()));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);

    // A ring that cannot be read under a raw image read is the log's failure.
    log->SetFileTxfrType(TEventLog::EVT_LOG_RAW, SLAVE_PORT_USB);
    ASSERT_TRUE(log->OpenFileForRead(SLAVE_PORT_USB));
    std::remove(LogFile(kElog).c_str());
    u8 out[8];
    EXPECT_FALSE(log->ReadFile(SLAVE_PORT_USB, kBlk, sizeof(out), out));
    EXPECT_TRUE(TAssertRecorder::Has("'TEventLog'"));
}
