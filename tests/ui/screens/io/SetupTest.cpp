#include "TAssertRecorder.h"
#include "IoScreenLinks.h"
#include "TIoScreenFixture.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TConfirmationWin.h"
#include "TUiStateAoSetup.h"
#include "TUiStateInputScreen.h"

namespace {

class Setup : public TIoScreenFixture {
protected:
    // Channels of every kind: the board's input, port 2, module input 2,
    // port 3 (a two-port logger stops there), port 1.
    void Channels() {
        PcWrites([](TPgmSettings& p) {
            p.PutAIIntChanEn(1);
            p.PutAIIntChanParamType(PARAM_LEVEL);
            p.PutAIChanEn(1, 1);
            p.PutAIChanParamType(1, PARAM_FLOW);
            LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_INT_ANALOG_IN);
            LogChannel(p, 1, DATA_SRC_PORT2, PARAM_VELOCITY);
            LogChannel(p, 2, DATA_SRC_IO_MODULE, PARAM_IO_ANALOG_IN_2);
            LogChannel(p, 3, DATA_SRC_PORT3, PARAM_LEVEL);
            LogChannel(p, 4, DATA_SRC_PORT1, PARAM_LEVEL);
        });
    }
    void Start(TIoTwin::TwinT twin = TIoTwin::TWIN_INTERNAL, u32 chan = 0) { Open(new TUiStateAoSetup(twin, chan)); }
    static std::vector<std::string> Labels(const TScreenView& v) {
        std::vector<std::string> out;
        for (const auto& r : v.rows) out.push_back(r.Text(0));
        return out;
    }
};

TEST_F(Setup, SourceListsByModelWithTheInputLabels) {
    Channels();
    struct CaseT {
        u8 model;
        std::vector<long> tags;
    };
    const CaseT cases[] = {{0, {802, 0, 1, 2}}, {1, {802, 0, 1, 2, 3, 4}}};
    for (const CaseT& c : cases) {
        Model(c.model);
        PcWrites([](TPgmSettings& p) { p.RestoreIntAO(0); });
        Start();
        Keys("D R");
        const TScreenView v = Screen();
        EXPECT_EQ(v.Tags(), c.tags) << int(c.model) << v.text;
        const std::vector<std::string> labels = Labels(v);
        ASSERT_GE(labels.size(), 4u);
        EXPECT_EQ(labels[1], "Level INT ");
        EXPECT_EQ(labels[2], "Velocity 2");
        EXPECT_EQ(labels[3], "Flow IO 2");
        Keys("M");
    }
}

// Kept as the wizard always did: showing the list with the stored source
// listed stores the output as enabled; Cancel afterwards does not undo it.
TEST_F(Setup, TheSourceStepStoresAtOnceWhenTheStoredSourceIsListed) {
    Channels();
    PcWrites([](TPgmSettings& p) { p.PutAOIntChanSrc(0, 1); });
    Start();
    Keys("D R");
    EXPECT_EQ(Screen().SelectedTag(), 1);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanEn(0), 1);
    Keys("L L");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanEn(0), 1);
}

TEST_F(Setup, DisableStoresTheDefaults) {
    PcWrites([](TPgmSettings& p) {
        p.PutAOIntChanEn(1, 1);
        p.PutAOIntChanErrLoopVal(1, 5.0f);
    });
    Start(TIoTwin::TWIN_INTERNAL, 1);
    EXPECT_EQ(Screen().SelectedTag(), 1);
    Keys("U R");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanEn(1), 0);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanErrLoopVal(1), 23.0f);
    EXPECT_TRUE(m_int.Refreshed());
}

// The whole road: the stores touch only the output's record.
TEST_F(Setup, ARunStoresTheOutputAndGoesOnToTheCalibration) {
    PcWrites([](TPgmSettings& p) { LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE); });
    const std::vector<u8> before = LiveImage();
    Start();
    // Enable, channel 0, 4-20 mA, 0 and 20 V, External, 23.0 mA.
    Keys("D R R R <x4 #0000 R <x4 #0200 R R R");
    EXPECT_EQ(Screen().left, "Skip") << Screen().text;
    const std::vector<u8> after = LiveImage();
    const u32 off = TPgmSettings::OFF_AO_INT;
    EXPECT_EQ(after[off], 1);
    EXPECT_EQ(after[off + 1], 0);
    EXPECT_EQ(after[off + 2], 1);
    EXPECT_EQ(after[off + 3], 0);
    EXPECT_EQ(TLeBytes::GetF32(&after[off + 12]), 0.0f);
    EXPECT_EQ(TLeBytes::GetF32(&after[off + 16]), 20.0f);
    EXPECT_EQ(TLeBytes::GetF32(&after[off + 20]), 23.0f);
    for (u32 i = 0; i < TPgmSettings::PGM_ID_OFFSET; ++i) {
        if (i >= off && i < off + TPgmSettings::AO_SIZE) continue;
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window") << Screen().text;
}

