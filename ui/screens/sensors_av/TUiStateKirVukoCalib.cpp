/*
 * Calibrates a port by comparing averaged sensor readings with a value the user types. Callbacks
 * carry control from page to page: ConfirmationFor builds the confirmation, ConfirmCommit requests
 * readings, ReadingsDone stores the averages and opens the entry page, EntryCommit computes and
 * puts the result, and SummaryCommit queues the verify question. The pages share static state,
 * namely the wizard's record, the settings copy, the accumulator and the kind of measurement, so
 * one wizard can run at a time. Measured level and velocity are kept in base units, the typed
 * value in the user's unit.
 */
#include "TUiStateKirVukoCalib.h"

#include <cmath>

#include "QAssert.h"
#include "TAvCalibPages.h"
#include "TCalibSummary.h"
#include "TNumericWin.h"
#include "TPgmSettings.h"
#include "TPgmFile.h"
#include "TSensorResult.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TUiStateMgr.h"
#include "TextIds.h"
#include "UiTools.h"

namespace {
const char* const kModule = "'TUiStateKirVukoCalib'";

// The values of the 52-byte record, at their offsets.
enum ValueT : u32 { V_LEVEL, V_VELOCITY, V_TEMPERATURE, V_CONDUCTIVITY, V_COUNT };
constexpr u16 kRecordSize = 52;
// Indexed by ValueT and not sorted by position. The furthest value, the velocity at 44, ends at
// byte 48 and so fits the 52-byte record.
const u16 kOffsets[V_COUNT] = {40, 44, 36, 32};

bool TakeVuko(const u8* r, f32* v) { return TAvCalibPages::TakeFloats(r, kOffsets, V_COUNT, v); }
const TReadingAccumulator::DefT kReadings = {SENSOR_VUKO, kRecordSize, V_COUNT, &TakeVuko, true};
const u32 kChoiceRows[] = {434, 1037};
constexpr f32 kLevelBand = 12.0f;  // inches either side of the measured level
constexpr f32 kVelocityMin = 0.0f;  // ft/s
constexpr f32 kVelocityMax = 999.0f;
constexpr short kWaitHomeLevel = 3;
constexpr short kSummaryHomeLevel = 4;
constexpr short kRefusedHomeLevel = 4;
}  // namespace

TWizardContext<TUiStateKirVukoCalib::TRecord> TUiStateKirVukoCalib::m_wizard;
TReadingAccumulator TUiStateKirVukoCalib::m_readings(kReadings);
const TReadingWait::DefT TUiStateKirVukoCalib::m_waitDef = {393, 924, &TUiStateKirVukoCalib::ReadingsDone};
TAvCalibCopy TUiStateKirVukoCalib::m_copy;
TVukoSiteCoefModel TUiStateKirVukoCalib::m_model;
// Set by ConfirmationFor and read by the callbacks from ConfirmCommit to EntryCommit, which are
// not told the kind in their arguments.
TUiStateKirVukoCalib::KindT TUiStateKirVukoCalib::m_measurementType = KIND_NONE;
bool TUiStateKirVukoCalib::m_firstRefused = false;
// What the shared start page needs to know about this sensor. The kind arrives as a plain number
// and is cast to KindT, so 0 has to stay level and 1 velocity. The last function resets the kind
// and ends the wizard.
const TAvCalibStart::FamilyT TUiStateKirVukoCalib::m_family = {
    SENSOR_VUKO, kChoiceRows, CAL_CHOICE, m_wizard, m_copy,
    []() -> RecordT* { return m_wizard.Record(); },
    [](u32 kind) { return ConfirmationFor(static_cast<KindT>(kind)); }, &CountCommit,
    [] {
        m_measurementType = KIND_NONE;
        m_wizard.End();
    }};

