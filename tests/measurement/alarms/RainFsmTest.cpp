// The rain object: tips and their acknowledge window in virtual time, and
// the SRAM history with its recovery and accumulation.
#include <cmath>
#include <memory>
#include <vector>

#include "ProcessFlags.h"
#include "TLeBytes.h"
#include "TMeasureTest.h"
#include "TRainFsm.h"
#include "TSramDriver.h"
#include "ZpkSignals.h"

namespace {

// Drives the rain object by direct dispatch and checks it from outside, through its counter, its
// GPIO files and the bytes it leaves in SRAM. The derived class passes the object's timer requests
// to a virtual clock, and the Ticks helper turns a due timer into a TICK_SIG. The history tests
// prepare the ring before they start the object, because it finds its write position while
// starting.
constexpr u32 kAckGpio = 10;

class TDrivenRain : public TRainFsm {
public:
    TDriven m_driven;

protected:
    void ArmTimer(u32 ticks) override { m_driven.Arm(ticks); }
    void DisarmTimer() override { m_driven.Disarm(); }
};

class RainFsmTest : public TMeasureTest {
protected:
    std::unique_ptr<TDrivenRain> Start() {
        std::unique_ptr<TDrivenRain> fsm(new TDrivenRain);
        fsm->init();
        TAssertRecorder::Clear();  // an object that is not started cannot subscribe
        return fsm;
    }
    // Advances the virtual clock tick by tick, firing the timer when due.
    static void Ticks(TDrivenRain& fsm, u32 n) {
        // Steps of one tick let a timer that the handler arms again count from the exact tick on
        // which the last one fell due; one big step would fire once at most.
        for (u32 i = 0; i < n; ++i) {
            if (fsm.m_driven.Advance(1)) Send(fsm, TICK_SIG);
        }
    }
    // A record is five bytes, the time as a little-endian u32 and then the tip count, so slot 7
    // starts at byte 35 of the block.
    void PutRecord(u32 slot, u32 time, u8 tips) {
        u8 rec[5];
        TLeBytes::PutU32(rec, time);
        rec[4] = tips;
        ASSERT_TRUE(sramG.Write(sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_RAIN_HISTORY) + 5 * slot, rec, 5));
    }
    void EraseRing() { ASSERT_TRUE(sramG.EraseAllocatedBlock(TSramDriver::SRAM_BLK_RAIN_HISTORY, 0)); }
};

}  // namespace

TEST_F(RainFsmTest, TipsInsideTheAcknowledgeWindowAreNotCounted) {
    struct Case {
        const char* name;
        u32 gapTicks;
        u32 counted;
    };
    const Case cases[] = {{"0.3 s apart", 30, 1}, {"0.6 s apart", 60, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fsm = Start();
        Send(*fsm, RAIN_TIP_SIG);  // before the input is armed
        Ticks(*fsm, TRainFsm::kArmTicks);
        EXPECT_EQ(Line(kAckGpio), "1");
        EXPECT_EQ(fsm->GetRainCounter(), 0u);
        Send(*fsm, RAIN_TIP_SIG);
        EXPECT_EQ(Line(kAckGpio), "0");
        Ticks(*fsm, c.gapTicks);
        Send(*fsm, RAIN_TIP_SIG);
        Ticks(*fsm, 2 * TRainFsm::kAckTicks);
        EXPECT_EQ(fsm->GetRainCounter(), c.counted);
        EXPECT_EQ(Line(kAckGpio), "1");
        EXPECT_EQ(m_board.ReadFile("/sys/class/gpio/gpio65/edge"), "rising");
        Send(*fsm, REBOOT_SIG);
    }
}

TEST_F(RainFsmTest, TheHistoryGoesOnAfterTheNewestRecord) {
    EraseRing();
    {
        auto fsm = Start();
        EXPECT_EQ(fsm->WritePosition(), 5u) << "an erased ring: slot 0 is the newest";
        // The records go to bytes 5, 10 and 15. The third holds time 2800 and 302 tips, of which
        // its single byte keeps 46.
        for (u32 i = 0; i < 3; ++i) fsm->AddToRateHistory(1000 + 900 * i, 300 + i);  // tips mod 256
    }
    const std::vector<u8> ring = Block(TSramDriver::SRAM_BLK_RAIN_HISTORY);
    EXPECT_EQ(TLeBytes::GetU32(&ring[15]), 1000u + 1800);
    EXPECT_EQ(ring[19], 302 - 256);
    auto again = Start();
    EXPECT_EQ(again->WritePosition(), 20u);
    EXPECT_EQ(again->GetRainCounter(), 0u);
    // The write position wraps at the end of the ring.
    PutRecord(TRainFsm::kRecords - 1, 999999, 1);
    auto wrapped = Start();
    EXPECT_EQ(wrapped->WritePosition(), 0u);
    wrapped->AddToRateHistory(1000000, 2);
    EXPECT_EQ(wrapped->WritePosition(), 5u);
}

TEST_F(RainFsmTest, AFirstStartErasesTheHistory) {
    // Were this record kept, the object would go on after slot 7, at byte 40. A first start gives
    // 0, while a normal start on an erased ring gives 5.
    PutRecord(7, 5000, 9);
    isFirstTimeG = 1;
    auto first = Start();
    isFirstTimeG = 0;
    EXPECT_EQ(first->WritePosition(), 0u);
    const std::vector<u8> ring = Block(TSramDriver::SRAM_BLK_RAIN_HISTORY);
    for (u32 i = 0; i < TRainFsm::kRingBytes; ++i) ASSERT_EQ(ring[i], 0) << i;
    EXPECT_FLOAT_EQ(first->GetRainAccumulation(60), 0.0f);
}

TEST_F(RainFsmTest, AccumulationCountsTheRecordsWhoseSpansFit) {
    EraseRing();
    // Records 15 minutes apart from slot 710 around the end of the ring; the
    // newest four hold 3, 0, 5 and 2 tips.
    const u8 tips[] = {7, 7, 3, 0, 5, 2};
    u32 slot = 710;
    for (u32 i = 0; i < 6; ++i, slot = (slot + 1) % TRainFsm::kRecords) PutRecord(slot, 90000 + 900 * i, tips[i]);
    auto fsm = Start();
    // The loop leaves slot one past the newest record, already wrapped, which is where the next
    // write belongs.
    EXPECT_EQ(fsm->WritePosition(), 5u * slot);
    struct Case {
        u16 minutes;
        f32 rain;
    };
    // A tip is worth 0.01: 30 minutes take in the last two records, 5 + 2 tips, and 60 minutes the
    // last four, 10 tips. In 14 minutes not even one 15-minute span fits.
    const Case cases[] = {{30, 0.07f}, {60, 0.10f}, {14, 0.0f}, {0, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(fsm->GetRainAccumulation(c.minutes), c.rain, 1e-6) << c.minutes;
    EXPECT_FLOAT_EQ(TRainFsm::ConvertCountsToRain(12), 0.12f);
}
