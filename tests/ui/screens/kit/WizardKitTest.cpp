/*
 * Drives a sensor calibration wizard with keys and faked sensor answers, from the diagnostics menu
 * to the result and back. StartWizard takes the shared context and makes the first step, whose
 * right key starts the readings and opens the wait. When the run ends, the wait calls Result,
 * which gives either the failure page or the averages, with Finish leading on to the verify
 * question. The context and the readings are reached through globals, so the readings must exist
 * before the first step is confirmed, and the first step must be gone before another wizard can
 * begin.
 */
#include <cstring>

#include "TAssertRecorder.h"
#include "TCalibSummary.h"
#include "TConfirmationWin.h"
#include "TLeBytes.h"
#include "TPromptBar.h"
#include "TReadingAccumulator.h"
#include "TReadingWait.h"
#include "TSensor.h"
#include "TSensorPrompt.h"
#include "TSensorResult.h"
#include "TSensorScreenFixture.h"
#include "TSensorText.h"
#include "TUiStateMgr.h"
#include "TUiStateSensorDiagMenu.h"
#include "TVerifyQuestion.h"
#include "TWizardContext.h"
#include "TextIds.h"

namespace {

// A small calibration wizard built from the kit as a family would build
// one: a first step, n readings of an RT5200 record (distance, temperature,
// no-echo count), a summary with the average, the verify question.
struct TTestRecord {
    u8 wanted = 1;
};
TWizardContext<TTestRecord> testWizard;

// Distance is at offset 10, temperature at 6 and the no-echo count at 131. The floats are not
// aligned there, so they are copied and not read through a pointer. A count other than 0 refuses
// the reading, though v has been written by then.
bool TakeUlvex(const u8* r, f32* v) {
    std::memcpy(&v[0], r + 10, 4);
    std::memcpy(&v[1], r + 6, 4);
    return r[131] == 0;
}
// The record is 134 bytes and yields 2 values. The last flag decides what a refused later request
// does: false ends the run, true asks again on the next tick.
const TReadingAccumulator::DefT kUlvexReadings = {SENSOR_ULVEX, 134, 2, &TakeUlvex, false};
const TReadingAccumulator::DefT kRetriedReadings = {SENSOR_ULVEX, 134, 2, &TakeUlvex, true};
const TReadingAccumulator::DefT* testReadingDef = &kUlvexReadings;
TReadingAccumulator* testReadings = nullptr;

void Finish(TUiState* s) {
    auto* verify = new TVerifyQuestion(SENSOR_PORT_1, testWizard);
    if (!TUiStateMgr::AddState(TWizardHome::Follow(s, verify, 1))) ADD_FAILURE();
}

TUiState* Result(TReadingWait& wait, bool ok) {
    if (!ok) return TSensorResult::MeasureFailed(TString(), 100, wait.HomeLevel());
    auto* s = new TCalibSummary(true, &Finish);
    // Average 0 is the distance and 1 the temperature, in the order TakeUlvex writes them.
    // Distances of 40, 41 and 42 give 41.00 in.
    s->Line(420, TCalibSummary::Value(wait.Readings().Average(0), 2, TString(L"in")));
    s->Line(424, TCalibSummary::Value(wait.Readings().Average(1), 1, TString()));
    s->HomeLevel(2);  // Retry: over the wait to the first step
    return s;
}
const TReadingWait::DefT kWait = {393, 924, &Result};

class TTestFirstStep : public TUiState {
public:
    TTestFirstStep() : TUiState(new TConfirmationWin()) {}
    // The context ends with the first step, so every way out that removes this state also frees
    // the wizard for the next run.
    ~TTestFirstStep() override { testWizard.End(); }
    void DataAcquire() override {
        TSensorText::Title(Window(), TSensorText::SetupTitle(SENSOR_PORT_1, SENSOR_ULVEX), 100);
        Window()->PromptBar()->PromptLeft(TSensorText::Id(testWizard.LeftPromptText()));
        Window()->PromptBar()->PromptRight(TSensorText::Id(15));
    }
    TUiState* LeftSoftkeyButton() override { return testWizard.Leave(this); }
    TUiState* RightSoftkeyButton() override {
        testWizard.TakeHome(this);
        // The outcome of the first request is not tested here: if it is refused, the wait opens
        // all the same and turns to the failure page on the next tick.
        testReadings->Start(SENSOR_PORT_1, testWizard.Record()->wanted);
        auto* wait = new TReadingWait(kWait, *testReadings, TString(), 0);
        return TWizardHome::Follow(this, wait, static_cast<short>(HomeLevel() + 1));
    }
};

TUiState* StartWizard(TUiState* home, u8 wanted) {
    TTestRecord* rec = testWizard.Begin(home);
    // Begin gives null while a wizard is running. No first step may be made then, since its
    // destructor would end the run that is under way.
    if (rec == nullptr) return nullptr;
    rec->wanted = wanted;
    return new TTestFirstStep();
}

class WizardKit : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override {
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_ULVEX);
        m_readings = std::make_unique<TReadingAccumulator>(*testReadingDef);
        testReadings = m_readings.get();
    }
    void TearDown() override {
        testReadingDef = &kUlvexReadings;
        TSensorScreenFixture::TearDown();
    }
    // The diagnostics menu as the wizard's home, the wizard over it.
    void OpenWizard(u8 wanted, bool homeGiven = false) {
        Open(TUiStateSensorDiagMenu::CreateSensorDiagTypeScreen(SENSOR_PORT_1));
        ASSERT_EQ(Screen().title, "Diagnostics");
        TUiState* first = StartWizard(homeGiven ? TUiStateMgr::State() : nullptr, wanted);
        ASSERT_NE(first, nullptr);
        Open(first);
    }
    // The sensor ends the query under way with this record.
    void Reading(f32 distance, f32 temperature, u8 noEcho = 0) {
        std::vector<u8> r(134, 0);
        std::memcpy(&r[10], &distance, 4);
        std::memcpy(&r[6], &temperature, 4);
        r[131] = noEcho;
        // Record and status must be in place before the tick, on which the answer is picked up.
        // The offsets above are those TakeUlvex reads.
        m_recs.record = r;
        m_ctl.status = 1;
        Keys("~");
    }
    // The progress text of the reading under way (the wait shows it).
    std::string Progress() const {
        const TString text = m_readings->Progress();
        const std::wstring& t = text;
        return std::string(t.begin(), t.end());
    }
    static bool Shows(const TScreenView& v, const std::string& s) { return v.text.find(s) != std::string::npos; }

    std::unique_ptr<TReadingAccumulator> m_readings;
};

