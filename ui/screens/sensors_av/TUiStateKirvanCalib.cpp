/*
 * Runs a Kir-Van calibration from first page to verify question, with its whole state in static
 * members, so one run exists at a time. CreateCalWizard begins the record, and ConfirmationFor
 * fixes the kind of measurement that steers the later pages. ConfirmCommit starts the accumulator,
 * ReadingsDone copies its averages into the record in base units, and EntryAcquire turns the one
 * being calibrated into the user's unit. EntryCommit combines it with the typed value, puts the
 * result into the working copy and shows a summary, from which SummaryCommit queues the verify
 * question.
 */
#include "TUiStateKirvanCalib.h"

#include <cmath>

#include "QAssert.h"
#include "TAvCalibPages.h"
#include "TCalibSummary.h"
#include "TNumericWin.h"
#include "TPgmSettings.h"
#include "TPromptBar.h"
#include "TReadingWait.h"
#include "TSensorResult.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TUiStateMgr.h"
#include "TextIds.h"
#include "UiTools.h"

namespace {
const char* const kModule = "'TUiStateKirvanCalib'";

// The values of the 72-byte record, at their offsets.
enum ValueT : u32 { V_LEVEL, V_SURCHARGE, V_DISTANCE, V_VELOCITY, V_TEMPERATURE, V_COUNT };
constexpr u16 kRecordSize = 72;
// In the order of ValueT, not of the record: V_LEVEL is read at 60 and V_DISTANCE at 30. A new
// value needs its offset at the same position here.
const u16 kOffsets[V_COUNT] = {60, 48, 30, 64, 44};
const u32 kChoiceRows[] = {1145, 434, 1037};
constexpr f32 kHeightMin = 0.01f;  // inches
constexpr f32 kHeightMax = 224.0f;
constexpr f32 kLevelBand = 12.0f;  // inches either side of the average
constexpr f32 kVelocityMin = 1.0f;  // ft/s
constexpr f32 kVelocityMax = 12.0f;
constexpr short kEntryHomeLevel = 4;
constexpr short kSummaryHomeLevel = 4;
constexpr short kWaitHomeLevel = 3;

bool TakeKirvan(const u8* r, f32* v) { return TAvCalibPages::TakeFloats(r, kOffsets, V_COUNT, v); }
const TReadingAccumulator::DefT kReadings = {SENSOR_KIRVAN, kRecordSize, V_COUNT, &TakeKirvan, true};

// The parameter type of the entry of a kind.
ParamTypeT EntryParam(u32 kind, bool surcharge) {
    // Takes a plain number because KindT is private to the class. KIND_NONE also lands on the
    // velocity type, which does no harm: the callers' own switches assert on that kind.
    switch (kind) {
        case 0: return PARAM_DISTANCE;
        case 1: return surcharge ? PARAM_SURCHARGE_LEVEL : PARAM_LEVEL;
        default: return PARAM_VELOCITY;
    }
}

TString UnitOf(const TPgmSettings& pgm, ParamTypeT p) {
    return TSensorUnits::UnitText(TSensorUnits::UserUnit(pgm, p));
}
}  // namespace

TWizardContext<TUiStateKirvanCalib::TRecord> TUiStateKirvanCalib::m_wizard;
TReadingAccumulator TUiStateKirvanCalib::m_readings(kReadings);
const TReadingWait::DefT TUiStateKirvanCalib::m_waitDef = {393, 924, &TUiStateKirvanCalib::ReadingsDone};
TAvCalibCopy TUiStateKirvanCalib::m_copy;
TUiStateKirvanCalib::KindT TUiStateKirvanCalib::m_measurementType = KIND_NONE;
// The shared start page reaches this wizard's statics through this table. Its last function
// forgets the kind and ends the context, after which Begin can accept a new run.
const TAvCalibStart::FamilyT TUiStateKirvanCalib::m_family = {
    SENSOR_KIRVAN, kChoiceRows, CAL_CHOICE, m_wizard, m_copy,
    []() -> RecordT* { return m_wizard.Record(); },
    [](u32 kind) { return ConfirmationFor(static_cast<KindT>(kind)); }, &CountCommit,
    [] {
        m_measurementType = KIND_NONE;
        m_wizard.End();
    }};

