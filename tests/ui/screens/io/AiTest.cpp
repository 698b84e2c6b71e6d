/*
 * Plays an operator at the analog input screens and compares what the display shows with what
 * reaches the live program. PcWrites prepares the program, m_int feeds counts and readings, Open
 * starts a screen state and Keys walks on from there, so a key string depends on the page and
 * selection the previous one left. Screen() gives a snapshot that has to be taken again after
 * further keys. The program outlives a screen, so loops over cases rewrite the fields they depend
 * on.
 */
#include "L16Screen.h"
#include "PegFramework.h"
#include "TAssertRecorder.h"
#include "TIoScreenFixture.h"
#include "TPgmFile.h"
#include "TProgressWin.h"
#include "TUiStateAiCalib.h"
#include "TUiStateAiInputs.h"
#include "TUiStateIntIOSetup.h"
#include "TUiStateMgr.h"

namespace {

// Written to both calibration counts before a case, so that counts found afterwards can only come
// from that case.
constexpr u16 kNoCal = 0xFFFF;

bool Has(const TScreenView& v, const std::string& text) { return v.text.find(text) != std::string::npos; }

class Ai : public TIoScreenFixture {
protected:
    // Leaves the internal input and the module's first input on, the module's second untouched.
    // The tests count on this: a disabled input's calibration row is grey and could not be
    // entered.
    void Arrange() override {
        TIoScreenFixture::Arrange();
        PcWrites([](TPgmSettings& p) {
            p.PutAIIntChanEn(1);
            p.PutAIChanEn(0, 1);
        });
    }
    // The internal input's settings menu, from the Internal I/O menu.
    void SettingsMenu() {
        Open(new TUiStateIntIOSetup());
        // The first R opens the input list, the second selects its first row and lands on "Analog
        // Input 1" with the top row selected.
        Keys("R R");
    }
    // Through both points of the calibration at these counts.
    void Calibrate(u16 low, u16 high) {
        // A count must be in place before the key that captures it. The first R leaves the opening
        // page, the second takes the low point, and the third takes the high point and ends on the
        // summary.
        m_int.AiCount(0, low);
        Keys("R R");
        m_int.AiCount(0, high);
        Keys("R");
    }
};

TEST_F(Ai, InputListAndCalibrationRowFollowEnableAndInputType) {
    struct CaseT {
        u8 en;
        u8 type;
        const char* value;
        bool calibration;
    };
    const CaseT cases[] = {
        {0, 0, "Disabled", false},
        {1, 0, "Enabled", true},
        {1, 1, "Enabled", false},  // a pulse input has no loop to calibrate
    };
    for (const CaseT& c : cases) {
        // Both fields are written in each case, so no enable or type carries over from the case
        // before.
        PcWrites([&](TPgmSettings& p) {
            p.PutAIIntChanEn(c.en);
            p.PutAIIntType(c.type);
        });
        Open(new TUiStateIntIOSetup());
        Keys("R");
        TScreenView v = Screen();
        EXPECT_EQ(v.title, "Analog Input");
        EXPECT_EQ(v.Row(0)->Text(1), c.value);
        Keys("R");
        v = Screen();
        EXPECT_EQ(v.title, "Analog Input 1");
        EXPECT_EQ(v.Tags(), (std::vector<long>{216, 217, 219, 412}));
        const std::vector<long> on = v.EnabledTags();
        // Row 217, the calibration, stays listed in each case; what changes is whether it can be
        // selected.
        EXPECT_EQ(std::find(on.begin(), on.end(), 217) != on.end(), c.calibration) << c.value << int(c.type);
        // Back goes past the list.
        Keys("L");
        EXPECT_EQ(Screen().title, "Internal I/O");
    }
}

TEST_F(Ai, ModuleInputsEachOfferCalibrationByTheirOwnEnable) {
    Open(new TUiStateAiInputs(TIoTwin::TWIN_MODULE));
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Analog Inputs");
    EXPECT_EQ(v.Row(0)->Text(1), "Enabled");
    EXPECT_EQ(v.Row(1)->Text(1), "Disabled");
    Keys("D R");
    v = Screen();
    EXPECT_EQ(v.title, "Analog Input 2");
    // Input 1 is on, yet 217 is missing here, because the page looks at the enable of input 2. The
    // list row is counted from 0 and the title from 1, so row 1 opens "Analog Input 2".
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{216, 219, 412}));
}

