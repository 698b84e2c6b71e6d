/*
 * Exercises the SPI and I2C bus drivers and the memory drivers built on them against chip models
 * in a temporary board directory. The bus tests look at failures and locking. The memory tests
 * check what the driver stores, how many bus messages it uses and which requests it refuses. They
 * often read the model directly with Peek(), so a driver error cannot hide behind its own read
 * path.
 */
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "ProcessFlags.h"
#include "TChipModels.h"
#include "TDriverTestBoard.h"
#include "TFlowTotNvRam.h"
#include "TI2CDriver.h"
#include "TI2cBusModel.h"
#include "TNvDriver.h"
#include "TQuadDacModel.h"
#include "TSpiDriver.h"
#include "TSramDriver.h"
#include "TSramModel.h"

namespace {

class BusTest : public TDriverTest {
protected:
    // The mode is a plain number so that a test can pass one the driver must refuse.
    bool SendTo(TSpiDriver::SpiChipSelectT cs, u32 mode) {
        u8 tx[3] = {0x20, 0x00, 0x0F};
        // Zeroing matters: a null receive buffer tells the SPI interface to discard the incoming
        // bytes, and the other fields stay at their defaults.
        spi_ioc_transfer t{};
        t.tx_buf = reinterpret_cast<uintptr_t>(tx);
        t.len = 3;
        return spiG[1].TxfrData(cs, static_cast<TSpiDriver::SpiClkFormatT>(mode), &t, 1);
    }
};

TEST_F(BusTest, SpiTransferConfiguresTheDeviceOrFails) {
    TQuadDacModel& dac = TChipModels::QuadDac();
    ASSERT_TRUE(SendTo(TSpiDriver::SPI_CS_0, 2));
    EXPECT_EQ(1u, dac.Messages());
    EXPECT_EQ(2u, dac.Mode());
    EXPECT_EQ(10000000u, dac.SpeedHz());
    // Clock mode 4 fails before anything is sent.
    EXPECT_FALSE(SendTo(TSpiDriver::SPI_CS_0, 4));
    // The count is still that of the first transfer, so the refused one never reached the chip.
    EXPECT_EQ(1u, dac.Messages());
    // A missing device node is a failed transfer, not an assertion.
    unlink(m_board.Path("/dev/spidev1.0").c_str());
    EXPECT_FALSE(SendTo(TSpiDriver::SPI_CS_0, 2));
    EXPECT_FALSE(SendTo(TSpiDriver::SPI_CS_3, 0));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(BusTest, I2cTransfersAndTheirFailures) {
    u8 data[2] = {};
    EXPECT_TRUE(i2cG[I2C_BUS_2].Read(0x48, data, 2));
    EXPECT_FALSE(i2cG[I2C_BUS_2].Read(0x49, data, 2));  // nobody at that address
    std::vector<u8> big(256);
    EXPECT_FALSE(i2cG[I2C_BUS_1].Write(0x18, big.data(), 256));
    // A silent address and an oversized write are ordinary failures: they return false without an
    // assertion.
    EXPECT_EQ(0u, TAssertRecorder::Count());
    // A bus without its device node is a broken board.
    unlink(m_board.Path("/dev/i2c-2").c_str());
    EXPECT_FALSE(i2cG[I2C_BUS_2].Read(0x48, data, 2));
    EXPECT_TRUE(TAssertRecorder::Has("'TI2CDriver'"));
}

TEST_F(BusTest, TransfersOnOneBusAreSerialised) {
    auto hammer = [](I2CNameT bus, u8 address) {
        const u8 cmd[3] = {0xA0, 0x10, 0x00};
        for (int i = 0; i < 300; ++i) i2cG[bus].Write(address, cmd, 3);
    };
    // Two threads share bus 1 with different addresses, so the lock has to be per bus and not per
    // chip. The third keeps bus 0 busy at the same time.
    std::thread a(hammer, I2C_BUS_1, 0x18), b(hammer, I2C_BUS_1, 0x1B), c(hammer, I2C_BUS_0, 0x18);
    a.join();
    b.join();
    c.join();
    // A peak of one open means that no two transfers had the device open together.
    EXPECT_EQ(1u, TChipModels::I2cBus(1).MaxConcurrentOpens());
}

class SramTest : public TDriverTest {
protected:
    void SetUp() override {
        TDriverTest::SetUp();
        // A failure here also skips the test body, so each test can rely on an initialised chip.
        ASSERT_TRUE(m_sram.Init());
    }
    TSramDriver& m_sram = sramG;
    TSramModel& m_model = TChipModels::Sram();
};

TEST_F(SramTest, InitSetsSequentialModeOnlyWhenNeeded) {
    EXPECT_EQ(0x40, m_model.ModeRegister());
    EXPECT_EQ(3u, m_model.Messages());  // read, write, read back
    // Reset() also clears the message count. With the mode already at 0x40, Init() needs just the
    // one read that finds it there.
    m_model.Reset();
    m_model.SetModeRegister(0x40);
    ASSERT_TRUE(m_sram.Init());
    EXPECT_EQ(1u, m_model.Messages());
}

TEST_F(SramTest, TransfersSplitAt1024Bytes) {
    struct {
        u32 length;
        u32 messages;
        u32 lastData;
    } cases[] = {{1, 1, 1}, {1024, 1, 1024}, {1025, 2, 1}, {4096, 4, 1024}, {3000, 3, 952}};
    for (const auto& c : cases) {
        std::vector<u8> out(c.length), in(c.length);
        // Adding the length makes each case's pattern differ from the one before, so data left at
        // the same address cannot pass for a good write.
        for (u32 i = 0; i < c.length; ++i) out[i] = static_cast<u8>(i * 7 + c.length);
        m_model.Reset();
        // The mode has to be put back after the reset, which otherwise leaves the chip out of
        // sequential mode.
        m_model.SetModeRegister(0x40);
        ASSERT_TRUE(m_sram.Write(0x1000, out.data(), c.length));
        EXPECT_EQ(c.messages, m_model.Messages()) << c.length;
        ASSERT_TRUE(m_sram.Read(0x1000, in.data(), c.length));
        EXPECT_EQ(2 * c.messages, m_model.Messages()) << c.length;
        // Each message is a 4-byte header transfer followed by the data.
        EXPECT_EQ((std::vector<u32>{4, c.lastData}), m_model.LastTransferLengths()) << c.length;
        EXPECT_EQ(out, in) << c.length;
    }
}

TEST_F(SramTest, RangeIsCheckedBeforeAnyTransfer) {
    struct {
        u32 address;
        u32 length;
        bool ok;
    } cases[] = {{131070, 1, true}, {131071, 1, false}, {131072, 0, false}, {0, 0, true}, {0xFFFFFFFF, 2, false}};
    u8 buf[4] = {};
    for (const auto& c : cases) {
        const u32 before = m_model.Messages();
        EXPECT_EQ(c.ok, m_sram.Read(c.address, buf, c.length)) << c.address;
        EXPECT_EQ(c.ok, m_sram.Write(c.address, buf, c.length)) << c.address;
        if (!c.ok || c.length == 0) {
            EXPECT_EQ(before, m_model.Messages()) << c.address;
        }
    }
}

TEST_F(SramTest, BlocksAndErase) {
    EXPECT_EQ(0x8C00u, m_sram.GetBlkStartAddr(TSramDriver::SRAM_BLK_NV_ITEM_0));
    EXPECT_EQ(1024u, m_sram.GetBlkLength(TSramDriver::SRAM_BLK_TIME_OFFSET));
    // The table tiles the chip except its one gap, in order.
    u32 expected = 0;
    for (int b = 0; b < TSramDriver::SRAM_BLK_COUNT; ++b) {
        // The gap is 0x400 bytes, from 0x3000 to 0x3400. Elsewhere each block must start exactly
        // where the previous one ends.
        if (expected == 0x3000) expected = 0x3400;
        EXPECT_EQ(expected, TSramDriver::m_memObjs[b].start) << b;
        expected = TSramDriver::m_memObjs[b].start + TSramDriver::m_memObjs[b].length;
    }
    EXPECT_EQ(0xDC00u, expected);
    ASSERT_TRUE(m_sram.EraseAllocatedBlock(TSramDriver::SRAM_BLK_RAIN_HISTORY, 0xA5));
    u8 edge[3] = {};
    // The block covers 0x7C00 to 0x8BFF. The two bytes read are its last and the first of the next
    // block, which shows that the erase stops at the edge.
    ASSERT_TRUE(m_model.Peek(0x7C00 + 4095, edge, 2));
    EXPECT_EQ(0xA5, edge[0]);
    EXPECT_EQ(0x00, edge[1]);  // the next block is untouched
    EXPECT_FALSE(m_sram.EraseAllocatedBlock(TSramDriver::SRAM_BLK_COUNT, 0));
}

TEST_F(SramTest, FirstStartMarker) {
    TNvDriver nv;
    struct {
        const char* step;
        void (*before)(TSramDriver&, const std::string&);
        // The cases build on each other: every start leaves the marker for the next one, until a
        // step erases it or removes the memory file. Their order must be kept.
        u8 firstTime;
    } cases[] = {
        {"fresh memory", [](TSramDriver&, const std::string&) {}, 1},
        {"second start", [](TSramDriver&, const std::string&) {}, 0},
        {"marker erased", [](TSramDriver& s, const std::string&) { s.EraseAllocatedBlock(TSramDriver::SRAM_BLK_NV_ITEM_0, 0xFF); }, 1},
        {"third start", [](TSramDriver&, const std::string&) {}, 0},
        {"battery removed", [](TSramDriver&, const std::string& root) { unlink((root + "/board/sram.bin").c_str()); }, 1},
    };
    int ntpOff = 0;
    for (const auto& c : cases) {
        c.before(m_sram, m_board.Root());
        // A value that is neither 0 nor 1 shows that Init() really sets the flag.
        isFirstTimeG = 0xAA;
        ASSERT_TRUE(nv.Init()) << c.step;
        EXPECT_EQ(c.firstTime, isFirstTimeG) << c.step;
        // Each first start must switch network time off once, so the flags add up to the expected
        // number of commands: 3 here.
        ntpOff += c.firstTime;
    }
    const std::string log = m_board.CommandLog();
    int found = 0;
    for (size_t at = log.find("timedatectl set-ntp 0\nsync\n"); at != std::string::npos;
         at = log.find("timedatectl set-ntp 0\nsync\n", at + 1)) {
        ++found;
    }
    EXPECT_EQ(ntpOff, found);
    u8 marker[3] = {};
    ASSERT_TRUE(m_model.Peek(0x8C00, marker, 3));
    EXPECT_EQ(0, std::memcmp(marker, "ZPK", 3));
}

TEST_F(SramTest, NvItemWritesAreCheckedAndVerified) {
    TNvDriver nv;
    const u8 one[4] = {'1', 0, 0, 0};
    // This item is one byte long, so a length of 2 is refused, as are a null pointer and an item
    // past the end of the table.
    EXPECT_FALSE(nv.SetMemoryKey(TNvDriver::NV_APP_UPDATE_FLAG, one, 2));
    EXPECT_FALSE(nv.SetMemoryKey(TNvDriver::NV_APP_UPDATE_FLAG, nullptr, 1));
    EXPECT_FALSE(nv.SetMemoryKey(TNvDriver::NV_ITEM_COUNT, one, 1));
    const u32 before = m_model.Messages();
    ASSERT_TRUE(nv.SetMemoryKey(TNvDriver::NV_APP_UPDATE_FLAG, one, 1));
    EXPECT_EQ(before + 2, m_model.Messages());  // write and read-back only
    u8 stored = 0;
    ASSERT_TRUE(m_model.Peek(0xC800, &stored, 1));
    EXPECT_EQ('1', stored);
    // A cell array that drops writes fails the read-back.
    m_model.SetIgnoreWrites(true);
    EXPECT_FALSE(nv.SetMemoryKey(TNvDriver::NV_FIRST_START_MARKER, reinterpret_cast<const u8*>("RST"), 3));
}

TEST_F(SramTest, TotalizerRecords) {
    TFlowTotNvRam tot;
    const u8 v[4] = {1, 2, 3, 4};
    for (int item = 0; item < TFlowTotNvRam::FLOW_TOT_ITEM_COUNT; ++item) {
        ASSERT_TRUE(tot.Write(v, static_cast<TFlowTotNvRam::FlowTotDataItemT>(item)));
    }
    u8 back[4] = {};
    ASSERT_TRUE(tot.Read(back, TFlowTotNvRam::FLOW_TOT_RESET_LAST));
    EXPECT_EQ(0, std::memcmp(back, v, 4));
    // There are 50 records of 4 bytes, so the last one, item 49, lies at offset 49 * 4 = 196.
    ASSERT_TRUE(m_model.Peek(0xD000 + 196, back, 4));
    EXPECT_EQ(0, std::memcmp(back, v, 4));

    // An item above the table asserts and touches nothing.
    const u32 before = m_model.Messages();
    EXPECT_FALSE(tot.Write(v, static_cast<TFlowTotNvRam::FlowTotDataItemT>(50)));
    EXPECT_FALSE(tot.Read(back, static_cast<TFlowTotNvRam::FlowTotDataItemT>(50)));
    // One assertion for each of the two calls.
    EXPECT_EQ(2u, TAssertRecorder::Count());
    EXPECT_TRUE(TAssertRecorder::Has("'TFlowTotNvRam'"));
    EXPECT_EQ(before, m_model.Messages());

    struct {
        bool (TFlowTotNvRam::*reset)();
        int first, last;
    } resets[] = {{&TFlowTotNvRam::ResetAllNonResettableTotFlowValue, 0, 21},
                  {&TFlowTotNvRam::ResetAllResettableTotFlowValue, 22, 49}};
    for (const auto& r : resets) {
        // Refills all items so that zeros left by the previous reset cannot count for this one.
        for (int item = 0; item < 50; ++item) tot.Write(v, static_cast<TFlowTotNvRam::FlowTotDataItemT>(item));
        ASSERT_TRUE((tot.*r.reset)());
        for (int item = 0; item < 50; ++item) {
            tot.Read(back, static_cast<TFlowTotNvRam::FlowTotDataItemT>(item));
            const bool zero = back[0] == 0 && back[1] == 0 && back[2] == 0 && back[3] == 0;
            // Checks both directions: items in the range must be zero and all others must keep
            // their value, so a reset that reaches too far fails as well.
            EXPECT_EQ(item >= r.first && item <= r.last, zero) << item;
        }
    }
}

}  // namespace
