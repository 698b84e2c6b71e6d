// The sampler lines and the sampler object: pulse trains in virtual time,
// the enable line's alarm and forced forms, and sample recognition from
// edges injected with their times.
#include <string>
#include <vector>

#include "ProcessFlags.h"
#include "TLeBytes.h"
#include "TMeasureTest.h"
#include "TSampleDriver.h"
#include "TSampleFsm.h"
#include "TSampleLog.h"
#include "TSramDriver.h"
#include "ZpkSignals.h"

namespace {

// Checks the sampler driver through the GPIO files it writes, and the sampler object through the
// log records and the SRAM number it leaves. Output pulses are made by calling the driver's update
// methods every 100 ms of invented time and reading the line after each call. Input goes the other
// way: an edge is given to the driver with its time, then the object is sent the matching signal
// and decides from what the driver has collected. The driver must therefore hear of an event edge
// before the object does.
constexpr u32 kEnableGpio = 11;
constexpr u32 kPaceGpio = 112;
constexpr u32 kTotGpio = 81;

class TDrivenSampler : public TSampleFsm {
public:
    explicit TDrivenSampler(TSampleDriver& d) : TSampleFsm(d) {}
    TDriven m_driven;

protected:
    // The object's timer only counts in m_driven; a test has to advance that clock and send
    // TICK_SIG itself.
    void ArmTimer(u32 ticks) override { m_driven.Arm(ticks); }
    void DisarmTimer() override { m_driven.Disarm(); }
};

class SamplerTest : public TMeasureTest {
protected:
    void TearDown() override {
        m_driver.Release();
        // The manufacturing settings are global and SetUp does not choose a model, so the
        // totalizer model set by one test would otherwise carry over into the next.
        SetModel(0);
        TMeasureTest::TearDown();
    }
    // The pacing or totalizer line read after each 100 ms task from t = 0,
    // as runs of {level, ms}.
    std::vector<std::pair<int, u32>> Train(char totalizer, u32 ms) {
        std::vector<std::pair<int, u32>> runs;
        for (u32 t = 0; t < ms; t += 100) {
            if (totalizer) {
                m_driver.UpdateTotalizerPulseOut(t);
            } else {
                m_driver.UpdateFlowPulseOut(t);
            }
            const int level = Line(totalizer ? kTotGpio : kPaceGpio) == "1" ? 1 : 0;
            // Each reading stands for the 100 ms up to the next task. Equal neighbours are merged,
            // so five high readings in a row become the run {1, 500}.
            if (runs.empty() || runs.back().first != level) {
                runs.push_back({level, 100});
            } else {
                runs.back().second += 100;
            }
        }
        return runs;
    }
    static u32 Pulses(const std::vector<std::pair<int, u32>>& runs) {
        u32 n = 0;
        for (auto& r : runs) n += r.first == 1;
        return n;
    }
    // One sampler report: the event pulse of `width` ms from t = 1000 with
    // bottle edges at the given offsets.
    void Report(TDrivenSampler& fsm, u32 width, const std::vector<u32>& bottle) {
        const u32 t0 = 1000;
        m_driver.OnEventEdge(t0);
        Send(fsm, SAMPLER_EVENT_SIG, t0);
        for (u32 b : bottle) m_driver.OnBottleEdge(t0 + b);
        m_driver.OnEventEdge(t0 + width);
        Send(fsm, SAMPLER_EVENT_SIG, t0 + width);
    }
    // A sample record is 16 bytes, and the tests take the last 16 bytes returned as the newest
    // record.
    std::vector<u8> SampleRecords() {
        std::vector<u8> recs(16u * sLogG.GetSampleRecordsCount());
        sLogG.ReadRecords(recs.data(), u32(recs.size()));
        return recs;
    }

    // Constructed with the fixture, before SetUp has run, so the tests of the output lines call
    // Init in their own bodies.
    TSampleDriver m_driver;
};

}  // namespace

TEST_F(SamplerTest, PacingPulsesAreHalfASecondHighAndLow) {
    ASSERT_TRUE(m_driver.Init());
    // The second argument picks the line, 0 for pacing and 1 for the totalizer. Three pulses take
    // 3 x (500 + 500) ms, and the closing low run of 1000 ms is what remains of the 4000 ms
    // observed.
    m_driver.OrderPulses(3, 0);
    const auto runs = Train(0, 4000);
    const std::vector<std::pair<int, u32>> want = {{0, 500}, {1, 500}, {0, 500}, {1, 500},
                                                   {0, 500}, {1, 500}, {0, 1000}};
    EXPECT_EQ(runs, want);
    EXPECT_EQ(m_driver.PendingPulses(0), 0u);
}