// The lock is tested again when Select is pressed.
TEST_F(Ai, SelectUnderAClosedLockOnlyBeeps) {
    Open(new TUiStateIntIOSetup());
    Keys("R");
    // The lock closes after the list is already open, so the refusal has to come from the key
    // press itself. The beeps are counted after this point to leave out earlier ones.
    Lock();
    const size_t beeps = Beeps();
    Keys("R");
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Screen().title, "Analog Input");
}

// Restoring a flow input's defaults makes it a level input, which erases
// the data: asked first, No stores nothing.
TEST_F(Ai, RestoreOfAnotherTypeAsksBeforeErasing) {
    PcWrites([](TPgmSettings& p) { p.PutAIIntChanParamType(PARAM_FLOW); });
    const std::vector<u8> before = LiveImage();
    SettingsMenu();
    // Three D go from row 216 to 412, the first R selects the restore and the second confirms it.
    // Only then does the change of type bring up the question.
    Keys("D D D R R");
    EXPECT_TRUE(Has(Screen(), "The program change requires")) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().title, "Analog Input 1");
    EXPECT_EQ(LiveImage(), before);
    EXPECT_EQ(Screen().SelectedTag(), 412);
    // The selection is still on 412, so no D is needed: select, confirm, then Yes to the question.
    Keys("R R R");
    EXPECT_EQ(Screen().title, "Analog Input 1");
    const TPgmSettings* live = TPgmFile::GetPgm();
    // The defaults also switch the input off, although Arrange had switched it on.
    EXPECT_EQ(live->GetAIIntChanEn(), 0);
    EXPECT_EQ(live->GetAIIntChanParamType(), PARAM_LEVEL);
    EXPECT_TRUE(m_int.Refreshed());  // the store only
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Ai, RestoreOfALevelInputStoresWithoutAsking) {
    SettingsMenu();
    // The same keys as for the flow input, but the type stays level, so the second R stores and
    // returns to the menu.
    Keys("D D D R R");
    EXPECT_EQ(Screen().title, "Analog Input 1");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanEn(), 0);
}

// What the program's check of user counts lets through.
TEST_F(Ai, CalibrationCountsStoredOnlyWhenTheCheckPassesThem) {
    struct CaseT {
        u8 scale;
        u16 low;
        u16 high;
        bool stored;
    };
    // Scale 1 is 4-20 mA and 0 is 0-20 mA. The pair 500/4500 passes under the first and fails
    // under the second, so the scale decides as well as the counts. With the low count at 1000, a
    // high count of 5000 passes and 7100 does not.
    const CaseT cases[] = {
        {1, 1000, 5000, true},  {0, 1000, 5000, true}, {1, 1000, 7100, false},
        {1, 500, 4500, true},   {0, 500, 4500, false}, {1, 2485, 495, false},  // 20 mA not above 4 mA
    };
    for (const CaseT& c : cases) {
        // The first two cases use the same counts 1000/5000. Without the reset, the second would
        // find them already stored and pass even if its own calibration stored nothing.
        PcWrites([&](TPgmSettings& p) {
            p.PutAIIntChanScale(c.scale);
            p.PutAIIntChanLowCalAdcCnt(kNoCal);
            p.PutAIIntChanHighCalAdcCnt(kNoCal);
        });
        // Taken after the reset, so a refused calibration can be held against the exact bytes it
        // started from.
        const std::vector<u8> before = LiveImage();
        Open(new TUiStateAiCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr));
        Calibrate(c.low, c.high);
        const TScreenView v = Screen();
        const std::string what = std::to_string(c.scale) + " " + std::to_string(c.low) + "/" + std::to_string(c.high);
        if (c.stored) {
            EXPECT_EQ(v.headings.at(0), "☂ Calibration Success") << what;
            EXPECT_EQ(v.left, "Verify") << what;
            EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanLowCalAdcCnt(), c.low) << what;
            EXPECT_EQ(TPgmFile::GetPgm()->GetAIIntChanHighCalAdcCnt(), c.high) << what;
        } else {
            EXPECT_EQ(v.headings.at(0), "☁ Calibration Failed") << what;
            EXPECT_EQ(v.left, "") << what;
            EXPECT_TRUE(Has(v, std::to_string(c.high))) << what << v.text;
            EXPECT_EQ(LiveImage(), before) << what;
        }
        Keys("M");
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Ai, SkipStoresNothingAndReturnsToTheCaller) {
    const std::vector<u8> before = LiveImage();
    SettingsMenu();
    // One D reaches the calibration row, which opens the wizard on its first page.
    Keys("D R");
    EXPECT_EQ(Screen().left, "Skip");
    Keys("L");
    EXPECT_EQ(Screen().title, "Analog Input 1");
    EXPECT_EQ(LiveImage(), before);
}