TUiState* TUiStateKirvanCalib::CreateCalWizard(SensorPortT port, TUiState* home, KirvanCalibrationTypeT type,
                                               CalibrationRoutineSrcT source, TPgmSettings* menuCopy) {
    // The cast turns a negative port into a huge number, so one comparison refuses both ends of
    // the range. The two menu sources work on a lent copy and cannot run without it.
    if (static_cast<u32>(port) >= 4 || type > CAL_CHOICE || source > SRC_TECH_SUPPORT ||
        (source != SRC_OWN && menuCopy == nullptr)) {
        Q_FAIL(kModule);
        return nullptr;
    }
    TRecord* rec = m_wizard.Begin(home);
    // Leaves before the kind is reset below, so a refused start does not disturb the wizard that
    // is already running.
    if (rec == nullptr) return nullptr;
    rec->source = source;
    m_measurementType = KIND_NONE;
    return new TUiStateKirvanCalib(Begun(m_family, *rec, port, type, menuCopy));
}

TUiStateKirvanCalib::TUiStateKirvanCalib(TBaseWin* window) : TAvCalibStart(window, m_family) {}

TString TUiStateKirvanCalib::KindTitle(KindT kind) {
    const TRecord* rec = m_wizard.Record();
    switch (kind) {
        case KIND_HEIGHT: return TSensorText::Of(kTextHeightTitle);
        case KIND_LEVEL:
            // A level calibration that was given a home carries the port's setup title. Without
            // one the title tells surcharge from plain level, which Surcharge() derives from the
            // record's source.
            if (m_wizard.HomeGiven()) return TSensorText::SetupTitle(rec->port, SENSOR_KIRVAN);
            return TSensorText::Of(Surcharge() ? kTextSurchargeTitle : kTextLevelTitle);
        default: return TSensorText::Of(kTextMultiplierTitle);
    }
}

u32 TUiStateKirvanCalib::KindIcon(KindT kind) { return kind == KIND_LEVEL ? TAvCalibPages::kIcon : 0; }

TUiState* TUiStateKirvanCalib::ConfirmationFor(KindT kind) {
    // Every later page reads the kind from here for its title, parameter type, limits and target
    // field, so it must be set before the readings start.
    m_measurementType = kind;
    const u32 message = kind == KIND_VELOCITY ? kTextMessageVelocity : kTextMessageLevel;
    return TAvCalibPages::Confirmation(KindTitle(kind), KindIcon(kind), message, nullptr, &ConfirmCommit);
}

void TUiStateKirvanCalib::ConfirmCommit(TUiState* s) {
    const TRecord* rec = m_wizard.Record();
    // The accumulator is started for the record's port and count before the wait page that works
    // on it is built.
    m_readings.Start(rec->port, rec->count);
    auto* wait = new TReadingWait(m_waitDef, m_readings, KindTitle(m_measurementType), KindIcon(m_measurementType));
    if (!TUiStateMgr::AddState(TWizardHome::Follow(s, wait, kWaitHomeLevel))) Q_FAIL(kModule);
}

TUiState* TUiStateKirvanCalib::ReadingsDone(TReadingWait& wait, bool ok) {
    // A failed measurement leaves the averages in the record untouched and goes to the failure
    // page instead of the entry.
    if (!ok) return TSensorResult::MeasureFailed(TString(), TAvCalibPages::kIcon, kEntryHomeLevel);
    TRecord* rec = m_wizard.Record();
    rec->level = m_readings.Average(V_LEVEL);
    rec->surcharge = m_readings.Average(V_SURCHARGE);
    rec->distance = m_readings.Average(V_DISTANCE);
    rec->velocity = m_readings.Average(V_VELOCITY);
    rec->temperature = m_readings.Average(V_TEMPERATURE);
    (void)wait;
    auto* entry = new TUiStateInputScreen(new TNumericWin(1), &EntryAcquire, &EntryCommit, nullptr, nullptr);
    entry->HomeLevel(kEntryHomeLevel);
    return entry;
}

