/*
 * Runs two calibrations that share one record: a level offset, taken in air or in flow, and a
 * velocity multiplier. The first screen settles the path and Measure starts the readings; once
 * they end, Result either stores the in-air offset at once or opens an entry for the true value.
 * The commit of that entry works out the correction, stores it through a fresh program copy and
 * queues a summary, which leads on to the verify question when it succeeded. Level and velocity
 * sit in the record in base units after the readings and in the user's units once an entry or the
 * in-air branch has converted them, so the order of these steps matters.
 */
#include "TUiStatePirelCalib.h"

#include <cmath>
#include <cstring>

#include "PgmLimits.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TCalibSummary.h"
#include "TConfirmationWin.h"
#include "TFixedPointEdit.h"
#include "TLeBytes.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorPrompt.h"
#include "TSensorResult.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TSetupWizard.h"
#include "TUiStateMgr.h"
#include "TUiStatePirelAdvance.h"
#include "TVerifyQuestion.h"
#include "TextIds.h"
#include "UiTools.h"

namespace {
const char* const kModule = "'TUiStatePirelCalib'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
// Bounds both the spinner and the clamp in CountDataCommit.
constexpr u8 kMaxReadings = 6;
// Record offsets of the values read.
constexpr u32 kOffTemperature = 20;
constexpr u32 kOffLevel = 40;
constexpr u32 kOffVelocity = 44;

const TSensorPrompt::DefT kInstruction = {kIcon, kTextInAir, kTextInAirMessage, kTextCancel, kTextNext, 1};

// For the commit callbacks, which return nothing and so must hand the next screen to the state
// manager themselves. A null state or a refused one trips the assertion.
void Queue(TUiState* s) {
    if (s == nullptr || !TUiStateMgr::AddState(s)) Q_FAIL(kModule);
}

// "Label: value" under an entry.
TString Footer(u32 label, const TString& value) {
    TString s = TSensorText::Label(label);
    s.Append(TString(L" "));
    s.Append(value);
    return s;
}

TString Unit(ParamTypeT p) { return TSensorUnits::UnitText(TSensorUnits::UserUnit(*TPgmFile::GetPgm(), p)); }
}  // namespace

TWizardContext<TUiStatePirelCalib::RecordT> TUiStatePirelCalib::m_wizard;
// The 3 matches the values that Take fills, and Result reads the averages by the same indexes.
const TReadingAccumulator::DefT TUiStatePirelCalib::m_readingDef = {SENSOR_PIREL, kRecordSize, 3,
                                                                   &TUiStatePirelCalib::Take, false};
TReadingAccumulator TUiStatePirelCalib::m_readings(TUiStatePirelCalib::m_readingDef);
const TReadingWait::DefT TUiStatePirelCalib::m_waitDef = {393, 924, &TUiStatePirelCalib::Result};

TUiStatePirelCalib::TUiStatePirelCalib(TBaseWin* window) : TUiState(window) {}

// Ending the wizard here ties it to the first screen, although the later screens' static callbacks
// work on its record too.
TUiStatePirelCalib::~TUiStatePirelCalib() { m_wizard.End(); }

// The kind and the window are chosen together: kind 1 needs the list window and kind 0 the
// confirmation window, since DataAcquire and RightSoftkeyButton cast by kind without a check. When
// the wizard cannot begin, no window is created and the caller gets null.
TUiState* TUiStatePirelCalib::CreateLevelCalWizard(SensorPortT port, TUiState* home) {
    RecordT* r = m_wizard.Begin(home);
    if (r == nullptr) return nullptr;
    r->port = port;
    r->kind = 1;
    return new TUiStatePirelCalib(new TSelectListWin(0));
}

TUiState* TUiStatePirelCalib::CreateVelocityCalWizard(SensorPortT port, TUiState* home) {
    RecordT* r = m_wizard.Begin(home);
    if (r == nullptr) return nullptr;
    r->port = port;
    r->kind = 0;
    return new TUiStatePirelCalib(new TConfirmationWin());
}