TEST_F(Ai, SummaryShowsTheProgramsPreferredUnit) {
    PcWrites([](TPgmSettings& p) {
        p.PutAIIntChanParamType(PARAM_TEMPERATURE);
        p.PutAIIntChanLowPrcsVal(0.0f);
        p.PutAIIntChanHighPrcsVal(100.0f);
        p.PutUnitPref(PARAM_TEMPERATURE, UM_DEG_F);
    });
    // The process value is the third number on the summary. In Fahrenheit the range 0 to 100
    // becomes 32 to 212, and 50 becomes 50 * 1.8 + 32 = 122.
    m_int.AiProcess(0, 50.0f);
    Open(new TUiStateAiCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr));
    Calibrate(1000, 5000);
    const TScreenView v = Screen();
    EXPECT_TRUE(Has(v, "32.00")) << v.text;
    EXPECT_TRUE(Has(v, "212.00")) << v.text;
    EXPECT_TRUE(Has(v, "122.00")) << v.text;
}

// A type a PC wrote outside the offered ones shows bare numbers.
TEST_F(Ai, SummaryOfAnUnknownTypeDoesNotAssert) {
    // Writes the byte directly instead of through the type's setter, which is how a value outside
    // the enumeration gets into the program.
    PcWrites([](TPgmSettings& p) { p.Wr8(2797, 30); });
    Open(new TUiStateAiCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr));
    Calibrate(1000, 5000);
    EXPECT_EQ(Screen().headings.at(0), "☂ Calibration Success");
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Ai, ApplyStepsFollowTheReadingAndRedrawOnlyTheFooter) {
    Open(new TUiStateAiCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr));
    m_int.AiMfgLoop(0, 4.04f);
    Keys("R");
    EXPECT_TRUE(Has(Screen(), "Actual Reading: 4.04 mA")) << Screen().text;
    // Menu and Status only beep here.
    const size_t beeps = Beeps();
    Keys("M");
    EXPECT_EQ(Beeps(), beeps + 1);
    // The refresh flag and the invalid areas left from opening the page are read and dropped next,
    // so whatever is found after the tick was caused by the tick.
    m_int.AiMfgLoop(0, 5.5f);
    (void)m_int.Refreshed();
    L16Screen* screen = PegFramework::Screen();
    (void)screen->TakeInvalidAreas();
    TUiState* step = TUiStateMgr::State();
    // Run directly, with the invalid areas examined right afterwards; the new text is checked only
    // after UiTicks.
    TUiStateMgr::TimerTick();
    const PegRect footer = static_cast<TProgressWin*>(step->Window())->FooterRect();
    for (const PegRect& r : screen->InvalidAreas()) EXPECT_TRUE(footer.Contains(r));
    // The loop above would also pass with no area at all, so this proves that something was
    // redrawn.
    EXPECT_FALSE(screen->InvalidAreas().empty());
    EXPECT_TRUE(m_int.Refreshed());
    UiTicks(1);
    EXPECT_TRUE(Has(Screen(), "Actual Reading: 5.50 mA")) << Screen().text;
}

// The check reads through the user calibration; OK returns to the summary.
TEST_F(Ai, VerifyReturnsToTheSummary) {
    Open(new TUiStateAiCalib(TIoTwin::TWIN_INTERNAL, 0, nullptr));
    Calibrate(1000, 5000);
    // This page shows the value set by AiLoop, whereas the apply steps show the one set by
    // AiMfgLoop.
    m_int.AiLoop(0, 12.0f);
    Keys("L");
    EXPECT_TRUE(Has(Screen(), "Actual Reading: 12.00 mA")) << Screen().text;
    EXPECT_EQ(Screen().left, "");
    Keys("R");
    const TScreenView v = Screen();
    EXPECT_EQ(v.headings.at(0), "☂ Calibration Success");
    EXPECT_EQ(v.left, "Verify");
    EXPECT_EQ(v.right, "Finish");
}

}  // namespace