void TUiStateKirvanCalib::EntryAcquire(TUiState* s) {
    // The code below converts the averages in place. Running it again on return to the page would
    // convert twice: 10 inches shown as 25.4 cm would become 64.5.
    if (s->Reentering()) return;
    TRecord* rec = m_wizard.Record();
    const TPgmSettings& pgm = *m_copy.Pgm();
    const SensorPortT p = rec->port;
    auto* w = static_cast<TNumericWin*>(s->Window());
    const ParamTypeT param = EntryParam(m_measurementType, Surcharge());
    const UmT unit = TSensorUnits::UserUnit(pgm, param);
    auto user = [&](f32 base) { return ConvertFromBaseUnit(param, unit, base); };
    TAvCalibPages::EntryT e{KindTitle(m_measurementType), KindIcon(m_measurementType), kTextCancel, kTextOk, 0,
                            kTextEnterLevel, 0, 0, 0, 0, TSensorUnits::Decimals(param), UnitOf(pgm, param)};
    switch (m_measurementType) {
        case KIND_HEIGHT:
            rec->distance = user(rec->distance);
            e.label = kTextSensorDistance;
            e.average = rec->distance;
            e.start = user(pgm.GetKirVanUsonicHeight(p));
            // Limits the typed value so that its sum with the distance, which EntryCommit stores
            // as the height, stays within kHeightMin and kHeightMax. At a distance of 10 inches
            // the entry runs from -9.99 to 214.
            e.lo = user(kHeightMin) - rec->distance;
            e.hi = user(kHeightMax) - rec->distance;
            TAvCalibPages::Entry(w, e);
            w->SetFooter(TNumericWin::FOOTER_1, TSensorText::Of(kTextHeight), rec->distance, 1, nullptr);
            return;
        case KIND_LEVEL: {
            // A reference, so that the converted average lands in the record field that
            // EntryCommit later subtracts.
            f32& avg = Surcharge() ? rec->surcharge : rec->level;
            avg = user(avg);
            e.label = Surcharge() ? kTextSensorSurcharge : kTextSensorLevel;
            e.average = avg;
            e.start = user(Surcharge() ? pgm.GetKirVanSurchargeLvlCal(p) : pgm.GetKirVanUsonicLvlCal(p));
            // Asks the accumulator again because the record's average is already in the user's
            // unit while the band is in inches. An average of 30 inches gives 18 to 42, or 1.5 to
            // 3.5 for a user in feet.
            e.lo = user(m_readings.Average(Surcharge() ? V_SURCHARGE : V_LEVEL) - kLevelBand);
            e.hi = user(m_readings.Average(Surcharge() ? V_SURCHARGE : V_LEVEL) + kLevelBand);
            TAvCalibPages::Entry(w, e);
            // The negated average matches the offset EntryCommit works out, entry minus average.
            w->SetFooter(TNumericWin::FOOTER_1, TSensorText::Of(Surcharge() ? kTextSurchargeCal : kTextLevelCal), -avg,
                         1, nullptr);
            return;
        }
        case KIND_VELOCITY: {
            const bool base = unit == TSensorUnits::BaseUnit(param);
            auto conv = [&](f32 v) { return base ? v : user(v); };
            rec->velocity = conv(rec->velocity);
            e.left = kTextBack;
            e.right = kTextNext;
            e.label = kTextSensorVelocity;
            e.instruction = kTextEnterVelocity;
            e.average = rec->velocity;
            e.start = conv(pgm.GetKirVanSubstituteVel(p));
            e.lo = conv(kVelocityMin);
            e.hi = conv(kVelocityMax);
            TAvCalibPages::Entry(w, e);
            TString f = TSensorText::Label(kTextMultiplier);
            f.Append(TString(L" "));
            // Shows the multiplier the copy holds now, not one worked out from the entry.
            f.Append(TSensorUnits::Number(pgm.GetKirVanSiteMultiplier(p), 2));
            w->SetFooter(TNumericWin::FOOTER_0, f);
            return;
        }
        case KIND_NONE: break;
    }
    // Reached by KIND_NONE alone, as the other kinds return from their case.
    Q_FAIL(kModule);
}

