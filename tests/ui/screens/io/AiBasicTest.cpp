#include "TAssertRecorder.h"
#include "TIoScreenFixture.h"
#include "TPgmFile.h"
#include "TUiStateAiBasic.h"
#include "TUiStateAiInputs.h"

namespace {

bool Has(const TScreenView& v, const std::string& text) { return v.text.find(text) != std::string::npos; }

class AiBasic : public TIoScreenFixture {
protected:
    void Arrange() override {
        TIoScreenFixture::Arrange();
        PcWrites([](TPgmSettings& p) { p.PutAIIntChanEn(1); });
    }
    void Choose(long tag) {
        for (int i = 0; i < 8 && Screen().SelectedTag() != tag; ++i) Keys("D");
        ASSERT_EQ(Screen().SelectedTag(), tag);
        Keys("R");
    }
};

// Whatever a PC wrote: rows by enable and input type, no assertion.
TEST_F(AiBasic, RowsFollowTheProgramAndBadValuesShowAsSuch) {
    struct CaseT {
        const char* what;
        void (*write)(TPgmSettings&);
        std::vector<long> rows;
        long tag;
        const char* value;
    };
    const CaseT cases[] = {
        {"disabled", [](TPgmSettings& p) { p.PutAIIntChanEn(0); }, {534}, 534, "Disable"},
        {"loop", [](TPgmSettings&) {}, {534, 591, 570, 568, 569}, 591, "Level"},
        {"type 30", [](TPgmSettings& p) { p.Wr8(2797, 30); }, {534, 591, 570}, 591, "Invalid"},
        {"scale 7", [](TPgmSettings& p) { p.Wr8(2798, 7); }, {534, 591, 570, 568, 569}, 570, "4-20mA"},
        {"pulse", [](TPgmSettings& p) { p.PutAIIntType(1); }, {534, 962, 963, 27}, 962, "500 msec"},
        {"pulse unit 114", [](TPgmSettings& p) { p.PutAIIntType(1); p.Wr8(2820, 114); }, {534, 962, 963, 27}, 963,
         "---"},
    };
    for (const CaseT& c : cases) {
        PcWrites([](TPgmSettings& p) { p.RestoreIntAI(); p.PutAIIntChanEn(1); });
        PcWrites(c.write);
        Open(new TUiStateAiBasic(TIoTwin::TWIN_INTERNAL, 0));
        const TScreenView v = Screen();
        EXPECT_EQ(v.Tags(), c.rows) << c.what;
        ASSERT_NE(v.Row(c.tag), nullptr) << c.what;
        EXPECT_EQ(v.Row(c.tag)->Text(1), c.value) << c.what;
        Keys("M");
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// Disabling a logged input is asked at the edit; the data go only when
// the list is closed.
TEST_F(AiBasic, DisableOfALoggedInputAsksAtTheEdit) {
    PcWrites([](TPgmSettings& p) { LogChannel(p, 0, DATA_SRC_LOGGER, 25); });
    const std::vector<u8> before = LiveImage();
    Open(new TUiStateAiBasic(TIoTwin::TWIN_INTERNAL, 0));
    Keys("R");
    Choose(0);
    EXPECT_TRUE(Has(Screen(), "The program change requires")) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().Row(534)->Text(1), "Enable");
    Keys("R");
    Choose(0);
    Keys("R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{534}));
    EXPECT_EQ(LiveImage(), before);
    Keys("M");
    TPgmSettings::LogChanStruct log{};
    (void)TPgmFile::GetPgm()->GetLogChanSetupInfo(0, log);
    EXPECT_EQ(log.source, 255);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanEn(), 0);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(AiBasic, ANewTypeIsAskedAndTheScaleEditorRefusesWhatTheCountsFail) {
    PcWrites([](TPgmSettings& p) {
        p.PutAIIntChanLowCalAdcCnt(500);
        p.PutAIIntChanHighCalAdcCnt(4500);
    });
    Open(new TUiStateAiBasic(TIoTwin::TWIN_INTERNAL, 0));
    Keys("D R");
    Choose(PARAM_FLOW);
    EXPECT_TRUE(Has(Screen(), "The program change requires")) << Screen().text;
    Keys("R");
    EXPECT_EQ(Screen().Row(591)->Text(1), "Flow");
    Keys("D R");
    Choose(0);
    EXPECT_TRUE(Has(Screen(), "Setting failed")) << Screen().text;
    Keys("R");
    Keys("L L");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanScale(), 1);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanParamType(), PARAM_FLOW);
}

}  // namespace

namespace {

// A program a PC wrote with a type above 25, pulse unit 114 and scale 7:
// every analog input screen opens and steps without an assertion.
TEST_F(AiBasic, BadProgramOpensEveryScreen) {
    PcWrites([](TPgmSettings& p) {
        p.Wr8(2797, 30);
        p.Wr8(2798, 7);
        p.Wr8(2820, 114);
    });
    const char* const walks[] = {
        "R R L",        // input list, settings menu
        "R R R R R L",  // setup wizard: enable, the type list, the scale list
        "R R D R L",    // calibration introduction
        "R R D D R L",  // basic settings
        "R R D D D R",  // restore prompt
    };
    for (const char* keys : walks) {
        Open(new TUiStateAiInputs(TIoTwin::TWIN_INTERNAL));
        Keys(keys);
        Keys("M");
    }
    PcWrites([](TPgmSettings& p) { p.PutAIIntType(1); });
    Open(new TUiStateAiBasic(TIoTwin::TWIN_INTERNAL, 0));
    Keys("D R D R");
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

}  // namespace
