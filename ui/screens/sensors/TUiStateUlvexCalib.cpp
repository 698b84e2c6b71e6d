/*
 * Runs two calibrations that end in the same stored value, the zero-level distance: one from an
 * averaged series of readings, one from a single reading that adjusts the current level. The first
 * step starts the readings, ReadingResult turns their average into an entry screen with limits,
 * and the commit stores measured distance plus entered level. The zero-level run then goes on to a
 * summary and a verify question, while the level adjust returns home at once. The steps share a
 * static record, which lives as long as the first state. Edits go to the wizard's own copy or to
 * the basic menu's.
 */
#include "TUiStateUlvexCalib.h"

#include <algorithm>
#include <cmath>

#include "PgmLimits.h"
#include "QAssert.h"
#include "TCalibSummary.h"
#include "TConfirmationWin.h"
#include "TFixedPointEdit.h"
#include "TLeBytes.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TReadingWait.h"
#include "TSensorResult.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TStringList.h"
#include "TTitleBar.h"
#include "TUiStateMgr.h"
#include "TUiStateUlvexBasic.h"
#include "TVerifyQuestion.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateUlvexCalib'";
constexpr u32 kIcon = 100;
// The mode chooses the first window, the number of readings, the limits of the entry and what
// follows the commit.
constexpr u8 kZeroLevel = 1;
constexpr u8 kLevelAdjust = 0;
// The record's fields.
constexpr u32 kAtTemperature = 6;
// The temperature's four bytes start at 6, so they end right where the distance begins. The
// no-echo and spike fields are single bytes.
constexpr u32 kAtDistance = 10;
constexpr u32 kAtNoEcho = 131;
constexpr u32 kAtSpikes = 132;
// Indexes the values that TakeReading fills and ReadingResult reads. VALUE_COUNT has to stay last,
// as it gives the accumulator the number of values.
enum ValueT : u32 { VALUE_DISTANCE, VALUE_TEMPERATURE, VALUE_SPIKES, VALUE_COUNT };

}  // namespace

const TReadingAccumulator::DefT TUiStateUlvexCalib::m_readingDef = {SENSOR_ULVEX, 134, VALUE_COUNT, &TakeReading,
                                                                    false};
const TReadingWait::DefT TUiStateUlvexCalib::m_waitDef = {393, 789, &ReadingResult};
TWizardContext<TUiStateUlvexCalib::RecordT> TUiStateUlvexCalib::m_wizard;
// Empty while the wizard works on the basic menu's copy, and MyPgm and the destructor rely on
// that.
std::unique_ptr<TPgmCopyHolder> TUiStateUlvexCalib::m_own;
TReadingAccumulator TUiStateUlvexCalib::m_readings(TUiStateUlvexCalib::m_readingDef);

TUiStateUlvexCalib::TUiStateUlvexCalib(TBaseWin* window) : TUiState(window) {}

TUiState* TUiStateUlvexCalib::Create(SensorPortT port, TUiState* home, char useBasicCopy, u8 mode) {
    RecordT* r = m_wizard.Begin(home);
    // Without a record there is nothing to run on, so no copy or window is created.
    if (r == nullptr) return nullptr;
    r->port = port;
    r->mode = mode;
    r->wanted = 1;
    r->useBasicCopy = useBasicCopy != 0 ? 1 : 0;
    // The basic menu's copy is used only if it was asked for and that menu is open. Otherwise the
    // flag is cleared and the wizard gets a copy of its own.
    if (r->useBasicCopy == 0 || TUiStateUlvexBasic::MyPgm() == nullptr) {
        r->useBasicCopy = 0;
        m_own = std::make_unique<TPgmCopyHolder>();
    }
    // DataAcquire and RightSoftkeyButton cast the window by mode, so this choice has to agree with
    // theirs.
    TBaseWin* w = mode == kZeroLevel ? static_cast<TBaseWin*>(new TNumericWin(0)) : new TConfirmationWin();
    return new TUiStateUlvexCalib(w);
}

TUiState* TUiStateUlvexCalib::CreateZeroLevelCalWizard(SensorPortT port, TUiState* home, char useBasicCopy) {
    return Create(port, home, useBasicCopy, kZeroLevel);
}

