#include "TAssertRecorder.h"
#include "TIoScreenFixture.h"
#include "TPgmFile.h"
#include "TUiStateAiInputs.h"
#include "TUiStateIntIOSetup.h"

namespace {

bool Has(const TScreenView& v, const std::string& text) { return v.text.find(text) != std::string::npos; }

class AiSetup : public TIoScreenFixture {
protected:
    void Arrange() override {
        TIoScreenFixture::Arrange();
        PcWrites([](TPgmSettings& p) { p.PutAIIntChanEn(1); });
    }
    // The internal input's setup wizard.
    void Wizard() {
        Open(new TUiStateIntIOSetup());
        Keys("R R R");
    }
    // Moves the selection of a list to the row of this tag, then Select.
    void Choose(long tag) {
        for (int i = 0; i < 8 && Screen().SelectedTag() != tag; ++i) Keys("D");
        ASSERT_EQ(Screen().SelectedTag(), tag);
        Keys("R");
    }
    static u8 LogSource(u32 c) {
        TPgmSettings::LogChanStruct log{};
        (void)TPgmFile::GetPgm()->GetLogChanSetupInfo(static_cast<unsigned char>(c), log);
        return log.source;
    }
};

TEST_F(AiSetup, DisableOfAnUnloggedLevelInputStoresAtOnce) {
    Wizard();
    Choose(0);
    EXPECT_EQ(Screen().title, "Analog Input 1");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{216, 217, 219, 412}));
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanEn(), 0);
    EXPECT_TRUE(m_int.Refreshed());
}

// Two channels log the input: No stores nothing, Yes frees both.
TEST_F(AiSetup, DisableOfALoggedInputAsksAndFreesItsChannels) {
    PcWrites([](TPgmSettings& p) {
        LogChannel(p, 0, DATA_SRC_LOGGER, 25);
        LogChannel(p, 1, DATA_SRC_IO_MODULE, 23);
        LogChannel(p, 2, DATA_SRC_LOGGER, 25);
    });
    const std::vector<u8> before = LiveImage();
    Wizard();
    Choose(0);
    EXPECT_TRUE(Has(Screen(), "The program change requires")) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().title, "Analog Input 1");
    EXPECT_EQ(LiveImage(), before);
    Keys("R");
    Choose(0);
    Keys("R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{216, 217, 219, 412}));
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanEn(), 0);
    // The remaining channel sorted to the front.
    EXPECT_EQ(LogSource(0), DATA_SRC_IO_MODULE);
    EXPECT_EQ(LogSource(1), 255);
    EXPECT_EQ(LogSource(2), 255);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(AiSetup, EnableStoresTheStepsAndGoesOnToTheCalibration) {
    PcWrites([](TPgmSettings& p) {
        p.PutAIIntType(1);
        p.PutAIIntPulseUnit(91);
        p.PutAIIntPulseWidthInMs(900);
    });
    Wizard();
    Choose(1);
    EXPECT_EQ(Screen().headings.at(0), "Select Source Type");
    Choose(PARAM_LEVEL);
    Choose(0);  // 0-20 mA
    EXPECT_TRUE(Has(Screen(), "corresponding to 0mA")) << Screen().text;
    Keys("> #1000 R");
    EXPECT_TRUE(Has(Screen(), "corresponding to 20mA")) << Screen().text;
    Keys("> #9000 R");
    EXPECT_EQ(Screen().left, "Skip");
    const TPgmSettings* p = TPgmFile::GetPgm();
    EXPECT_EQ(p->GetAIIntChanScale(), 0);
    EXPECT_FLOAT_EQ(p->GetAIIntChanLowPrcsVal(), 10.0f);
    EXPECT_FLOAT_EQ(p->GetAIIntChanHighPrcsVal(), 90.0f);
    // The stored input type stays; the pulse fields go back to their defaults.
    EXPECT_EQ(p->GetAIIntType(), 1);
    EXPECT_EQ(p->GetAIPulseUnit(), 90);
    EXPECT_EQ(p->GetAIIntPulseWidthInMs(), 500u);
    // Skip ends at the settings menu, past every step.
    Keys("L");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{216, 217, 219, 412}));
}

// A level input turned into a flow input, no channel logging it: the new
// type still erases the data, so it is asked.
TEST_F(AiSetup, ANewTypeAsksAtTheStoreAndNoKeepsTheProgram) {
    const std::vector<u8> before = LiveImage();
    Wizard();
    Choose(1);
    Choose(PARAM_FLOW);
    Choose(1);
    Keys("R R");
    EXPECT_TRUE(Has(Screen(), "The program change requires")) << Screen().text;
    Keys("L");
    EXPECT_TRUE(Has(Screen(), "corresponding to 20mA")) << Screen().text;
    EXPECT_EQ(LiveImage(), before);
    Keys("R R");
    EXPECT_EQ(Screen().left, "Skip");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanParamType(), PARAM_FLOW);
}

// (500, 4500) calibrates a 4-20 mA input but not a 0-20 mA one.
TEST_F(AiSetup, TheScaleStepRefusesAScaleTheStoredCountsFail) {
    PcWrites([](TPgmSettings& p) {
        p.PutAIIntChanLowCalAdcCnt(500);
        p.PutAIIntChanHighCalAdcCnt(4500);
    });
    Wizard();
    Choose(1);
    Choose(PARAM_LEVEL);
    Choose(0);
    EXPECT_TRUE(Has(Screen(), "Setting failed")) << Screen().text;
    Keys("R");
    EXPECT_EQ(Screen().SelectedTag(), 0);
    Choose(1);
    EXPECT_TRUE(Has(Screen(), "corresponding to 4mA")) << Screen().text;
}

TEST_F(AiSetup, TheModuleWithoutAModuleFinishesWithoutCalibration) {
    PcWrites([](TPgmSettings& p) { p.PutAIChanEn(1, 1); });
    m_mod.Model(2);
    Open(new TUiStateAiInputs(TIoTwin::TWIN_MODULE));
    Keys("D R R");
    EXPECT_EQ(Screen().title, "Analog Input 2");
    Choose(1);
    Choose(PARAM_LEVEL);
    Choose(1);
    Keys("R");
    EXPECT_EQ(Screen().right, "Finish");
    Keys("R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{216, 217, 219, 412}));
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIChanEn(1), 1);
}

}  // namespace