TEST_F(WizardKit, ThreeReadingsAveragedIntoTheSummaryThenVerifyReturnsHomeFromTheDiagnostics) {
    OpenWizard(3);
    EXPECT_EQ(Screen().left, "Cancel");
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Setup Port 1 (RT5200)");  // carried over from the first step
    EXPECT_EQ(Progress(), "Measurement 1 of 3");
    ASSERT_EQ(m_ctl.requests.size(), 1u);
    EXPECT_EQ(m_ctl.requests[0].second, MEASURE_CALIBRATION);
    const size_t beeps = Beeps();
    Keys("M");  // the readings may not be left
    EXPECT_GT(Beeps(), beeps);
    Keys("~3");  // busy
    Reading(40.0f, 10.0f);
    EXPECT_EQ(Progress(), "Measurement 2 of 3");
    Reading(41.0f, 12.0f);
    Reading(42.0f, 14.0f);
    EXPECT_EQ(m_ctl.requests.size(), 3u);
    v = Screen();
    EXPECT_TRUE(Shows(v, "Calibration Complete")) << v.text;
    EXPECT_TRUE(Shows(v, "41.00 in")) << v.text;
    EXPECT_TRUE(Shows(v, "12.0")) << v.text;
    EXPECT_EQ(v.title, "Setup Port 1 (RT5200)");
    EXPECT_EQ(v.left, "Retry");
    Keys("R");
    v = Screen();
    EXPECT_TRUE(Shows(v, "Verify")) << v.text;
    EXPECT_EQ(v.right, "Yes");
    Keys("R");
    ASSERT_EQ(m_ctl.requests.size(), 4u);
    EXPECT_EQ(m_ctl.requests[3].second, MEASURE_FORCED);
    Reading(40.0f, 10.0f);
    EXPECT_EQ(Screen().right, "Refresh");
    Keys("L");
    EXPECT_EQ(Screen().title, "Diagnostics");
    EXPECT_FALSE(testWizard.IsRunning());
}

TEST_F(WizardKit, RetryStartsACleanRunAndNoOnTheQuestionReturnsHome) {
    OpenWizard(1);
    Keys("R");
    Reading(30.0f, 5.0f);
    Keys("L");  // Retry: back to the first step
    EXPECT_EQ(Screen().right, "Next");
    Keys("R");
    Reading(50.0f, 5.0f);
    TScreenView v = Screen();
    // If the 30 in of the first run were still in the sum, the average would read 40.00.
    EXPECT_TRUE(Shows(v, "50.00 in")) << v.text;
    Keys("R L");
    EXPECT_EQ(Screen().title, "Diagnostics");
    EXPECT_FALSE(testWizard.IsRunning());
}