TUiState* TUiStateUlvexCalib::CreateLevelAdjustWizard(SensorPortT port, TUiState* home, char useBasicCopy) {
    return Create(port, home, useBasicCopy, kLevelAdjust);
}

// An own copy reaches the program when the wizard ends, however it ends.
TUiStateUlvexCalib::~TUiStateUlvexCalib() {
    // The copy has to be stored before it is released, and the record is given up last. With the
    // basic menu's copy nothing is stored here, since that copy belongs to the menu.
    if (m_own) (void)m_own->Store();
    m_own.reset();
    m_wizard.End();
}

TPgmSettings* TUiStateUlvexCalib::MyPgm() {
    if (m_own) return m_own->Pgm();
    // The basic menu's copy is handed out only while a wizard is running, and it is null if that
    // menu has closed.
    return m_wizard.Record() != nullptr ? TUiStateUlvexBasic::MyPgm() : nullptr;
}

void TUiStateUlvexCalib::DataAcquire() {
    const RecordT* r = m_wizard.Record();
    if (r == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    if (r->mode == kZeroLevel) {
        auto* w = static_cast<TNumericWin*>(Window());
        w->ClientColor(111);
        TSensorText::Title(w, TSensorText::SetupTitle(r->port, SENSOR_ULVEX), kIcon);
        w->Heading(TSensorText::Of(kTextCountHeading));
        // The number of readings starts at 1 and runs to kMaxReadings in whole steps.
        auto* edit = new TFixedPointEdit(1.0f, 1.0f, kMaxReadings, 0, TString());
        w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), 0);
        w->ShowRange(1);
        w->PromptBar()->PromptLeft(TSensorText::Id(m_wizard.LeftPromptText()));
        w->PromptBar()->PromptRight(TSensorText::Id(kTextCalibrate));
    } else {
        auto* w = static_cast<TConfirmationWin*>(Window());
        TSensorText::Title(w, TSensorText::Of(kTextAdjustTitle), kIcon);
        w->Heading(TSensorText::Of(kTextTakeMeasurement));
        TStringList lines;
        TSensorText::Lines(kTextAdjustMessage, lines);
        w->ConfirmationMsg(lines);
        w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
        w->PromptBar()->PromptRight(TSensorText::Id(kTextOk));
    }
}

TUiState* TUiStateUlvexCalib::LeftSoftkeyButton() { return m_wizard.Leave(this); }

TUiState* TUiStateUlvexCalib::RightSoftkeyButton() {
    RecordT* r = m_wizard.Record();
    if (r == nullptr || !Window()->ValidateData()) return nullptr;
    // A level adjust started from the basic menu came without a home. It has to be known before
    // the commit, which returns there.
    m_wizard.TakeHome(this);
    if (r->mode == kZeroLevel) {
        auto* w = static_cast<TNumericWin*>(Window());
        // Rounds instead of truncating, so a float just below 3 still asks for 3 readings.
        r->wanted = static_cast<u8>(std::lround(w->Spinner()->CurrentNumericValue()));
    } else {
        r->wanted = 1;
    }
    // A retry from the summary comes back to this step, so the results of the previous run are
    // cleared first.
    r->distance = r->zeroLevel = r->temperature = 0.0f;
    r->spikes = 0;
    m_readings.Start(r->port, r->wanted);
    auto* wait = new TReadingWait(m_waitDef, m_readings, Window()->TitleBar()->Title(), kIcon);
    // The waiting screen lies one step further from home than this one, hence the level plus one.
    return TWizardHome::Follow(this, wait, static_cast<short>(HomeLevel() + 1));
}

// A reading with a sample that found no echo fails the measurement.
bool TUiStateUlvexCalib::TakeReading(const u8* record, f32* values) {
    values[VALUE_DISTANCE] = TLeBytes::GetF32(record + kAtDistance);
    values[VALUE_TEMPERATURE] = TLeBytes::GetF32(record + kAtTemperature);
    values[VALUE_SPIKES] = record[kAtSpikes];
    // A value that is not finite is turned down here because it would spoil the whole average.
    return record[kAtNoEcho] == 0 && std::isfinite(values[VALUE_DISTANCE]) && std::isfinite(values[VALUE_TEMPERATURE]);
}

