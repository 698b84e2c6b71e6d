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
    EXPECT_TRUE(Has(Screen(), "corresponding to 4mA")) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().Row(591)->Text(1), "Flow");
    Keys("D R");
    Choose(0);
    EXPECT_TRUE(Has(Screen(), "Setting failed")) << Screen().text;
    Keys("R");
    Keys("L L");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanScale(), 1);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanParamType(), PARAM_FLOW);
}

// A new type goes on to its low and then its high value (OK on the low
// editor always leads to the high one); either key on the high one ends at
// the list with what was accepted kept in the copy, stored on leaving.
// Going back to the stored type erases nothing, so it is not asked.
TEST_F(AiBasic, ANewTypeChainsTheLowAndTheHighValue) {
    struct CaseT {
        const char* what;
        TIoTwin::TwinT twin;
        u32 chan;
        const char* toLow;  // from the list: Level is one up from Velocity
        const char* leftLow;
        const char* onLow;
        const char* leftHigh;  // "": the high editor is not reached
        const char* onHigh;
        u8 type;
        f32 low;
        f32 high;
    };
    const CaseT cases[] = {
        {"board, OK on both", TIoTwin::TWIN_INTERNAL, 0, "D R U R R", "Back", "> #1000 R", "Back", "> #9000 R",
         PARAM_LEVEL, 10.0f, 90.0f},
        {"module input 2, left on the high one", TIoTwin::TWIN_MODULE, 1, "D R U R R", "Cancel", "> #1000 R", "Cancel",
         "> #9000 L", PARAM_LEVEL, 10.0f, 5.0f},
        {"left on the low one", TIoTwin::TWIN_INTERNAL, 0, "D R U R R", "Back", "> #1000 L", "", "", PARAM_LEVEL, 1.0f,
         5.0f},
        {"back to the stored type", TIoTwin::TWIN_INTERNAL, 0, "D R U R R L R D R", "Back", "R", "Back", "R",
         PARAM_VELOCITY, 1.0f, 5.0f},
        {"the low row", TIoTwin::TWIN_MODULE, 0, "Dx3 R", "Cancel", "> #2000 R", "Cancel", "R", PARAM_VELOCITY, 20.0f,
         5.0f},
    };
    for (const CaseT& c : cases) {
        PcWrites([&](TPgmSettings& p) {
            const TIoTwin::AiTraitsT& t = TIoTwin::Ai(c.twin);
            t.restore(p, c.chan);
            t.putEn(p, c.chan, 1);
            t.putParam(p, c.chan, PARAM_VELOCITY);
            t.putLowPv(p, c.chan, 1.0f);
            t.putHighPv(p, c.chan, 5.0f);
        });
        const std::vector<u8> before = LiveImage();
        Open(new TUiStateAiBasic(c.twin, c.chan));
        Keys(c.toLow);
        TScreenView v = Screen();
        EXPECT_TRUE(Has(v, "corresponding to 4mA")) << c.what << v.text;
        EXPECT_EQ(v.title, "Analog Input " + std::to_string(c.chan + 1)) << c.what;
        EXPECT_EQ(v.left, c.leftLow) << c.what;
        Keys(c.onLow);
        if (*c.leftHigh != 0) {
            v = Screen();
            EXPECT_TRUE(Has(v, "corresponding to 20mA")) << c.what << v.text;
            EXPECT_EQ(v.left, c.leftHigh) << c.what;
            Keys(c.onHigh);
        }
        v = Screen();
        EXPECT_EQ(v.title, "Basic Settings") << c.what << v.text;
        const TIoTwin::AiTraitsT& t = TIoTwin::Ai(c.twin);
        const TPgmSettings* copy = TUiStateAiBasic::MyPgm();
        ASSERT_NE(copy, nullptr) << c.what;
        EXPECT_EQ(t.getParam(*copy, c.chan), c.type) << c.what;
        EXPECT_NEAR(t.getLowPv(*copy, c.chan), c.low, 1e-3) << c.what;
        EXPECT_NEAR(t.getHighPv(*copy, c.chan), c.high, 1e-3) << c.what;
        EXPECT_EQ(LiveImage(), before) << c.what;
        Keys("M");
        const TPgmSettings* live = TPgmFile::GetPgm();
        EXPECT_EQ(t.getParam(*live, c.chan), c.type) << c.what;
        EXPECT_NEAR(t.getLowPv(*live, c.chan), c.low, 1e-3) << c.what;
        EXPECT_NEAR(t.getHighPv(*live, c.chan), c.high, 1e-3) << c.what;
    }
    // The type chooser names what it asks for above its rows.
    Open(new TUiStateAiBasic(TIoTwin::TWIN_INTERNAL, 0));
    Keys("D R");
    const TScreenView chooser = Screen();
    EXPECT_TRUE(Has(chooser, "heading \"Select Source Type\"")) << chooser.text;
    Keys("M");
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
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