// Every way a run ends without a result gives the failure page, which may
// be left, and nothing reaches an assertion.
TEST_F(WizardKit, EveryFailedRunShowsTheFailurePage) {
    // The order must match names, which is indexed by these values.
    enum CaseT { REFUSED, FAILED, NO_ECHO, UNPLUGGED, NO_RECORD, LATER_REFUSED, NEVER_ENDS };
    const char* const names[] = {"first request refused", "query failed", "no echo on the second reading",
                                 "sensor unplugged", "record missing", "later request refused",
                                 "a query never ended"};
    TAssertRecorder::Clear();
    for (int c = REFUSED; c <= NEVER_ENDS; ++c) {
        // Each case starts from a fresh control and a plugged sensor, as earlier cases leave a
        // refusal, a status or a removed sensor behind.
        m_ctl = TFakeSensorControl();
        m_ctl.accept = c != REFUSED;
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_ULVEX);
        OpenWizard(2);
        Keys("R");
        switch (c) {
            case REFUSED: Keys("~"); break;
            case FAILED:
                m_ctl.status = 0;
                Keys("~");
                break;
            case NO_ECHO:
                Reading(40.0f, 10.0f);
                // The count of 3 makes TakeUlvex refuse the second reading, and that ends the
                // whole run even though the first reading was good.
                Reading(40.0f, 10.0f, 3);
                break;
            case UNPLUGGED:
                TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_NOT_ASSIGNED);
                Reading(40.0f, 10.0f);
                break;
            case NO_RECORD:
                m_ctl.status = 1;
                Keys("~");
                break;
            case LATER_REFUSED:
                m_ctl.accept = false;
                // The first reading arrives normally; it is the request for the second, made on
                // the same tick, that is refused.
                Reading(40.0f, 10.0f);
                break;
            case NEVER_ENDS: UiTicks(TReadingWait::kReadingTicks); break;
        }
        // Otherwise the case with the missing record would find the record of the case before it.
        m_recs.record.clear();
        TScreenView v = Screen();
        EXPECT_TRUE(Shows(v, "Measurement Failed")) << names[c] << "\n" << v.text;
        EXPECT_EQ(v.title, "Setup Port 1 (RT5200)") << names[c];
        Keys("L");  // back to the first step
        EXPECT_EQ(Screen().right, "Next") << names[c];
        Keys("L");
        EXPECT_EQ(Screen().title, "Diagnostics") << names[c];
        Keys("L");
        EXPECT_FALSE(testWizard.IsRunning()) << names[c];
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(WizardKit, ARetriedFamilyCountsAReadingOnceAndAsksAgainUntilTaken) {
    testReadingDef = &kRetriedReadings;
    // The fixture has already built readings without the retry flag, so they are replaced before
    // the wizard starts, and the global pointer with them.
    m_readings = std::make_unique<TReadingAccumulator>(*testReadingDef);
    testReadings = m_readings.get();
    OpenWizard(2);
    Keys("R");
    m_ctl.accept = false;
    Reading(40.0f, 10.0f);
    Keys("~2");
    EXPECT_EQ(m_ctl.requests.size(), 4u);  // the first, then one a tick
    m_ctl.accept = true;
    Keys("~");
    EXPECT_EQ(Progress(), "Measurement 2 of 2");
    EXPECT_EQ(m_readings->Taken(), 1u);
    Reading(44.0f, 10.0f);
    // (40 + 44) / 2 = 42. Had the first reading been counted again during the refused ticks, the
    // average would be lower.
    EXPECT_TRUE(Shows(Screen(), "42.00 in")) << Screen().text;
}

TEST_F(WizardKit, AGivenHomeReadsSkipAndASecondWizardIsRefused) {
    OpenWizard(1, true);
    EXPECT_EQ(Screen().left, "Skip");
    TAssertRecorder::Clear();
    // The running wizard holds the context, so the second start gets null and a recorded error,
    // while the first run goes on.
    EXPECT_EQ(StartWizard(nullptr, 1), nullptr);
    EXPECT_TRUE(TAssertRecorder::Has("'TWizardHome'"));
    TAssertRecorder::Clear();
    Keys("L");
    EXPECT_EQ(Screen().title, "Diagnostics");
    EXPECT_FALSE(testWizard.IsRunning());
}

TEST_F(WizardKit, APromptShowsItsHeadingMessageAndOnlyItsPrompts) {
    // The 0 stands in the place of the left prompt: without a text the key is hidden.
    const TSensorPrompt::DefT notice = {100, kTextWarning, 1170, 0, kTextOk, 1};
    TUiState* s = TSensorPrompt::Make(notice, TString(L"Notice"), 7, nullptr, nullptr);
    Open(s);
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Notice");
    EXPECT_TRUE(Shows(v, "Warning")) << v.text;
    EXPECT_EQ(v.left, "");
    EXPECT_EQ(v.right, "OK");
    Keys("L");  // hidden: does nothing
    EXPECT_EQ(Screen().title, "Notice");
}

}  // namespace