TUiState* TUiStatePirelCalib::LevelAfterSetup(SensorPortT port, TUiState* home, short homeLevel) {
    TUiState* s = CreateLevelCalWizard(port, home);
    // RightSoftkeyButton counts on from this level, so it has to be set before the screen is used.
    if (s != nullptr) s->HomeLevel(homeLevel);
    return s;
}

// Fills level, velocity and temperature in that order, which Result relies on. No record is turned
// down here.
bool TUiStatePirelCalib::Take(const u8* record, f32* values) {
    values[0] = TLeBytes::GetF32(record + kOffLevel);
    values[1] = TLeBytes::GetF32(record + kOffVelocity);
    values[2] = TLeBytes::GetF32(record + kOffTemperature);
    return true;
}

void TUiStatePirelCalib::DataAcquire() {
    const RecordT& r = Rec();
    TBaseWin* w = Window();
    w->PromptBar()->PromptLeft(TSensorText::Id(m_wizard.LeftPromptText()));
    if (r.kind == 1) {
        auto* list = static_cast<TSelectListWin*>(w);
        TSensorText::Title(w, TSensorText::SetupTitle(r.port, SENSOR_PIREL), kIcon);
        w->ClientColor(kColour);
        w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
        w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
        TSetupWizard::Heading(this, kTextLevelHeading, TSetupWizard::HEADING_TEXT_THEN_BLANK);
        list->ClearList();
        // The last argument is the tag that RightSoftkeyButton copies into inAir: 1 for in air, 0
        // for in flow. It is not the row index, which runs the other way: in air is row 0.
        list->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(kTextInAir)), 1);
        list->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(kTextInFlow)), 0);
        list->SelectedIx(0);
        list->Checked(0, 1);
        Rec().inAir = 1;
    } else {
        auto* c = static_cast<TConfirmationWin*>(w);
        TSensorText::Title(w, TSensorText::Of(kTextCalibrateMultiplier), kIcon);
        c->Heading(TSensorText::Of(kTextTakeMeasurement));
        c->ConfirmationMsg(TSensorText::Of(kTextVelocityMessage));
    }
}

TUiState* TUiStatePirelCalib::LeftSoftkeyButton() { return m_wizard.Leave(this); }

TUiState* TUiStatePirelCalib::RightSoftkeyButton() {
    m_wizard.TakeHome(this);
    RecordT& r = Rec();
    // One reading is the default; only the in-flow level path goes on to ask for a count, and
    // CountDataCommit then overwrites this.
    r.wanted = 1;
    const short next = static_cast<short>(HomeLevel() + 1);
    // Has to come before the cast below, because the velocity path's window is not a list.
    if (r.kind == 0) return Measure(this, next);
    r.inAir = static_cast<u8>(static_cast<TSelectListWin*>(Window())->SelectedTag());
    if (r.inAir != 0) {
        return TWizardHome::Follow(
            this, TSensorPrompt::Make(kInstruction, TString(), r.port, &InstructionCommit, nullptr), next);
    }
    auto* count = new TUiStateInputScreen(new TNumericWin(0), &CountDataAcquire, &CountDataCommit, nullptr, nullptr);
    return TWizardHome::Follow(this, count, next);
}

// A new run of readings: the sums and the count start again.
TUiState* TUiStatePirelCalib::Measure(TUiState* from, short homeLevel) {
    // The number of readings wanted is not reset, so callers must set it before they get here. The
    // old results are zeroed so that a repeated run starts without them.
    RecordT& r = Rec();
    r.level = r.velocity = r.actual = r.temperature = 0;
    m_readings.Start(r.port, r.wanted);
    return TWizardHome::Follow(from, new TReadingWait(m_waitDef, m_readings, TString(), 0), homeLevel);
}

void TUiStatePirelCalib::InstructionCommit(TUiState* s) {
    Queue(Measure(s, static_cast<short>(s->HomeLevel() + 1)));
}

void TUiStatePirelCalib::CountDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    w->ClientColor(kColour);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextCalibrate));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    w->Heading(TSensorText::Of(kTextCountHeading));
    w->Spinner(new TNumericSpinner(1, kMaxReadings, 1, 2, 2, SPINNER_UNITS_NONE, nullptr, nullptr, nullptr), 0);
    w->ShowRange(1);
}