TEST_F(SamplerTest, AnOrderDuringATrainAddsToIt) {
    ASSERT_TRUE(m_driver.Init());
    m_driver.OrderPulses(3, 0);
    for (u32 t = 0; t <= 700; t += 100) m_driver.UpdateFlowPulseOut(t);  // in the first pulse
    ASSERT_EQ(Line(kPaceGpio), "1");
    TSampleDriver::PulseGeneration(0, 0);  // ignored
    m_driver.OrderPulses(2, 0);
    u32 pulses = 0;
    std::string last = "1";
    u32 highMs = 300;  // high at 500, 600 and 700 ms
    // A pulse is counted at its falling edge, when its high time must be 500 ms; the first one
    // brings 300 ms from the loop above. Five pulses are over by about 5000 ms, so running on to
    // 8000 ms would also show one too many.
    for (u32 t = 800; t < 8000; t += 100) {
        m_driver.UpdateFlowPulseOut(t);
        const std::string now = Line(kPaceGpio);
        if (now == "1") highMs += 100;
        if (last == "1" && now == "0") {
            ++pulses;
            EXPECT_EQ(highMs, 500u) << "pulse " << pulses;
            highMs = 0;
        }
        last = now;
    }
    EXPECT_EQ(pulses, 5u);
}

TEST_F(SamplerTest, TotalizerPulsesFollowTheProgramAndTheModel) {
    SetModel(1);
    ASSERT_TRUE(Pgm().PutMechTotPlseWidth(100));
    ASSERT_TRUE(Pgm().PutMechTotDelayBtwnPlse(200));
    // The edits live in a separate copy until this call puts them into the live program.
    ApplyPgm();
    ASSERT_TRUE(m_driver.Init());
    m_driver.OrderPulses(2, 1);
    const std::vector<std::pair<int, u32>> want = {{0, 200}, {1, 100}, {0, 200}, {1, 100}, {0, 400}};
    EXPECT_EQ(Train(1, 1000), want);
    m_driver.Release();
    // Model 0: no line, and orders are ignored.
    SetModel(0);
    TSampleDriver other;
    ASSERT_TRUE(other.Init());
    EXPECT_FALSE(other.HasTotalizer());
    other.OrderPulses(4, 1);
    EXPECT_EQ(other.PendingPulses(1), 0u);
    EXPECT_EQ(other.UpdateTotalizerPulseOut(0), 0u);
    EXPECT_EQ(m_board.ReadFile("/sys/class/gpio/gpio81/value"), "");
}

