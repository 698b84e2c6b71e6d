// The internal I/O board over the chip models: bring-up sequences, input
// scaling and logging, output targets and holds, relays and outputs from the
// alarm actions, the totals of a flow input, and what bad input must not do.
#include <cmath>
#include <limits>

#include "TChipModels.h"
#include "TDataLog.h"
#include "TEventIds.h"
#include "TFlowTotNvRam.h"
#include "TI2cAdcModel.h"
#include "TI2cChipModel.h"
#include "TI2cDacModel.h"
#include "TIoFixture.h"
#include "TIoScaling.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "AlarmLinks.h"
#include "Global.h"
#include "TLiveRegisterSource.h"
#include "TBringUpLinks.h"
#include "TSpiExpanderModel.h"
#include "TSpiPortExpander.h"
#include "TSysClock.h"
#include "ZpkSignals.h"

namespace {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
// 12 mA with the default manufacturing counts (495 at 4 mA, 2485 at 20 mA).
constexpr s16 k12mA = 1490;
// Default output counts: 735 at 4 mA, 3355 at 20 mA: 163.75 per mA from 80.
u16 DacAt(f32 mA) { return static_cast<u16>(163.75f * mA + 80.0f); }
bool Pin(u16 levels, u32 pin) { return ((levels >> pin) & 1u) != 0; }

class IntIo : public TIoFixture {
protected:
    void SetUp() override {
        TIoFixture::SetUp();
        io.reset(new TTestIntIo());
    }
    void TearDown() override {
        io.reset();
        TIoFixture::TearDown();
    }
    void Start() {
        io->Start();
        Waits().clear();
    }
    void Cycle() {
        io->InitDevice();
        io->RefreshDevices();
    }
    void EnableAi(u8 scale = 1, f32 low = 0, f32 high = 100) {
        EditPgm([&](TPgmSettings& p) {
            p.PutAIIntChanEn(1);
            p.PutAIIntChanScale(scale);
            p.PutAIIntChanLowPrcsVal(low);
            p.PutAIIntChanHighPrcsVal(high);
        });
    }
    void EnableAo(u8 c, u8 src, u8 scale = 1, f32 low = 0, f32 high = 100) {
        EditPgm([&](TPgmSettings& p) {
            p.PutAOIntChanEn(c, 1);
            p.PutAOIntChanSrc(c, src);
            p.PutAOIntChanScale(c, scale);
            p.PutAOIntChanLowPrcsVal(c, low);
            p.PutAOIntChanHighPrcsVal(c, high);
        });
    }
    u16 Dac(u8 c) { return TChipModels::I2cDac(1, c).Value(); }
    static f32 NvF32(u32 item) {
        u8 b[4] = {};
        flowNvRamG.Read(b, static_cast<TFlowTotNvRam::FlowTotDataItemT>(item));
        return TLeBytes::GetF32(b);
    }
    std::unique_ptr<TTestIntIo> io;
};

TEST_F(IntIo, StartResetsExpanderZeroAndRaisesTheBoardLine) {
    // Something else left expander 0 and the line in another state.
    ASSERT_TRUE(spiPExpdr[0].Write(static_cast<u16>(0x0000)));
    ASSERT_TRUE(spiPExpdr[1].Write(TSpiPortExpander::PIN_6, 0));
    Start();
    EXPECT_EQ(0x4CE0, Exp0Levels());
    EXPECT_TRUE(TChipModels::SpiExpander(1).PinLevel(6));
    EXPECT_EQ("0", Gpio(103));  // relay 1 created off
    EXPECT_EQ("0", Gpio(128));
    EXPECT_EQ("1", Gpio(41));  // DO 1 created off (high)
    EXPECT_EQ("1", Gpio(45));
}

TEST_F(IntIo, InputPowerUpAndDownSequences) {
    Start();
    EnableAi();
    Cycle();
    // Supply on, 400 ms, enables on, 200 ms, then the converter.
    ASSERT_GE(Waits().size(), 2u);
    EXPECT_EQ(400u, Waits()[0].ms);
    EXPECT_TRUE(Pin(Waits()[0].exp0, 8) && Pin(Waits()[0].exp0, 9));
    EXPECT_TRUE(Pin(Waits()[0].exp0, 10) && Pin(Waits()[0].exp0, 11));
    EXPECT_EQ(200u, Waits()[1].ms);
    EXPECT_FALSE(Pin(Waits()[1].exp0, 10) || Pin(Waits()[1].exp0, 11));
    EXPECT_EQ(1, io->GetAIHealth());
    // Applied: another cycle changes nothing and waits for nothing.
    Waits().clear();
    Cycle();
    EXPECT_TRUE(Waits().empty());
    EditPgm([](TPgmSettings& p) { p.PutAIIntChanEn(0); });
    Cycle();
    EXPECT_EQ(0x4CE0, Exp0Levels());
    EXPECT_EQ(0, io->GetAIHealth());
    EXPECT_TRUE(std::isnan(io->GetAIPrcsVal()));
}

TEST_F(IntIo, OutputAndDigitalInputPowerUpSequences) {
    Start();
    EnableAo(0, 0);
    EditPgm([](TPgmSettings& p) {
        p.PutAOIntChanLoopPwr(0, 1);
        p.PutDIIntChanEn(1, 1);
        p.PutDIIntChanVolThreshold(1);
    });
    Cycle();
    // Inputs first: supplies, 100 ms, threshold and digital supply; then the
    // output: system supply, 400 ms, loop power and enable, 200 ms.
    ASSERT_EQ(3u, Waits().size());
    EXPECT_EQ(100u, Waits()[0].ms);
    EXPECT_TRUE(Pin(Waits()[0].exp0, 12) && Pin(Waits()[0].exp0, 13));
    EXPECT_EQ(400u, Waits()[1].ms);
    EXPECT_TRUE(Pin(Waits()[1].exp0, 0) && Pin(Waits()[1].exp0, 1));
    EXPECT_EQ(200u, Waits()[2].ms);
    EXPECT_TRUE(Pin(Waits()[2].exp0, 2));   // internal loop power
    EXPECT_FALSE(Pin(Waits()[2].exp0, 5));  // enabled
    const u16 up = Exp0Levels();
    EXPECT_TRUE(Pin(up, 15));   // external reference
    EXPECT_FALSE(Pin(up, 14));  // digital supply on
    EXPECT_EQ(0x2, io->GetDIHealth());
    EXPECT_EQ(0x1, io->GetAOHealth());
    // Only the changed threshold is applied to an input already on.
    EditPgm([](TPgmSettings& p) { p.PutDIIntChanVolThreshold(0); });
    Waits().clear();
    Cycle();
    EXPECT_TRUE(Waits().empty());
    EXPECT_FALSE(Pin(Exp0Levels(), 15));
    EditPgm([](TPgmSettings& p) {
        p.PutDIIntChanEn(1, 0);
        p.PutAOIntChanEn(0, 0);
    });
    Cycle();
    EXPECT_EQ(0x4CE0, Exp0Levels());
    EXPECT_EQ(0, io->GetDIHealth());
    EXPECT_EQ(0, io->GetAOHealth());
}

TEST_F(IntIo, InputScaling) {
    struct Case {
        f32 mA;
        u8 scale;
        f32 expected;
    } const cases[] = {{12, 1, 50}, {4, 1, 0}, {2, 1, -12.5f}, {20, 1, 100}, {10, 0, 50}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(c.expected, TIoScaling::AiProcessValue(c.mA, c.scale, 0, 100), 1e-3) << c.mA;
    }
    // End to end: 12 mA is 50; a count with the top bit set counts as 0.
    Start();
    EnableAi();
    TChipModels::I2cAdc(1, 0).SetCounts(k12mA);
    Cycle();
    EXPECT_NEAR(12.0f, io->GetAILoopValWithUserCal(), 0.01f);
    EXPECT_NEAR(50.0f, io->GetAIPrcsVal(), 0.05f);
    TChipModels::I2cAdc(1, 0).SetCounts(-2);
    Cycle();
    EXPECT_EQ(0, io->GetAIAdcCnts());
    EXPECT_NEAR(io->GetAIMfgOffset(), io->GetAILoopValWithUserCal(), 1e-6);
    // The user calibration replaces the manufacturing one; its negative
    // current at count 0 (-12 mA) becomes 0.
    EditPgm([](TPgmSettings& p) {
        p.PutAIIntChanLowCalAdcCnt(1000);
        p.PutAIIntChanHighCalAdcCnt(2000);
    });
    TChipModels::I2cAdc(1, 0).SetCounts(1500);
    Cycle();
    EXPECT_NEAR(12.0f, io->GetAILoopValWithUserCal(), 0.01f);
    TChipModels::I2cAdc(1, 0).SetCounts(-2);
    Cycle();
    EXPECT_EQ(0.0f, io->GetAILoopValWithUserCal());
}

TEST_F(IntIo, OutputTargets) {
    struct Case {
        const char* what;
        f32 value;
        u8 scale;
        u8 sensorNow;  // sensor type detected on port 1
        u16 dac;
        bool valueNaN;
    } const cases[] = {
        {"above the top", 150, 1, 4, DacAt(20), false},
        {"below the bottom, 4-20", -10, 1, 4, DacAt(4), false},
        {"below the bottom, 0-20", -10, 0, 4, DacAt(0), false},
        {"middle", 50, 1, 4, DacAt(12), false},
        {"another sensor on the port", 50, 1, 5, DacAt(23), true},
    };
    for (const Case& c : cases) {
        io.reset(new TTestIntIo());
        Start();
        EnableAo(0, 0, c.scale);
        PutLogChan(0, DATA_SRC_PORT1, 4, PARAM_LEVEL, 1);
        m_world.sensorType[0] = c.sensorNow;
        m_world.now[0] = c.value;
        Cycle();
        EXPECT_EQ(c.dac, Dac(0)) << c.what;
        EXPECT_EQ(c.valueNaN, std::isnan(io->GetAOPrcsVal(0))) << c.what;
    }
    // A free channel and a source above 15 drive the error current.
    for (u8 src : {u8(3), u8(150)}) {
        io.reset(new TTestIntIo());
        Start();
        EnableAo(0, 0);
        PokePgm(TPgmSettings::OFF_AO_INT + 1, src);
        PutLogChan(0, DATA_SRC_PORT1, 4, PARAM_LEVEL, 1);
        Cycle();
        EXPECT_EQ(DacAt(23), Dac(0)) << int(src);
        EXPECT_TRUE(std::isnan(io->GetAOPrcsVal(0)));
    }
    EXPECT_FALSE(TAssertRecorder::Has("'TIntIOFsm'"));
}

TEST_F(IntIo, HoldsAndProductionTest) {
    Start();
    EXPECT_FALSE(io->SetAOHold(0, 20.0f, 1));  // not powered
    EnableAo(0, 0);
    PutLogChan(0, DATA_SRC_PORT1, 4, PARAM_LEVEL, 1);
    m_world.sensorType[0] = 4;
    m_world.now[0] = 50;
    Cycle();
    ASSERT_EQ(DacAt(12), Dac(0));
    EXPECT_TRUE(io->SetAOHold(0, 20.0f, 1));
    Cycle();
    EXPECT_EQ(3355, Dac(0));
    EXPECT_FALSE(io->SetAOHold(0, 12.0f, 1));  // refused, and the hold is gone
    Cycle();
    EXPECT_EQ(DacAt(12), Dac(0));
    EXPECT_FALSE(io->SetAOHold(0, 22.5f, 2));
    EXPECT_TRUE(io->SetAOHold(0, 22.0f, 2));
    EXPECT_FALSE(io->SetAOHold(3, 10.0f, 2));
    EXPECT_FALSE(io->ClrAOHold(3));
    EXPECT_TRUE(io->ClrAOHold(0));
    io->EnableProductionAOChanTest(1);
    io->SetAOChanDACCountsForProdTest(0, 5000);
    io->SetAOChanDACCountsForProdTest(7, 100);  // no such output: ignored
    Cycle();
    EXPECT_EQ(4095, Dac(0));
    EXPECT_FALSE(TAssertRecorder::Has("'TIntIOFsm'"));
}

TEST_F(IntIo, RelaysAndOutputsFollowTheActions) {
    Start();
    EditPgm([](TPgmSettings& p) {
        p.PutACRelayIntChanEn(0, 1);
        p.PutDOIntChanEn(1, 1);
    });
    Cycle();
    io->UpdateAlarmActions(5, 1, 1);
    io->UpdateAlarmActions(4, 1, 1);
    io->UpdateAlarmActions(6, 1, 1);  // relay 2 is not enabled: stays off
    io->UpdateAlarmActions(9, 1, 0);  // not an action of this board
    io->UpdateAlarmActions(0, 1, 0);
    Cycle();
    EXPECT_EQ("1", Gpio(103));
    EXPECT_EQ("0", Gpio(128));
    EXPECT_EQ("0", Gpio(45));  // DO 2 on = low
    EXPECT_EQ("1", Gpio(41));
    io->UpdateAlarmActions(5, 0, 1);
    Cycle();
    EXPECT_EQ("0", Gpio(103));
    EXPECT_FALSE(TAssertRecorder::Has("'TIntIOFsm'"));
}

TEST_F(IntIo, ModelWithoutDigitalIo) {
    SetModelType(0);
    Start();
    EnableAo(2, 0);
    EditPgm([](TPgmSettings& p) {
        p.PutDOIntChanEn(0, 1);
        p.PutDIIntChanEn(0, 1);
    });
    Cycle();
    io->UpdateAlarmActions(3, 1, 1);
    EXPECT_EQ(0, io->GetDOStatus(0));
    EXPECT_EQ(0, io->GetDOHealth());
    EXPECT_EQ(0, io->GetDIHealth());
    EXPECT_EQ(0, io->GetAOHealth());  // no third output
    EXPECT_EQ(0, io->GetDIChannelPinValue(0));
    EXPECT_FALSE(TAssertRecorder::Has("'TIntIOFsm'"));
}

TEST_F(IntIo, DigitalInputLevelsAndBadChannels) {
    Start();
    m_board.WriteFile("/sys/class/gpio/gpio110/value", "1\n");  // DI 2 = bank 3 pin 14
    EXPECT_EQ(1, io->GetDIChannelPinValue(1));
    EXPECT_EQ(0, io->GetDIChannelPinValue(0));
    EXPECT_EQ(0, io->GetDIChannelPinValue(2));
    EXPECT_EQ(0, io->GetDIChannelPinValue(255));
    EXPECT_EQ(0, io->GetRelayStatus(7));
    EXPECT_FALSE(TAssertRecorder::Has("'TIntIOFsm'"));
}

TEST_F(IntIo, ConfigurationFailureIsLoggedOnceAndKeptUntilDisabled) {
    Start();
    TChipModels::I2cAdc(1, 0).SetPresent(false);
    EnableAi();
    for (int i = 0; i < 3; ++i) Cycle();
    EXPECT_EQ(1u, m_world.Count(TEventIds::EVT_ANLG_I_P_CFG_FAILED));
    EXPECT_EQ(0, io->GetAIHealth());
    // Back again: still left alone until the input is disabled and enabled.
    TChipModels::I2cAdc(1, 0).SetPresent(true);
    Cycle();
    EXPECT_EQ(0, io->GetAIHealth());
    EditPgm([](TPgmSettings& p) { p.PutAIIntChanEn(0); });
    Cycle();
    EnableAi();
    Cycle();
    EXPECT_EQ(1, io->GetAIHealth());
    // An output whose converter does not answer.
    TChipModels::I2cDac(1, 1).SetPresent(false);
    EnableAo(1, 0);
    Cycle();
    Cycle();
    EXPECT_EQ(1u, m_world.Count(TEventIds::EVT_ANLG_O_P_CFG_FAILED));
    EXPECT_EQ(0, io->GetAOHealth() & 0x2);
    EXPECT_FALSE(TAssertRecorder::Has("'TIntIOFsm'"));
}

TEST_F(IntIo, ManufacturingCountsOutOfOrderMakeTheChannelUnhealthy) {
    // The input's counts (495, 2485) swapped, the first output's 0 at 4 mA.
    EditMfg([](u8* d) {
        for (u32 i = 14; i + 3 < 52; ++i) {
            if (TLeBytes::GetU16(d + i) == 495 && TLeBytes::GetU16(d + i + 2) == 2485) {
                TLeBytes::PutU16(d + i, 2485);
                TLeBytes::PutU16(d + i + 2, 495);
            }
            if (TLeBytes::GetU16(d + i) == 735 && TLeBytes::GetU16(d + i + 2) == 3355) {
                TLeBytes::PutU16(d + i, 0);
                break;
            }
        }
    });
    ASSERT_EQ(2485, mfgSettingsG.GetIntAI4mACnts());
    ASSERT_EQ(0, mfgSettingsG.GetIntAO4mACnts_Chan_1());
    Start();
    EnableAo(0, 0);
    EnableAi();
    TChipModels::I2cAdc(1, 0).SetCounts(k12mA);
    Cycle();
    EXPECT_EQ(0, io->GetAIHealth());
    EXPECT_EQ(0, io->GetAOHealth());
    EXPECT_FALSE(TAssertRecorder::Has("'TIntIOFsm'"));
}

TEST_F(IntIo, LoggingAndTotalsOfAFlowInput) {
    Start();
    EnableAi();
    EditPgm([](TPgmSettings& p) {
        p.PutAIIntChanParamType(PARAM_FLOW);
        p.PutVirtualTotEnableFlag(4, 1);
        p.PutMechTotEnableFlag(1);
        p.PutMechTotFlowSrc(4);
        p.PutMechTotVolumePerPulse(100);
    });
    PutLogChan(0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_INT_ANALOG_IN, 15);
    TChipModels::I2cAdc(1, 0).SetCounts(k12mA);
    const u32 pulsesBefore = sampleG.PendingPulses(1);
    Cycle();
    TDataLog::DataNowStruct now{};
    dataLogG.GetNow(0, now);
    EXPECT_NEAR(50.0f, now.value, 0.05f);
    EXPECT_EQ(std::vector<u32>{9}, m_world.refreshes);
    // First logging: the totals start; 15 minutes on: 15 x the flow given.
    io->StoreAIMeasurements(1);
    EXPECT_EQ(0.0f, io->GetFlowTotalizer());
    TSysClock::Advance(15 * 60);
    Cycle();
    io->StoreAIMeasurements(1);
    const f32 v = 15 * 50.0f;
    EXPECT_NEAR(v, io->GetFlowTotalizer(), 1.0f);
    EXPECT_NEAR(v, io->GetResetTotalizerFlow(), 1.0f);
    EXPECT_NEAR(v, NvF32(26), 1.0f);
    EXPECT_EQ(7u, sampleG.PendingPulses(1) - pulsesBefore);  // 750 at 100 per pulse
    // A gap of 70 minutes adds nothing.
    TSysClock::Advance(75 * 60);
    Cycle();
    io->StoreAIMeasurements(1);
    EXPECT_NEAR(v, io->GetFlowTotalizer(), 1.0f);
    // A zero average leaves everything; a negative one lowers the totals.
    const f32 before = io->GetFlowTotalizer();
    TSysClock::Advance(15 * 60);
    io->StoreAIMeasurements(1);  // no samples: average 0
    EXPECT_EQ(before, io->GetFlowTotalizer());
    EditPgm([](TPgmSettings& p) { p.PutAIIntChanLowPrcsVal(-100); });
    TChipModels::I2cAdc(1, 0).SetCounts(600);  // about 4.8 mA: negative flow
    Cycle();
    io->StoreAIMeasurements(1);
    TSysClock::Advance(15 * 60);
    Cycle();
    io->StoreAIMeasurements(1);
    EXPECT_LT(io->GetFlowTotalizer(), before);
    io->ResetVirtualFlowTotalizer();
    EXPECT_EQ(0.0f, io->GetResetTotalizerFlow());
    EXPECT_EQ(0.0f, NvF32(26));
}

TEST_F(IntIo, ActiveIntervalOfZeroIsNeverDue) {
    Start();
    EnableAi();
    PutLogChan(0, DATA_SRC_LOGGER, SENSOR_LOGGER, PARAM_INT_ANALOG_IN, 0);
    TChipModels::I2cAdc(1, 0).SetCounts(k12mA);
    Cycle();
    dataLogG.SetNow(0, 0, -1.0f);
    io->StoreAIMeasurements(1);
    TDataLog::DataNowStruct now{};
    dataLogG.GetNow(0, now);
    EXPECT_NEAR(50.0f, now.value, 0.05f);  // the sample, not an average
    EXPECT_FALSE(TAssertRecorder::Has("'TIntIOFsm'"));
}

TEST_F(IntIo, RefreshQueuesOneWakeUpAndRebootIsAcknowledgedOnce) {
    io->Refresh();  // before the first run: nothing
    Start();
    io->Send(IO_REFRESH_TIMEOUT_SIG);  // first cycle, then asleep
    EXPECT_EQ(0u, io->wakes);
    io->Refresh();
    io->Refresh();
    io->UpdateAlarmActions(5, 1, 0);
    EXPECT_EQ(1u, io->wakes);
    io->Send(INTIO_WAKE_SIG);  // running: a refresh now is done once more
    io->Refresh();
    io->Send(IO_REFRESH_TIMEOUT_SIG);
    io->Send(IO_REFRESH_TIMEOUT_SIG);  // asleep again
    io->Refresh();
    EXPECT_EQ(2u, io->wakes);
    u32 acks = 0;
    struct TAcks : IRebootCounter {
        u32* n;
        void IncrementRebootCounter() override { ++*n; }
    } counter;
    counter.n = &acks;
    rebootCounterLinkG.Wire(&counter);
    io->Send(REBOOT_SIG);
    io->Send(REBOOT_SIG);
    EXPECT_EQ(1u, acks);
}

TEST_F(IntIo, CalibrationChecks) {
    EXPECT_TRUE(io->VerifyAI(0xFFFF, 0xFFFF));
    EXPECT_FALSE(io->VerifyAI(100, 100));
    EXPECT_FALSE(io->VerifyAI(100, 8192));
    EXPECT_FALSE(io->VerifyAO(3, 4.0f, 20.0f));
    EXPECT_TRUE(io->VerifyAO(0, kNaN, kNaN));
    std::vector<u8> types;
    TIntIOFsm::GetAIParamTypes(types);
    EXPECT_EQ((std::vector<u8>{4, 5, 2, 6, 20}), types);
}

}  // namespace