TUiState* TUiStateKirVukoCalib::CreateCalWizard(SensorPortT port, TUiState* home, CalibrationTypeT type,
                                                char useBasicCopy, char fromSetup, TPgmSettings* basicCopy) {
    // The cast to u32 also rejects a negative port. The whole test comes before Begin, so a bad
    // call does not leave a wizard running.
    if (static_cast<u32>(port) >= 4 || type > CAL_CHOICE || (useBasicCopy != 0 && basicCopy == nullptr)) {
        Q_FAIL(kModule);
        return nullptr;
    }
    TRecord* rec = m_wizard.Begin(home);
    if (rec == nullptr) return nullptr;
    rec->fromSetup = fromSetup == 1;
    m_measurementType = KIND_NONE;
    // A copy passed while useBasicCopy is 0 is ignored, and null is handed on instead.
    return new TUiStateKirVukoCalib(Begun(m_family, *rec, port, type, useBasicCopy != 0 ? basicCopy : nullptr));
}

TUiStateKirVukoCalib::TUiStateKirVukoCalib(TBaseWin* window) : TAvCalibStart(window, m_family) {}

TString TUiStateKirVukoCalib::KindTitle(KindT kind) {
    const TRecord* rec = m_wizard.Record();
    // Velocity is tested first, so a run from setup changes the title of the level pages alone.
    if (kind == KIND_VELOCITY) return TSensorText::Of(kTextVelocityTitle);
    if (rec->fromSetup) return TSensorText::SetupTitle(rec->port, SENSOR_VUKO);
    return TSensorText::Of(kTextLevelTitle);
}

TUiState* TUiStateKirVukoCalib::ConfirmationFor(KindT kind) {
    m_measurementType = kind;
    const bool level = kind == KIND_LEVEL;
    return TAvCalibPages::Confirmation(KindTitle(kind), level ? TAvCalibPages::kIcon : 0,
                                       level ? kTextMessageLevel : kTextMessageVelocity, nullptr, &ConfirmCommit);
}

void TUiStateKirVukoCalib::ConfirmCommit(TUiState* s) {
    const TRecord* rec = m_wizard.Record();
    // Start comes before Request because it sets the port and the number of readings the request
    // is for.
    m_readings.Start(rec->port, rec->count);
    // Asked here, so that the failure page knows a first refusal.
    m_firstRefused = !m_readings.Request();
    const u32 icon = m_measurementType == KIND_LEVEL ? TAvCalibPages::kIcon : 0;
    // A refused request does not stop the flow here: the wait page is still added, and
    // ReadingsDone looks at m_firstRefused if the wait ends in failure.
    auto* wait = new TReadingWait(m_waitDef, m_readings, KindTitle(m_measurementType), icon);
    if (!TUiStateMgr::AddState(TWizardHome::Follow(s, wait, kWaitHomeLevel))) Q_FAIL(kModule);
}

TUiState* TUiStateKirVukoCalib::ReadingsDone(TReadingWait& wait, bool ok) {
    // The entry and failure pages of the velocity go two pages further.
    const short level =
        static_cast<short>(wait.HomeLevel() + (m_measurementType == KIND_VELOCITY ? 2 : 0));
    // After a refused first request the failure page gets the fixed home level 4, otherwise the
    // computed one. With the wait page at 3, that is 3 for a level and 5 for a velocity.
    if (!ok) {
        return TSensorResult::MeasureFailed(TString(), TAvCalibPages::kIcon,
                                            m_firstRefused ? kRefusedHomeLevel : level);
    }
    TRecord* rec = m_wizard.Record();
    // The sensor offset is added once, after averaging: an average of 20.0 with an offset of 1.5
    // is stored as 21.5. The entry limits and the coefficient model work with this corrected
    // level.
    rec->level = m_readings.Average(V_LEVEL) + m_copy.Pgm()->GetVukoSensorOffset(rec->port);
    rec->velocity = m_readings.Average(V_VELOCITY);
    rec->temperature = m_readings.Average(V_TEMPERATURE);
    rec->conductivity = m_readings.Average(V_CONDUCTIVITY);
    auto* entry = new TUiStateInputScreen(new TNumericWin(1), &EntryAcquire, &EntryCommit, nullptr, nullptr);
    entry->HomeLevel(level);
    return entry;
}