void TUiStatePirelCalib::CountDataCommit(TUiState* s) {
    auto* w = static_cast<TNumericWin*>(s->Window());
    const f32 n = w->Spinner() != nullptr ? w->Spinner()->CurrentNumericValue() : 1.0f;
    // Clamped to 1 through 6 and cut to a whole number: 0.4 gives 1, 2.7 gives 2 and 9 gives 6.
    // Without a spinner the count is 1.
    Rec().wanted = static_cast<u8>(n < 1.0f ? 1 : n > kMaxReadings ? kMaxReadings : n);
    Queue(Measure(s, 1));
}

TUiState* TUiStatePirelCalib::Result(TReadingWait& wait, bool ok) {
    RecordT& r = Rec();
    const short next = static_cast<short>(wait.HomeLevel() + 1);
    auto failed = [&]() { return TSensorResult::MeasureFailed(TString(), kIcon, next); };
    if (!ok) return failed();
    const TPgmSettings& live = *TPgmFile::GetPgm();
    // The stored level offset is left out for a level calibration, since the new offset replaces
    // it and does not add to it. The velocity path adds it below, to compare the corrected level
    // with the cutout.
    r.level = m_readings.Average(0) + live.GetPirelSensorOffset(r.port);
    r.velocity = m_readings.Average(1);
    r.temperature = m_readings.Average(2);
    if (r.kind == 0) {
        r.level += live.GetPirelLvlCal(r.port);
        // Water too low for a velocity reading (the cutout enabled or not),
        // or no velocity to scale: a multiplier of 0 would null the port's
        // velocity and flow.
        if (live.GetPirelLevelCutout(r.port) > r.level || std::fabs(r.velocity) <= kZeroVelocity) return failed();
        auto* s = new TUiStateInputScreen(new TNumericWin(0), &ActualVelocityDataAcquire, &ActualVelocityDataCommit,
                                          nullptr, nullptr);
        s->HomeLevel(next);
        return s;
    }
    if (r.inAir != 0) {
        // In air the true level is zero, so the sensor offset added above comes off again and the
        // negated reading is the correction. With an average of 0.3 and a sensor offset of 1.0,
        // the level goes from 1.3 back to 0.3 and the offset is -0.3.
        r.level -= live.GetPirelSensorOffset(r.port);
        const f32 offset = -r.level;
        const bool inRange = offset >= PIREL_LVL_CAL_MIN && offset <= PIREL_LVL_CAL_MAX;
        // An offset out of range is never written. It ends in the failed summary, while one in
        // range that could not be stored gets the setting-failed notice instead.
        const bool stored = inRange && StoreLevelCal(offset);
        // Converted only after the offset is worked out, because the limits and the stored value
        // are in base units but the summary prints the user's. With actual at 0, its difference
        // line shows the offset just computed.
        r.level = TSensorUnits::ToUser(live, PARAM_LEVEL, r.level);
        r.actual = 0;
        if (inRange && !stored) return sensorScreenHostLinkG->SettingFailedNotice(next);
        return Summary(stored, 3);
    }
    // A level of exactly zero in flow counts as a failed measurement and never reaches the entry
    // screen.
    if (r.level == 0.0f) return failed();
    auto* s =
        new TUiStateInputScreen(new TNumericWin(0), &ActualLevelDataAcquire, &ActualLevelDataCommit, nullptr, nullptr);
    s->HomeLevel(next);
    return s;
}

// Takes the offset in base units. A value that the copy refuses stops the chain before the store,
// so the program file is not touched.
bool TUiStatePirelCalib::StoreLevelCal(f32 offset) {
    auto copy = TPgmCopyHolder::Fresh();
    return copy->PutPirelLvlCal(Rec().port, offset) && TPgmCopyHolder::StoreCopy(*copy);
}