namespace {

// What the slave's registers and remote commands reach of the I/O objects,
// and the alarm object through the links wired at start, with channels from
// outside.
TEST_F(IntIo, RemoteStyleCallsOutOfRangeAreRefused) {
    TBringUpLinks::WireIo();
    TLiveRegisterSource live;
    EXPECT_FALSE(live.SetAoDacCountsForProdTest(3, 100));
    EXPECT_TRUE(live.SetAoDacCountsForProdTest(2, 100));
    EXPECT_FALSE(live.UpdateAlarmActions(9, true));
    EXPECT_EQ(0.0f, live.AiValue(200));
    EXPECT_EQ(0.0f, live.AoValue(7, 0));
    EXPECT_EQ(0, live.DiLevel(2));
    EXPECT_EQ(0.0f, live.AiFlowTotal(9, true));
    f32 gain = 0, offset = 0;
    EXPECT_FALSE(aoMfgCalLinkG->GetAOMfgCal(0, 3, gain, offset));
    EXPECT_FALSE(aoMfgCalLinkG->GetAOMfgCal(1, 1000, gain, offset));
    EXPECT_FALSE(aoMfgCalLinkG->GetAOMfgCal(7, 0, gain, offset));
    EXPECT_TRUE(aoMfgCalLinkG->GetAOMfgCal(1, 0, gain, offset));
    EXPECT_EQ(1.0f, gain);  // no module record read yet
    u8 level = 9;
    EXPECT_FALSE(alarmIoLinkG->GetDIChannelPinValue(2, level));
    EXPECT_EQ(0, level);
    EXPECT_FALSE(alarmIoLinkG->ReadDIPin(4, level));
    alarmIoLinkG->UpdateIntAlarmActions(1000, true);
    alarmIoLinkG->UpdateModAlarmActions(1000, true);
    EXPECT_FALSE(TAssertRecorder::Has("'TIntIOFsm'"));
    EXPECT_FALSE(TAssertRecorder::Has("'TIOFsm'"));
}

}  // namespace