TUiState* TUiStateUlvexCalib::Failed(TUiState* from) {
    const RecordT* r = m_wizard.Record();
    // The level adjust uses 3 and the zero-level run 2, the same levels ReadingResult gives the
    // entry screen. A missing record counts as a zero-level run.
    const short home = r != nullptr && r->mode == kLevelAdjust ? 3 : 2;
    return TSensorResult::MeasureFailed(from->Window()->TitleBar()->Title(), kIcon, home);
}

// The band of the level, in the frame the copy's mounting gives. The zero-
// level distance stored (distance as measured + level) never goes below 0:
// a level adjust's band stops there, and a zero-level band that is empty
// (a distance beyond the range) fails the measurement.
TUiState* TUiStateUlvexCalib::ReadingResult(TReadingWait& wait, bool ok) {
    RecordT* r = m_wizard.Record();
    const TPgmSettings* pgm = MyPgm();
    if (!ok || r == nullptr || pgm == nullptr) return Failed(&wait);
    const f32 off = pgm->GetUlvexSensorType(r->port) == 1 ? kInPipeOffset : 0.0f;
    const f32 measured = m_readings.Average(VALUE_DISTANCE);
    const f32 shown = measured - off;
    // Both terms are in the stored frame, so the mounting does not affect the level. With 120
    // stored and 100 measured the level is 20, while an in-pipe sensor's shown distance is 94.75.
    const f32 level = pgm->GetUlvexZeroLvlDts(r->port) - measured;
    f32 lo, hi;
    if (r->mode == kZeroLevel) {
        lo = 0.0f;
        // Keeps shown distance plus level within the sensor's range.
        hi = ULVEX_RANGE_DIST_MAX - shown;
    } else {
        // With 10 stored and 8 measured the level is 2, and the band can reach no lower than -8,
        // where the stored distance would be 0.
        lo = std::max(level + ULVEX_LVL_OFFSET_MIN, -measured);
        hi = level + ULVEX_LVL_OFFSET_MAX;
    }
    // Written as a negation so that a NaN limit fails as well. The clamp below also requires the
    // lower limit not to exceed the upper one.
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return Failed(&wait);
    r->temperature = m_readings.Average(VALUE_TEMPERATURE);
    // Spikes are added up over the readings and must fit a byte: three readings with 100 each show
    // as 255.
    r->spikes = static_cast<u8>(std::min(255.0f, m_readings.Sum(VALUE_SPIKES)));
    r->distance = TSensorUnits::ToUser(*pgm, PARAM_LEVEL, shown);
    // Clamping happens before the conversion, in the units of the limits. Distance, level and
    // limits then all go into the record in the user's unit, so the entry screen can combine them
    // directly.
    r->level = TSensorUnits::ToUser(*pgm, PARAM_LEVEL, std::clamp(level, lo, hi));
    r->lowest = TSensorUnits::ToUser(*pgm, PARAM_LEVEL, lo);
    r->highest = TSensorUnits::ToUser(*pgm, PARAM_LEVEL, hi);
    auto* s = new TUiStateInputScreen(new TNumericWin(0), &ActualDistanceEditDataAcquire,
                                      &ActualDistanceEditDataCommit, nullptr, nullptr);
    s->HomeLevel(r->mode == kZeroLevel ? 2 : 3);
    return s;
}

