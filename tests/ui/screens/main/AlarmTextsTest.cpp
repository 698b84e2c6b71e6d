#include <gtest/gtest.h>

#include "ConfigLinks.h"
#include "DriverLinks.h"
#include "LoggingLinks.h"
#include "PegModelDump.h"
#include "TAssertRecorder.h"
#include "TLanguageManager.h"
#include "TUiStateAlarmProgram.h"
#include "UtilLinks.h"

namespace {

std::string Utf8(const TString& s) { return PegModelDump::Utf8(s); }

class AlarmTexts : public ::testing::Test {
protected:
    void SetUp() override {
        WireUtilStandIns();
        WireDriverStandIns();
        WireConfigStandIns();
        WireLoggingStandIns();
        // Cleared after the wiring but before Init, so an assertion raised by loading the language
        // counts against the test too.
        TAssertRecorder::Clear();
        lngMgrG.Init();
    }
    void TearDown() override { EXPECT_EQ(TAssertRecorder::Count(), 0u); }
};

TEST_F(AlarmTexts, ActionsWithTheirNumbers) {
    const struct {
        unsigned long action;
        const char* text;
    } kCases[] = {
        {0, "Log Only"},           {3, "Set Internal DO 1"}, {6, "Set Internal Relay 2"}, {7, "Set RT5404 Relay 1"},
        {14, "Set RT5404 DO 4"},  {15, "None"},             {255, "None"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Utf8(TUiStateAlarmProgram::GetAlarmActionString(c.action)), c.text) << c.action;
    }
}

// A type or kind outside the tables comes from a program a PC wrote: shown,
// never asserted on.
TEST_F(AlarmTexts, TypesLongAndShortAndKindsOutsideTheTables) {
    const struct {
        unsigned char type;
        const char* text;
        const char* shortText;
    } kCases[] = {
        {0, "Low/Low", "L/L"}, {1, "Low", "Low"},         {2, "High", "High"},
        {3, "High/High", "H/H"}, {4, "Rate of Change", "RoC"}, {5, "---", "---"}, {9, "---", "---"},
    };
    for (const auto& c : kCases) {
        // The cast makes a failure print the code as a number; an unsigned char would be streamed
        // as a character.
        EXPECT_EQ(Utf8(TUiStateAlarmProgram::GetChanAlarmTrigString(c.type)), c.text) << int(c.type);
        EXPECT_EQ(Utf8(TUiStateAlarmProgram::GetChanAlarmTrigShortString(c.type)), c.shortText) << int(c.type);
    }
    EXPECT_EQ(Utf8(TUiStateAlarmProgram::GetSysAlarmKindString(12)), "Unknown");
    // Kind 0 is checked only for not falling back, so its wording may change without breaking this
    // test.
    EXPECT_NE(Utf8(TUiStateAlarmProgram::GetSysAlarmKindString(0)), "Unknown");
}

}  // namespace