// The entry of the actual value: the measured one (base unit, turned
// into the user's unit in the record) between lo and hi (base unit).
void TUiStatePirelCalib::Entry(TUiState* s, u32 heading, ParamTypeT param, f32& measured, f32 lo, f32 hi,
                               u32 footer) {
    const TPgmSettings& live = *TPgmFile::GetPgm();
    auto* w = static_cast<TNumericWin*>(s->Window());
    w->ClientColor(kColour);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextBack));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    w->Heading(TSensorText::Of(heading));
    // This changes the record itself, and the commit callbacks count on finding user units there.
    // The bounds are not affected: the callers worked them out from the base value and passed them
    // by value.
    measured = TSensorUnits::ToUser(live, param, measured);
    const u32 places = TSensorUnits::Decimals(param);
    auto* edit = new TFixedPointEdit(measured, TSensorUnits::ToUser(live, param, lo),
                                     TSensorUnits::ToUser(live, param, hi), static_cast<u8>(places), Unit(param));
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), 0);
    w->ActiveSpinIndex(2);
    w->ShowRange(1);
    w->SetFooter(TNumericWin::FOOTER_0, Footer(footer, TCalibSummary::Value(measured, places, Unit(param))));
}

void TUiStatePirelCalib::ActualLevelDataAcquire(TUiState* s) {
    // Entry must run once per measurement, as a second pass would convert the level again: at 2.54
    // user units to the base unit, 10 becomes 25.4 and would then become 64.516.
    if (s->Reentering()) return;
    RecordT& r = Rec();
    // The bounds are the measured level plus each offset limit, so what the user can enter matches
    // the offsets that can be stored. If the limits were -2 and 2, a measured 5 would allow 3 to
    // 7.
    Entry(s, kTextLevelEntry, PARAM_LEVEL, r.level, r.level + PIREL_LVL_CAL_MIN, r.level + PIREL_LVL_CAL_MAX,
          kTextLevel);
}

void TUiStatePirelCalib::ActualLevelDataCommit(TUiState* s) {
    RecordT& r = Rec();
    auto* w = static_cast<TNumericWin*>(s->Window());
    r.actual = w->Spinner()->CurrentNumericValue();
    // Both values are in the user's unit, so they can be subtracted directly: 12.0 entered against
    // 11.5 measured is an offset of 0.5, then turned into the base unit.
    f32 offset = TSensorUnits::ToBase(*TPgmFile::GetPgm(), PARAM_LEVEL, r.actual - r.level);
    // An entry at the edge of the range can land slightly outside it after the conversions; the
    // clamp keeps it from being refused.
    offset = offset < PIREL_LVL_CAL_MIN ? PIREL_LVL_CAL_MIN : offset > PIREL_LVL_CAL_MAX ? PIREL_LVL_CAL_MAX : offset;
    if (!StoreLevelCal(offset)) {
        Queue(sensorScreenHostLinkG->SettingFailedNotice(static_cast<short>(s->HomeLevel() + 1)));
        return;
    }
    Queue(TWizardHome::Follow(s, Summary(true, 4), 4));
}

void TUiStatePirelCalib::ActualVelocityDataAcquire(TUiState* s) {
    // As with the level, coming back must not convert the measured velocity a second time.
    if (s->Reentering()) return;
    RecordT& r = Rec();
    // The bounds from the magnitude: a velocity measured negative must not
    // turn them round.
    const f32 m = std::fabs(r.velocity);
    Entry(s, kTextVelocityEntry, PARAM_VELOCITY, r.velocity, m * PIREL_SITE_MULTIPLIER_MIN,
          m * PIREL_SITE_MULTIPLIER_MAX, kTextVelocity406);
}