void TUiStateUlvexCalib::ActualDistanceEditDataAcquire(TUiState* s) {
    const RecordT* r = m_wizard.Record();
    const TPgmSettings* pgm = MyPgm();
    // Building the screen again on return would replace the spinner and lose the user's entry.
    if (s->Reentering()) return;
    if (r == nullptr || pgm == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    auto* w = static_cast<TNumericWin*>(s->Window());
    w->ClientColor(111);
    w->Heading(TSensorText::Of(kTextLevelEntry));
    const TString unit = TSensorUnits::UnitText(TSensorUnits::UserUnit(*pgm, PARAM_LEVEL));
    // The zero-level entry starts at its lowest value, 0, which is why its zero-level footer
    // starts at the plain distance. The level adjust starts at the present level, so accepting it
    // unchanged keeps the stored distance, apart from clamping and rounding.
    auto* edit = new TFixedPointEdit(r->mode == kZeroLevel ? r->lowest : r->level, r->lowest, r->highest,
                                     TSensorUnits::Decimals(PARAM_LEVEL), unit);
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), 0);
    w->ShowRange(1);
    if (r->mode == kZeroLevel) {
        w->SetFooter(TNumericWin::FOOTER_0, TSensorText::Of(kTextDistance), r->distance, 0, nullptr);
        w->SetFooter(TNumericWin::FOOTER_1, TSensorText::Of(kTextZeroLevel), r->distance, 1, nullptr);
        w->PromptBar()->PromptLeft(TSensorText::Id(kTextBack));
        w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    } else {
        w->SetFooter(TNumericWin::FOOTER_0, TSensorText::Of(kTextOffset), -r->level, 1, nullptr);
        w->SetFooter(TNumericWin::FOOTER_1, TSensorText::Of(kTextDistance), r->distance, 0, nullptr);
        w->SetFooter(TNumericWin::FOOTER_2, TSensorText::Of(kTextZeroLevel), r->distance + r->level, 0, nullptr);
        w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
        w->PromptBar()->PromptRight(TSensorText::Id(kTextSave));
    }
}

void TUiStateUlvexCalib::ActualDistanceEditDataCommit(TUiState* s) {
    RecordT* r = m_wizard.Record();
    TPgmSettings* pgm = MyPgm();
    auto* w = static_cast<TNumericWin*>(s->Window());
    if (r == nullptr || pgm == nullptr || w->Spinner() == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    const f32 entered = w->Spinner()->CurrentNumericValue();
    r->zeroLevel = r->distance + entered;
    const f32 off = pgm->GetUlvexSensorType(r->port) == 1 ? kInPipeOffset : 0.0f;
    // Undoes the shift made for display. For an in-pipe sensor measured at 100, the shown 94.75
    // plus an entered 20 gives 114.75, and adding 5.25 stores 120.
    const f32 stored = TSensorUnits::ToBase(*pgm, PARAM_LEVEL, r->zeroLevel) + off;
    // Conversion between units can push a result at the bottom of the band slightly below 0, so it
    // is cut off there.
    if (!pgm->PutUlvexZeroLvlDts(r->port, std::max(0.0f, stored))) Q_FAIL(kModule);
    // The level adjust is finished once the value is in the copy, and goes straight home without
    // summary or verify question.
    if (r->mode == kLevelAdjust) {
        if (!TUiStateMgr::AddState(m_wizard.Home())) Q_FAIL(kModule);
        return;
    }
    const TString unit = TSensorUnits::UnitText(TSensorUnits::UserUnit(*pgm, PARAM_LEVEL));
    const u32 places = TSensorUnits::Decimals(PARAM_LEVEL);
    auto* sum = new TCalibSummary(true, &CalibSummaryScreenDataCommit);
    sum->Line(405, TCalibSummary::Value(r->zeroLevel - r->distance, places, unit));
    sum->Line(kTextDistance, TCalibSummary::Value(r->distance, places, unit));
    sum->Line(kTextZeroLevel, TCalibSummary::Value(r->zeroLevel, places, unit));
    sum->Line(474, TCalibSummary::Value(r->spikes, 0, TString()));
    // The temperature is still in the unit it was read in, unlike the distances, so it is
    // converted here, following the current program rather than the wizard's copy.
    sum->Line(424, TSensorUnits::Display(*TPgmFile::GetPgm(), PARAM_TEMPERATURE, r->temperature,
                                         TSensorUnits::kParamDecimals));
    // Retry goes back over the entry and the readings to the first step.
    if (!TUiStateMgr::AddState(TWizardHome::Follow(s, sum, 3))) Q_FAIL(kModule);
}

void TUiStateUlvexCalib::CalibSummaryScreenDataCommit(TUiState* s) {
    const RecordT* r = m_wizard.Record();
    if (r == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // The callback stores the wizard's own copy without releasing it, so later steps can still use
    // it until the destructor runs. It does nothing when the basic menu's copy is in use. It needs
    // no capture because m_own is static.
    auto* verify = new TVerifyQuestion(r->port, m_wizard, [] {
        if (m_own) (void)m_own->Store();
    });
    if (!TUiStateMgr::AddState(TWizardHome::Follow(s, verify, 1))) Q_FAIL(kModule);
}