TEST_F(Setup, AHighValueEqualToTheLowIsRefused) {
    PcWrites([](TPgmSettings& p) { LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE); });
    Start();
    Keys("D R R R <x4 #0050 R <x4 #0050 R");
    EXPECT_EQ(Screen().headings.at(0), "Setting failed") << Screen().text;
    Keys("R");
    EXPECT_EQ(Screen().right, "Next");
    EXPECT_NE(Screen().text.find("20"), std::string::npos);
}

TEST_F(Setup, TheTransferValueStartsAt22mAOnA0To20mAScale) {
    PcWrites([](TPgmSettings& p) {
        LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE);
        p.PutAOIntChanErrLoopVal(0, 3.0f);
    });
    Start();
    Keys("D R R D R R R R");
    EXPECT_EQ(Screen().spin, (std::vector<std::string>{"[2]", "2", ".", "0", "mA"})) << Screen().text;
}

// A module output without a module: the data are stored, no calibration.
TEST_F(Setup, TheModuleWizardCalibratesOnlyWithAModule) {
    PcWrites([](TPgmSettings& p) { LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE); });
    m_mod.Model(2);
    Start(TIoTwin::TWIN_MODULE, 0);
    Keys("D R R R <x4 #0000 R <x4 #0200 R R R");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOChanEn(0), 1);
    EXPECT_EQ(Screen().kind, "icon-menu-window");
}

// Equal ends never reach the program from the wizard: the early store of
// the source step leaves the process values alone while the record holds
// equal ones.
TEST_F(Setup, TheSourceStepNeverStoresEqualEnds) {
    PcWrites([](TPgmSettings& p) {
        LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE);
        p.PutAOIntChanLowPrcsVal(0, 5.0f);
        p.PutAOIntChanHighPrcsVal(0, 5.0f);
    });
    Start();
    PcWrites([](TPgmSettings& p) { p.PutAOIntChanHighPrcsVal(0, 9.0f); });
    Keys("D R");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanEn(0), 1);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanLowPrcsVal(0), 5.0f);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanHighPrcsVal(0), 9.0f);
}

// The scale step refuses a scale the stored calibration cannot take.
TEST_F(Setup, TheScaleStepRefusesAScaleTheCalibrationCannotTake) {
    m_mfg.offset = -500.0f;
    PcWrites([](TPgmSettings& p) {
        LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE);
        p.PutAOIntChanMeasuredLow(0, 2.0f);
        p.PutAOIntChanMeasuredHigh(0, 18.0f);
    });
    Start();
    Keys("D R R D R");
    EXPECT_EQ(Screen().headings.at(0), "Setting failed") << Screen().text;
    Keys("R");
    EXPECT_NE(Screen().text.find("0-20mA"), std::string::npos);
    Keys("U R");
    EXPECT_NE(Screen().text.find("corresponding to 4mA"), std::string::npos) << Screen().text;
}

// A program the store refuses (here a channel source a PC wrote) is kept,
// and the user is told.
TEST_F(Setup, ARefusedStoreShowsSettingFailedAndKeepsTheProgram) {
    PcWrites([](TPgmSettings& p) {
        p.PutAOIntChanEn(0, 1);
        LogChannel(p, 5, 9, PARAM_LEVEL);
    });
    const std::vector<u8> before = LiveImage();
    Start();
    Keys("U R");
    EXPECT_EQ(Screen().headings.at(0), "Setting failed") << Screen().text;
    EXPECT_EQ(LiveImage(), before);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// The data-log programming may renumber the channels: the source step
// stores what the live program holds when it is shown again.
class FakeDatalog : public IIoScreenHost {
public:
    TUiState* DatalogProgram() override {
        ++opened;
        return new TUiStateInputScreen(new TConfirmationWin(), nullptr, nullptr, nullptr, nullptr);
    }
    int opened = 0;
};

TEST_F(Setup, AfterTheDatalogProgrammingTheSourceIsReadAgain) {
    FakeDatalog host;
    ioScreenHostLinkG.Wire(&host);
    PcWrites([](TPgmSettings& p) { LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE); });
    Start();
    Keys("D R U R");
    EXPECT_EQ(host.opened, 1);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanEn(0), 1);
    // Meanwhile a channel went in front and the output's source moved to 1.
    PcWrites([](TPgmSettings& p) {
        LogChannel(p, 1, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE);
        LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_RAIN);
        p.PutAOIntChanSrc(0, 1);
    });
    Keys("L");
    EXPECT_EQ(Screen().SelectedTag(), 1) << Screen().text;
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanSrc(0), 1);
    ioScreenHostLinkG.WireStandIn();
}

}  // namespace
