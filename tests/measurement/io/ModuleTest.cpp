// The RT5404 module object over the host module model: recognition, events
// and status flag on plugging, records that are not accepted, power-up
// sequence, actions and inputs, totals of its inputs.
#include <cmath>
#include <cstring>

#include "TBoard.h"
#include "TChipModels.h"
#include "TEepromModel.h"
#include "TEventIds.h"
#include "TGenSettings.h"
#include "TI2cAdcModel.h"
#include "TI2cExpanderModel.h"
#include "TIOFsm.h"
#include "TIoFixture.h"
#include "TLeBytes.h"
#include "TModuleModel.h"
#include "TPgmFile.h"
#include "Global.h"
#include "TSpiExpanderModel.h"
#include "TStatusField.h"
#include "TSysClock.h"
#include "ZpkSignals.h"

namespace {

class TTestIo : public TIOFsm {
public:
    u32 wakes = 0;
    u32 cycles = 0;
    void Start() { init(); }
    void Send(QP::QSignal sig) {
        const QP::QEvt e{sig, 0, 0};
        dispatch(&e);
    }

protected:
    void PostWake() override { ++wakes; }
    void PostCycle() override { ++cycles; }
};

// 16 mA with the new module's record (6400 at 4 mA, 32000 at 20 mA).
constexpr s16 k16mA = 25600;

class Module : public TIoFixture {
protected:
    void SetUp() override {
        TIoFixture::SetUp();
        TModuleModel::Enable(true);
        TStatusField::ResetForTest();
        genSettingsG.FileStartup();
        ASSERT_TRUE(genSettingsG.PutRT54KEnFlgStat(1));
        io.reset(new TTestIo());
        io->Start();
    }
    void TearDown() override {
        io.reset();
        TModuleModel::Enable(false);
        TIoFixture::TearDown();
    }
    void Plug(bool in) {
        static int n = 0;
        // A new content each time, so the model sees the change.
        m_board.WriteFile("/board/chips/module.preset",
                          std::string("plugged=") + (in ? "1" : "0") + "\n#" + std::to_string(++n) + "\n");
    }
    bool Flag() const { return (TStatusField::ReadStatusField() & TStatusField::STATUS_IO_MODULE_CONNECTED) != 0; }
    void PutRecord(const u8 (&r)[45]) { ASSERT_TRUE(TChipModels::ModuleEeprom().Poke(0, r, 45)); }
    std::unique_ptr<TTestIo> io;
};

TEST_F(Module, EventsOnlyOnChangesOfTheConnection) {
    io->Cycle();  // enabled, nothing plugged
    EXPECT_TRUE(m_world.events.empty());
    EXPECT_FALSE(Flag());
    Plug(true);
    Waits().clear();
    io->Cycle();
    EXPECT_EQ(1u, m_world.Count(TEventIds::EVT_RT5404_DETECTED));
    EXPECT_TRUE(Flag());
    EXPECT_EQ(1, io->GetModelType());
    // Power-up: off 1000 ms, supply on 2000 ms, reset pulse 50 ms, 50 ms.
    ASSERT_GE(Waits().size(), 4u);
    EXPECT_EQ(1000u, Waits()[0].ms);
    EXPECT_EQ(2000u, Waits()[1].ms);
    EXPECT_EQ(50u, Waits()[2].ms);
    EXPECT_EQ(50u, Waits()[3].ms);
    // Configured: the next cycle only refreshes.
    Waits().clear();
    io->Cycle();
    EXPECT_TRUE(Waits().empty());
    Plug(false);
    io->Cycle();
    io->Cycle();
    EXPECT_EQ(1u, m_world.Count(TEventIds::EVT_RT5404_REMOVED));
    EXPECT_FALSE(Flag());
    EXPECT_EQ(2, io->GetModelType());
    Plug(true);
    io->Cycle();
    io->Cycle();
    EXPECT_EQ(2u, m_world.Count(TEventIds::EVT_RT5404_DETECTED));
    EXPECT_EQ(1u, m_world.Count(TEventIds::EVT_RT5404_REMOVED));
    EXPECT_FALSE(TAssertRecorder::Has("'TIOFsm'"));
}

TEST_F(Module, RecordsThatAreNotAccepted) {
    struct Case {
        const char* what;
        void (*edit)(u8 (&r)[45]);
        bool seal;  // CRCs made afresh after the edit
    } const cases[] = {
        {"erased", [](u8 (&r)[45]) { std::memset(r, 0xFF, sizeof r); }, false},
        {"model 0", [](u8 (&r)[45]) { r[18] = 0; }, true},
        {"body CRC", [](u8 (&r)[45]) { r[40] ^= 1; }, false},
        {"header CRC", [](u8 (&r)[45]) { r[3] ^= 1; }, false},
        {"counts out of order", [](u8 (&r)[45]) { TLeBytes::PutU16(r + 27, 100); }, true},
    };
    for (const Case& c : cases) {
        u8 r[45];
        TModuleModel::DefaultRecord(r);
        c.edit(r);
        if (c.seal) TModuleModel::SealRecord(r);
        PutRecord(r);
        Plug(true);
        io.reset(new TTestIo());
        io->Start();
        io->Cycle();
        EXPECT_TRUE(m_world.events.empty()) << c.what;
        EXPECT_FALSE(io->IsModuleConnected()) << c.what;
        EXPECT_FALSE(Flag()) << c.what;
    }
    EXPECT_FALSE(TAssertRecorder::Has("'TIOFsm'"));
}

TEST_F(Module, ActionsInputsAndBadChannels) {
    EditPgm([](TPgmSettings& p) {
        p.PutACRelayChanEn(0, 1);
        p.PutDIChanEn(1, 1);
    });
    char level = 9;
    EXPECT_FALSE(io->ReadDIPin(1, level));  // not connected yet
    EXPECT_EQ(0, level);
    io->UpdateAlarmActions(7, 1);  // not connected: nothing
    EXPECT_EQ(0, io->GetRelayStatus(0));
    Plug(true);
    io->Cycle();
    ASSERT_TRUE(io->IsModuleConnected());
    io->UpdateAlarmActions(7, 1);
    io->UpdateAlarmActions(15, 1);  // not an action of the module
    io->UpdateAlarmActions(3, 1);
    io->Cycle();
    EXPECT_TRUE(TChipModels::I2cExpander(2).PinLevel(8));
    EXPECT_FALSE(TChipModels::I2cExpander(2).PinLevel(9));  // relay 1 enabled
    // Input 2 (EA pin 3) goes high: its alarm kind (6) is refreshed.
    m_world.refreshes.clear();
    TChipModels::I2cExpander(0).SetInputs(1u << 3);
    io->Cycle();
    EXPECT_EQ(1u, std::count(m_world.refreshes.begin(), m_world.refreshes.end(), 6u));
    EXPECT_TRUE(io->ReadDIPin(1, level));
    EXPECT_EQ(1, level);
    EXPECT_FALSE(io->ReadDIPin(4, level));
    EXPECT_EQ(0, io->GetRelayStatus(9));
    EXPECT_FALSE(io->SetAOHold(5, 4.0f, 1));
    EXPECT_FALSE(io->VerifyAO(3, 4.0f, 20.0f));
    EXPECT_FALSE(io->VerifyAI(2, 100, 200));
    EXPECT_TRUE(std::isnan(io->GetAIPrcsVal(2)));
    EXPECT_EQ(0, io->GetAOCalHighDacCnts(3));
    EXPECT_EQ(0.0f, io->GetFlowTotalizer(2));
    io->ResetFlowTotalizer(7);
    io->ResetPaceVolumeResidue(7);
    EXPECT_FALSE(TAssertRecorder::Has("'TIOFsm'"));
}

TEST_F(Module, DisablingPowersOffAndEnablingPowersTheInputsAgain) {
    EditPgm([](TPgmSettings& p) { p.PutDIChanEn(0, 1); });
    Plug(true);
    io->Cycle();
    ASSERT_TRUE(io->IsModuleConnected());
    EXPECT_TRUE(TChipModels::I2cExpander(0).PinLevel(14));  // input supply on
    ASSERT_TRUE(genSettingsG.PutRT54KEnFlgStat(0));
    io->Cycle();
    EXPECT_FALSE(TChipModels::SpiExpander(1).PinLevel(5));
    EXPECT_FALSE(Flag());
    ASSERT_TRUE(genSettingsG.PutRT54KEnFlgStat(1));
    io->Cycle();
    EXPECT_TRUE(io->IsModuleConnected());
    EXPECT_TRUE(TChipModels::I2cExpander(0).PinLevel(14));
}

TEST_F(Module, OnlyPositiveAveragesAddToTheTotals) {
    EditPgm([](TPgmSettings& p) {
        p.PutAIChanEn(1, 1);
        p.PutAIChanParamType(1, PARAM_FLOW);
        p.PutAIChanLowPrcsVal(1, -100);
        p.PutVirtualTotEnableFlag(6, 1);
        p.PutPacingSrc(7);
    });
    PutLogChan(0, DATA_SRC_IO_MODULE, SENSOR_IO_MODULE, PARAM_IO_ANALOG_IN_2, 15);
    Plug(true);
    io->Cycle();  // powers the module up: its chips start afresh
    ASSERT_TRUE(io->IsModuleConnected());
    io->StoreAIMeasurements(1);  // the reading at count 0 (-150) is not totalled
    const u32 pulsesBefore = sampleG.PendingPulses(0);
    TChipModels::I2cAdc(0, 1).SetCounts(k16mA);  // 16 mA of -100..100: 50
    io->Cycle();
    EXPECT_NEAR(50.0f, io->GetAIPrcsVal(1), 0.05f);
    io->StoreAIMeasurements(1);
    TSysClock::Advance(15 * 60);
    io->Cycle();
    io->StoreAIMeasurements(1);
    const f32 total = io->GetFlowTotalizer(1);
    EXPECT_NEAR(750.0f, total, 1.0f);
    EXPECT_EQ(7u, sampleG.PendingPulses(0) - pulsesBefore);  // pacing every 100
    // A negative average changes nothing.
    TChipModels::I2cAdc(0, 1).SetCounts(9600);  // 6 mA: about -75
    TSysClock::Advance(15 * 60);
    io->Cycle();
    io->StoreAIMeasurements(1);
    EXPECT_EQ(total, io->GetFlowTotalizer(1));
    io->ResetFlowTotalizer(1);
    EXPECT_EQ(0.0f, io->GetResetTotalizerFlow(1));
}

TEST_F(Module, RetriesWhileAbsentAndQueuesOneWakeUp) {
    // Run: the first cycle is posted; absent, it goes to sleep.
    EXPECT_EQ(1u, io->cycles);
    io->Send(CYCLE_SIG);
    EXPECT_FALSE(io->IsModuleConnected());
    io->Send(IO_REFRESH_TIMEOUT_SIG);  // 20 s later
    EXPECT_EQ(1u, io->wakes);
    io->Send(MINUTE_SIG);
    io->Refresh();
    EXPECT_EQ(1u, io->wakes);  // one wake-up queued at most
    io->Send(IOMODULE_WAKE_SIG);
    EXPECT_EQ(2u, io->cycles);
    io->Send(CYCLE_SIG);
    io->Send(MINUTE_SIG);
    EXPECT_EQ(2u, io->wakes);
}

}  // namespace