TEST_F(SamplerTest, EnableLineAlarmAndForcedForms) {
    struct Case {
        const char* name;
        std::vector<std::pair<char, char>> calls;  // {clear(1)/set(0), forced}
        const char* line;
    };
    // The alarm form acts only when the alarm's own state changes, and the forced form moves the
    // line without touching that state. After alarm on and forced off, a second alarm on is
    // therefore no change and the line stays 0; likewise an alarm off that had no alarm on before
    // it leaves a forced line at 1.
    const Case cases[] = {
        {"created inhibited", {}, "0"},
        {"alarm on", {{1, 0}}, "1"},
        {"alarm on, off", {{1, 0}, {0, 0}}, "0"},
        {"forced on", {{1, 1}}, "1"},
        {"forced on, alarm on and off", {{1, 1}, {1, 0}, {0, 0}}, "0"},
        {"alarm on, forced off, alarm on again", {{1, 0}, {0, 1}, {1, 0}}, "0"},
        {"alarm off without on", {{1, 1}, {0, 0}}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSampleDriver d;
        ASSERT_TRUE(d.Init());
        for (auto& call : c.calls) {
            if (call.first) {
                d.ClrInhibit(call.second);
            } else {
                d.SetInhibit(call.second);
            }
        }
        EXPECT_EQ(Line(kEnableGpio), c.line);
    }
}

TEST_F(SamplerTest, SamplesFromTheEventAndBottleLines) {
    struct Case {
        const char* name;
        u32 width;
        std::vector<u32> bottle;
        bool logged;
        u8 result;
        u8 bottleNumber;
    };
    // Widths from 3800 to 4200 ms count, both ends included, and at least three bottle edges are
    // needed. The first three edges settle the result: gaps of 100 and 100 ms succeed even with a
    // 600 ms gap later on. The bottle number is (edges - 1) / 2 rounded down, so 3 or 4 edges give
    // 1, 5 give 2 and 7 give 3.
    const Case cases[] = {
        {"success, bottle 2", 4000, {200, 300, 400, 1000, 1100}, true, 1, 2},
        {"failure at 200 ms", 4000, {200, 300, 500, 1000, 1100}, true, 0, 2},
        {"gap beyond 250 ms is a failure", 4000, {200, 300, 600}, true, 0, 1},
        {"gap below 50 ms is a failure", 3800, {200, 300, 320, 400}, true, 0, 1},
        {"bottle 3 at 7 edges", 4200, {200, 300, 400, 500, 600, 700, 800}, true, 1, 3},
        {"3799 ms", 3799, {200, 300, 400, 1000, 1100}, false, 0, 0},
        {"4201 ms", 4201, {200, 300, 400, 1000, 1100}, false, 0, 0},
        {"two bottle edges", 4000, {200, 300}, false, 0, 0},
    };
    TDrivenSampler fsm(m_driver);
    fsm.init();
    u32 number = m_driver.GetSampleNumber();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const u16 before = sLogG.GetSampleRecordsCount();
        Report(fsm, c.width, c.bottle);
        const std::vector<u8> recs = SampleRecords();
        ASSERT_EQ(recs.size() / 16, before + (c.logged ? 1u : 0u));
        if (!c.logged) continue;
        const u8* r = &recs[recs.size() - 16];
        // The number is raised only here, after the unlogged cases have been skipped, so a
        // rejected report must not use up a sample number.
        EXPECT_EQ(TLeBytes::GetU32(r + 6), ++number);
        EXPECT_EQ(r[10], c.result);
        EXPECT_EQ(r[12], c.bottleNumber);
        EXPECT_EQ(TLeBytes::GetU32(&Block(TSramDriver::SRAM_BLK_SAMPLE_NUMBER)[0]), number);
    }
    // A first edge without a second: back to sleep after 5 s, nothing logged.
    const u16 before = sLogG.GetSampleRecordsCount();
    m_driver.OnEventEdge(50000);
    Send(fsm, SAMPLER_EVENT_SIG, 50000);
    // One tick short of the limit the timer must still be pending, and the next tick makes it due.
    EXPECT_FALSE(fsm.m_driven.Advance(TSampleFsm::kTimeoutTicks - 1));
    ASSERT_TRUE(fsm.m_driven.Advance(1));
    Send(fsm, TICK_SIG);
    Report(fsm, 4000, {200, 300, 400});  // the next pulse is measured afresh
    EXPECT_EQ(sLogG.GetSampleRecordsCount(), before + 1u);
}

TEST_F(SamplerTest, ANoisyBottleLineKeepsMemoryBounded) {
    m_driver.OnEventEdge(0);
    for (u32 i = 0; i < 10000; ++i) m_driver.OnBottleEdge(100 + 100 * i);
    EXPECT_EQ(m_driver.BottleEdgeCount(), 10000u);
    EXPECT_EQ(m_driver.GetSampleBottleNumber(), 0xFF);  // saturates in its byte
    EXPECT_EQ(m_driver.GetSampleSuccessOrFailureStatus(), 1u);  // from the first edges kept
    // Together 70000 edges have arrived. The 16-bit count has to stop at 65535, where a wrapping
    // one would show 4464.
    for (u32 i = 0; i < 60000; ++i) m_driver.OnBottleEdge(0);
    EXPECT_EQ(m_driver.BottleEdgeCount(), 0xFFFFu);
    // The first event edge of the next report starts the list again.
    m_driver.ResetEventEdgeFlag();
    m_driver.OnEventEdge(1);
    EXPECT_EQ(m_driver.BottleEdgeCount(), 0u);
}

TEST_F(SamplerTest, SampleNumberInSram) {
    const u32 addr = sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_SAMPLE_NUMBER);
    u8 b[4];
    TLeBytes::PutU32(b, 41);
    ASSERT_TRUE(sramG.Write(addr, b, 4));
    {
        TSampleDriver d;
        ASSERT_TRUE(d.Init());
        EXPECT_EQ(d.GetSampleNumber(), 41u);
        // The update adds one and stores the result in SRAM at once, as the 42 read back below
        // shows.
        EXPECT_EQ(d.UpdateSampleNumber(), 42u);
    }
    EXPECT_EQ(TLeBytes::GetU32(&Block(TSramDriver::SRAM_BLK_SAMPLE_NUMBER)[0]), 42u);
    // With the first-time flag set, Init ignores the stored 42 and writes 0 over it.
    isFirstTimeG = 1;
    TSampleDriver first;
    ASSERT_TRUE(first.Init());
    EXPECT_EQ(first.GetSampleNumber(), 0u);
    EXPECT_EQ(TLeBytes::GetU32(&Block(TSramDriver::SRAM_BLK_SAMPLE_NUMBER)[0]), 0u);
    isFirstTimeG = 0;
}
