// The space manager of the logs whose records vary in length, through a
// small log of that kind written straight to its file.
#include "Crc.h"
#include "TLogTestBoard.h"

namespace {

constexpr u32 kRing = 0x10000;
constexpr u32 kThreshold = 0x8000;
constexpr u32 kHdr = 14;
const char* const kFile = "Space.bin";
const TSramDriver::SramBlksT kInfoBlk = TSramDriver::SRAM_BLK_FILE_LOG_INFO;

std::vector<u8> Header(u16 payload, bool valid = true) {
    std::vector<u8> h(kHdr, 0);
    h[0] = h[1] = 0xAA;
    h[8] = u8(payload);
    h[9] = u8(payload >> 8);
    u16 crc = Crc(0xFFFF, h.data(), 12);
    if (!valid) crc = u16(crc ^ 1);
    h[12] = u8(crc);
    h[13] = u8(crc >> 8);
    return h;
}

class TSpaceLog : public TLogBase {
public:
    explicit TSpaceLog(TSramDriver& sram) : TLogBase(Params(), sram) {}
    int errors = 0;

    // One record of the given total size, written as a direct-write log does.
    bool Append(u32 size) {
        std::vector<u8> rec(size, 0x3C);
        std::vector<u8> h = Header(u16(size - kHdr));
        std::copy(h.begin(), h.end(), rec.begin());
        if (!Lock()) return false;
        bool ok = KeepSpaceFor(size) && WriteLog(WritePosition(), size, rec.data());
        AddToPorts(size);
        ok = SaveInfo() && ok;
        Unlock();
        return ok;
    }

protected:
    void RecordSpaceError() override { ++errors; }

private:
    static ParamsT Params() {
        ParamsT p = {};
        p.module = "'TSpaceLog'";
        p.fileName = kFile;
        p.ringSize = kRing;
        p.hasStage = false;
        p.infoBlk = kInfoBlk;
        p.refuseReopen = true;
        p.spaceHeaderSize = kHdr;
        p.spaceThreshold = kThreshold;
        static const ViewRowT views[] = {{VIEW_RECORDS, 28}, {VIEW_RAW, 29}};
        p.views = views;
        p.viewCount = 2;
        return p;
    }
};

}  // namespace

TEST_F(TLogTest, SpaceManagerReclaimsTheOldestRecords) {
    struct Case {
        const char* name;
        u32 ringStart;
        s32 fakeAt;   // a marker with a wrong header CRC, -1 none
        s32 validAt;  // the first valid header after the two dropped blocks, -1 none
        u32 newStart;
        bool erased;
    };
    const Case cases[] = {
        {"first valid header after the two oldest blocks", 0, -1, 8200, 8200, false},
        {"a false marker is passed over", 0, 8192, 8300, 8300, false},
        {"ring start inside a block; search wraps at the ring end", kRing - 4096 + 100, -1, 5000, 5000, false},
        {"no valid header in 8 KB: error and erase", 0, 8192, 8192 + 8192 + 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempBoard board;
        TAssertRecorder::Clear();
        { TSpaceLog first(sramG); first.FileStartup(); }
        PutLogBytes(kFile, 0, std::vector<u8>(kRing, 0x00));  // old data, no markers
        if (c.fakeAt >= 0) PutLogBytes(kFile, u32(c.fakeAt), Header(10, false));
        if (c.validAt >= 0) PutLogBytes(kFile, u32(c.validAt), Header(10));
        TLogBase::InfoT info;
        info.Clear();
        info.ringStart = c.ringStart;
        info.delivered[0] = 100;
        info.undelivered[0] = kThreshold - 100;
        info.delivered[1] = kThreshold;
        info.undelivered[2] = kThreshold;
        PutInfo(kInfoBlk, info, 0);
        // The write block after the data must be clean, as start-up finds it.
        u32 end = (c.ringStart + kThreshold) % kRing;
        PutLogBytes(kFile, end - end % 4096, std::vector<u8>(4096, 0xFF));
        PutLogBytes(kFile, end - end % 4096, std::vector<u8>(end % 4096, 0x00));

        TSpaceLog log(sramG);
        log.FileStartup();
        ASSERT_TRUE(log.IsStarted());
        ASSERT_TRUE(log.Append(200));
        TLogBase::InfoT now = log.Info();
        if (c.erased) {
            EXPECT_EQ(log.errors, 1);
            EXPECT_EQ(now.ringStart, 0u);
            EXPECT_EQ(now.Used(0), 200u);
            continue;
        }
        u32 freed = (c.newStart + kRing - c.ringStart) % kRing;
        EXPECT_EQ(log.errors, 0);
        EXPECT_EQ(now.ringStart, c.newStart);
        EXPECT_EQ(now.delivered[0], 0u);
        EXPECT_EQ(now.undelivered[0], kThreshold - freed + 200);
        EXPECT_EQ(now.delivered[1], kThreshold - freed);
        EXPECT_EQ(now.undelivered[1], 200u);
        EXPECT_EQ(now.undelivered[2], kThreshold - freed + 200);
        // The two oldest blocks are erased.
        u32 first = c.ringStart - c.ringStart % 4096;
        std::vector<u8> ff(4096, 0xFF);
        EXPECT_EQ(LogBytes(kFile, first, 4096), ff);
        EXPECT_EQ(LogBytes(kFile, (first + 4096) % kRing, 4096), ff);
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
    }

    // While a port has the log open nothing is reclaimed.
    TTempBoard board;
    TSpaceLog log(sramG);
    log.FileStartup();
    log.SetFileTxfrType(0, SLAVE_PORT_USB);
    ASSERT_TRUE(log.OpenFileForRead(SLAVE_PORT_USB));
    EXPECT_FALSE(log.OpenFileForRead(SLAVE_PORT_USB));  // this log refuses a second open
    for (u32 i = 0; i < 200; ++i) ASSERT_TRUE(log.Append(200));
    EXPECT_EQ(log.Info().ringStart, 0u);
    EXPECT_EQ(log.Info().held[1], 200u * 200);
    // The next open folds what the port missed into its undelivered data.
    log.CloseFile(SLAVE_PORT_USB, 1);
    ASSERT_TRUE(log.OpenFileForRead(SLAVE_PORT_USB));
    EXPECT_EQ(log.Info().undelivered[1], 200u * 200);
    EXPECT_EQ(log.Info().held[1], 0u);
}