f32 TUiStateKirVukoCalib::KirVukoCalcSiteCoef(f32 actual) {
    const TRecord* rec = m_wizard.Record();
    // The footer calls this during redraws, so it answers 0 when there is no record or copy to
    // work on.
    if (rec == nullptr || m_copy.Pgm() == nullptr) return 0;
    return m_model.KirVukoCalcSiteCoef(*m_copy.Pgm(), rec->port, rec->level, rec->velocity, actual);
}

void TUiStateKirVukoCalib::EntryAcquire(TUiState* s) {
    // On a return to this page the setup is skipped, so the start value and limits are not applied
    // again over what the user had entered.
    if (s->Reentering()) return;
    const TRecord* rec = m_wizard.Record();
    const TPgmSettings& pgm = *m_copy.Pgm();
    auto* w = static_cast<TNumericWin*>(s->Window());
    const bool level = m_measurementType == KIND_LEVEL;
    const ParamTypeT param = level ? PARAM_LEVEL : PARAM_VELOCITY;
    const UmT unit = TSensorUnits::UserUnit(pgm, param);
    const bool base = unit == TSensorUnits::BaseUnit(param);
    // A velocity already in the base unit passes through untouched, while a level goes through the
    // conversion in either case.
    auto user = [&](f32 v) { return base && !level ? v : ConvertFromBaseUnit(param, unit, v); };
    TAvCalibPages::EntryT e{KindTitle(m_measurementType), TAvCalibPages::kIcon, kTextBack, kTextOk, kTextSensorLevel,
                            kTextEnterLevel, 0, 0, 0, 0, TSensorUnits::Decimals(param),
                            TSensorUnits::UnitText(unit)};
    if (level) {
        e.average = user(rec->level);
        e.start = user(pgm.GetVukoLvlCal(rec->port));
        // In inches, a measured level of 30 allows entries from 18 to 42.
        e.lo = user(rec->level - kLevelBand);
        e.hi = user(rec->level + kLevelBand);
        TAvCalibPages::Entry(w, e);
        // The negated average mirrors the difference that EntryCommit stores, entered minus
        // measured.
        w->SetFooter(TNumericWin::FOOTER_1, TSensorText::Of(kTextLevelCal), -e.average, 1, nullptr);
        return;
    }
    // The structure was filled with the level page's texts, so the velocity page replaces those
    // that differ.
    e.left = kTextCancel;
    e.icon = 0;
    e.label = kTextSensorVelocity1035;
    e.instruction = kTextActualVelocity;
    e.average = user(rec->velocity);
    e.start = user(pgm.GetVukoSubstituteVel(rec->port));
    e.lo = user(kVelocityMin);
    e.hi = user(kVelocityMax);
    TAvCalibPages::Entry(w, e);
    // Recomputed on every redraw as the user turns the spinner.
    w->SetFooter(TNumericWin::FOOTER_1, TSensorText::Of(kTextSiteCoef), 0, 1, &KirVukoCalcSiteCoef);
}