void TUiStateKirvanCalib::EntryCommit(TUiState* s) {
    TRecord* rec = m_wizard.Record();
    TPgmSettings& pgm = *m_copy.Pgm();
    const SensorPortT p = rec->port;
    const f32 entry = TAvCalibPages::Typed(s);
    const ParamTypeT param = EntryParam(m_measurementType, Surcharge());
    const UmT unit = TSensorUnits::UserUnit(pgm, param);
    bool ok = false;
    switch (m_measurementType) {
        case KIND_HEIGHT:
            // Entry and average are both in the user's unit here, and the sum is converted once,
            // on its way into the copy. A distance of 10 and an entry of 5 store a height of 15.
            rec->result = rec->distance + entry;
            ok = pgm.PutKirvanUsonicHeight(p, ConvertToBaseUnit(param, unit, rec->result));
            break;
        case KIND_LEVEL:
            // The offset that brings the reading to the typed level: an entry of 32 against an
            // average of 30 gives +2.
            rec->result = entry - (Surcharge() ? rec->surcharge : rec->level);
            ok = Surcharge() ? pgm.PutKirVanSurchargeLvlCal(p, ConvertToBaseUnit(param, unit, rec->result))
                             : pgm.PutKirvanUsonicLevel(p, ConvertToBaseUnit(param, unit, rec->result));
            break;
        case KIND_VELOCITY:
            // No multiplier from a velocity too small to measure, nor one
            // the stored field cannot hold: the calibration failed.
            rec->result = rec->velocity > kLeastVelocity ? entry / rec->velocity : 0.0f;
            // The put comes last in the chain, so a refused result leaves the copy's multiplier as
            // it was. An entry of 3.0 over an average of 2.5 gives 1.2, a ratio that needs no unit
            // conversion; over 0.0091 it gives about 329.7, beyond the limit.
            ok = rec->velocity > kLeastVelocity && std::fabs(rec->result) <= kSiteMultiplierLimit &&
                 pgm.PutKirvanSiteMultiplier(p, rec->result);
            break;
        case KIND_NONE: Q_FAIL(kModule); return;
    }
    rec->ok = ok;
    // The copy counts as changed only when the put was accepted; the summary below is shown either
    // way.
    if (ok) m_copy.Committed();

    auto* sum = new TCalibSummary(ok, &SummaryCommit);
    const TString unitText = UnitOf(pgm, param);
    const u32 places = TSensorUnits::Decimals(param);
    switch (m_measurementType) {
        case KIND_HEIGHT:
            sum->Line(kTextDist, TCalibSummary::Value(rec->distance, places, unitText));
            sum->Line(kTextHeight, TCalibSummary::Value(rec->result, places, unitText));
            break;
        case KIND_LEVEL:
            sum->Line(Surcharge() ? kTextSurchargeCal : kTextLevelCal,
                      TCalibSummary::Value(rec->result, places, unitText));
            break;
        default:
            sum->Line(kTextVelocity, TCalibSummary::Value(rec->velocity, places, unitText));
            // On success the value is read back, so the user sees what the copy holds. After a
            // failure the copy still has the old multiplier, so the calculated one is shown.
            sum->Line(kTextMultiplier, TCalibSummary::Value(ok ? pgm.GetKirVanSiteMultiplier(p) : rec->result, 2,
                                                                TString()));
            break;
    }
    // The temperature average is never converted, hence the base unit in its label.
    sum->Line(kTextTemp, TCalibSummary::Value(rec->temperature, TSensorUnits::Decimals(PARAM_TEMPERATURE),
                                              TSensorUnits::UnitText(TSensorUnits::BaseUnit(PARAM_TEMPERATURE))));
    TSensorText::Title(sum->Window(), TSensorText::SetupTitle(p, SENSOR_KIRVAN), TAvCalibPages::kIcon);
    sum->HomeLevel(kSummaryHomeLevel);
    if (!TUiStateMgr::AddState(sum)) Q_FAIL(kModule);
}

void TUiStateKirvanCalib::SummaryCommit(TUiState* s) {
    TAvCalibPages::QueueVerify(s, m_wizard.Record()->port, m_wizard, m_copy);
}