void TUiStatePirelCalib::ActualVelocityDataCommit(TUiState* s) {
    RecordT& r = Rec();
    const TPgmSettings& live = *TPgmFile::GetPgm();
    auto* w = static_cast<TNumericWin*>(s->Window());
    r.actual = w->Spinner()->CurrentNumericValue();
    // Both go back to base units because kZeroVelocity is compared with a base value, here as in
    // Result. An actual 3.0 against a measured 2.0 gives a multiplier of 1.5.
    const f32 a = TSensorUnits::ToBase(live, PARAM_VELOCITY, r.actual);
    const f32 m = TSensorUnits::ToBase(live, PARAM_VELOCITY, r.velocity);
    const f32 multiplier = std::fabs(m) > kZeroVelocity ? a / m : 0.0f;
    // Written as a negated range test so that a multiplier that is not a number fails too. Nothing
    // has been stored at this point, and the summary reports the failure.
    if (!(multiplier >= PIREL_SITE_MULTIPLIER_MIN && multiplier <= PIREL_SITE_MULTIPLIER_MAX) ||
        std::fabs(m) <= kZeroVelocity) {
        Queue(TWizardHome::Follow(s, Summary(false, 4), 4));
        return;
    }
    auto copy = TPgmCopyHolder::Fresh();
    // A failed store returns before the advanced settings' copy is touched, so that copy does not
    // take a multiplier the program file lacks.
    if (!copy->PutPirelSiteMultiplier(r.port, multiplier) || !TPgmCopyHolder::StoreCopy(*copy)) {
        Queue(sensorScreenHostLinkG->SettingFailedNotice(static_cast<short>(s->HomeLevel() + 1)));
        return;
    }
    // Started from the advanced settings, whose copy is stored when they
    // close: it takes the new multiplier too, or the close would undo it.
    if (TPgmSettings* tree = TUiStatePirelAdvance::MyPgm()) (void)tree->PutPirelSiteMultiplier(r.port, multiplier);
    Queue(TWizardHome::Follow(s, Summary(true, 4), 4));
}

// Expects level, velocity and actual in the user's units already; only the temperature is still as
// averaged, and it is shown in the unit that BaseUnit returns. After a failure no commit callback
// is given, so the verify question does not follow.
TUiState* TUiStatePirelCalib::Summary(bool success, short homeLevel) {
    const RecordT& r = Rec();
    const TPgmSettings& live = *TPgmFile::GetPgm();
    auto* s = new TCalibSummary(success, success ? &SummaryCommit : nullptr);
    const u32 tPlaces = TSensorUnits::Decimals(PARAM_TEMPERATURE);
    const UmT tUnit = TSensorUnits::BaseUnit(PARAM_TEMPERATURE);
    const TString temperature = TCalibSummary::Value(ConvertFromBaseUnit(PARAM_TEMPERATURE, tUnit, r.temperature),
                                                     tPlaces, TSensorUnits::UnitText(tUnit));
    if (r.kind == 0) {
        const u32 places = TSensorUnits::Decimals(PARAM_VELOCITY);
        s->Line(kTextRt5100Velocity, TCalibSummary::Value(r.velocity, places, Unit(PARAM_VELOCITY)));
        s->Line(kTextActualVelocity, TCalibSummary::Value(r.actual, places, Unit(PARAM_VELOCITY)));
        // Read from the program file and not from the record, so after a failed calibration the
        // line shows the multiplier that stays in force.
        s->Line(kTextCalibrateMultiplier, TCalibSummary::Value(live.GetPirelSiteMultiplier(r.port), places, TString()));
    } else {
        const u32 places = TSensorUnits::Decimals(PARAM_LEVEL);
        s->Line(kTextActualLevel, TCalibSummary::Value(r.actual, places, Unit(PARAM_LEVEL)));
        s->Line(kTextMeasuredLevel, TCalibSummary::Value(r.level, places, Unit(PARAM_LEVEL)));
        // For a level the correction is worked out again from the two lines above it, not read
        // from the settings.
        s->Line(kTextLevelCal, TCalibSummary::Value(r.actual - r.level, places, Unit(PARAM_LEVEL)));
    }
    s->Line(kTextTemperature, temperature);
    s->HomeLevel(homeLevel);
    return s;
}

void TUiStatePirelCalib::SummaryCommit(TUiState* s) {
    // The verify question gets the same wizard, so it continues this run and does not begin a new
    // one.
    Queue(TWizardHome::Follow(s, new TVerifyQuestion(Rec().port, m_wizard), 1));
}