void TUiStateKirVukoCalib::EntryCommit(TUiState* s) {
    TRecord* rec = m_wizard.Record();
    TPgmSettings& pgm = *m_copy.Pgm();
    const SensorPortT p = rec->port;
    // Kept in the unit of the page. The model takes it as typed, whereas the putters get base
    // units.
    rec->entered = TAvCalibPages::Typed(s);
    const bool level = m_measurementType == KIND_LEVEL;
    bool ok = false;
    bool starred = false;
    if (level) {
        const UmT copyUnit = TSensorUnits::UserUnit(pgm, PARAM_LEVEL);
        const UmT liveUnit = TPgmFile::GetPgm()->GetUnitPref(PARAM_LEVEL);
        const f32 offset =
            ConvertToBaseUnit(PARAM_LEVEL, liveUnit, rec->entered - ConvertFromBaseUnit(PARAM_LEVEL, copyUnit, rec->level));
        // The offset is entered minus measured: with inches throughout, 21.5 typed against a
        // measured 20.0 puts 1.5.
        ok = pgm.PutKirVukoLevel(p, offset);
    } else {
        // A coefficient the search gave up on, or one the putter refuses, is
        // a failed calibration: nothing is put, not even the velocity.
        bool gaveUp = false;
        // Computed before anything is put, so the model works on the copy as it was before this
        // entry.
        rec->coefficient = m_model.KirVukoCalcSiteCoef(pgm, p, rec->level, rec->velocity, rec->entered, &gaveUp);
        // Both limits are allowed values: 0.1 passes, while 0.15 is starred and fails.
        starred = rec->coefficient < kCoefMin || rec->coefficient > kCoefMax;
        const UmT unit = TSensorUnits::UserUnit(pgm, PARAM_VELOCITY);
        const f32 va = unit == TSensorUnits::BaseUnit(PARAM_VELOCITY)
                           ? rec->entered
                           : ConvertToBaseUnit(PARAM_VELOCITY, unit, rec->entered);
        ok = !gaveUp && !starred && pgm.PutVukoSubstituteVel(p, va);
        // The result is widened to f64 for the comparison. An equal coefficient needs no put and
        // still counts as success.
        if (ok && static_cast<f64>(rec->coefficient) != pgm.GetVukoSiteCoef(p)) {
            ok = pgm.PutVukoSiteCoef(p, rec->coefficient);
        }
    }
    // A failed calibration skips this step but still gets its summary page, which is told the
    // outcome through ok.
    if (ok) m_copy.Committed();

    auto* sum = new TCalibSummary(ok, &SummaryCommit);
    // The temperature is shown in its base unit, whatever the user's preference, so the average
    // needs no conversion.
    const TString temperature = TCalibSummary::Value(
        rec->temperature, TSensorUnits::Decimals(PARAM_TEMPERATURE),
        TSensorUnits::UnitText(TSensorUnits::BaseUnit(PARAM_TEMPERATURE)));
    if (level) {
        const UmT unit = TSensorUnits::UserUnit(pgm, PARAM_LEVEL);
        const u32 places = TSensorUnits::Decimals(PARAM_LEVEL);
        // The typed level is already in the user's unit and is just formatted. The offset on the
        // next line is read back from the copy after the put.
        sum->Line(kTextLevel, TCalibSummary::Value(rec->entered, places, TSensorUnits::UnitText(unit)));
        sum->Line(kTextLevelCal, TSensorUnits::Display(pgm, PARAM_LEVEL, pgm.GetVukoLvlCal(p), places));
        sum->Line(kTextConduct, TSensorUnits::Number(rec->conductivity, TSensorUnits::Decimals(PARAM_CONDUCTIVITY)));
    } else {
        const u32 places = TSensorUnits::Decimals(PARAM_VELOCITY);
        const TString unit = TSensorUnits::UnitText(TSensorUnits::UserUnit(pgm, PARAM_VELOCITY));
        sum->Line(kTextSensorVelocity1035, TSensorUnits::Display(pgm, PARAM_VELOCITY, rec->velocity, places));
        sum->Line(kTextActualVelocity, TCalibSummary::Value(rec->entered, places, unit));
        TString coef = TSensorUnits::Number(rec->coefficient, 4);
        // The star marks a coefficient outside kCoefMin to kCoefMax. A search that gave up with a
        // value inside that range gets no star, although ok is false.
        if (starred) coef.Append(TString(L"\u2606"));
        sum->Line(kTextSiteCoef, coef);
    }
    sum->Line(kTextTemperature, temperature);
    TSensorText::Title(sum->Window(), TSensorText::SetupTitle(p, SENSOR_VUKO), TAvCalibPages::kIcon);
    sum->HomeLevel(kSummaryHomeLevel);
    if (!TUiStateMgr::AddState(sum)) Q_FAIL(kModule);
}

void TUiStateKirVukoCalib::SummaryCommit(TUiState* s) {
    // The port comes from the record, so the wizard must not have ended before this page is
    // committed.
    TAvCalibPages::QueueVerify(s, m_wizard.Record()->port, m_wizard, m_copy);
}
