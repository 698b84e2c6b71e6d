/*
 * Runs a bubbler port's level calibration and its reset as a chain of screens in which each step
 * returns or adds the next state. Calibration goes from the menu through a read wait, a warning, a
 * number editor and a progress screen to a summary. The callbacks are static, so the port, the
 * band and the entered value travel in the record of m_wizard, begun by LevelCalibration and ended
 * by the destructor. ReadResult must fill the band before the editor opens, and
 * LevelCalibDataCommit sets m_calibAccepted before the progress timer reads it. Reset is shorter:
 * question, store, command, wait, result.
 */
#include "TUiStateBubblerCalib.h"

#include <algorithm>
#include <cmath>

#include "PgmLimits.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TBubbler.h"
#include "TCalibSummary.h"
#include "TFixedPointEdit.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TSensorPrompt.h"
#include "TSensorResult.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TUiStateBubblerBasic.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateBubblerCalib'";
constexpr u32 kIcon = 100;
// The calibration's read-level query goes out from this count on, once the
// command has ended; the level is judged from kJudgeFrom on.
constexpr u16 kReadFrom = 48;
constexpr u16 kJudgeFrom = 41;
// The value of GetForceQueryComplete that ReadPoll and the progress timer both take as a query
// still under way.
constexpr u8 kRunning = 2;

// For reading the program's settings; changes go through StoreFresh on a separate copy.
const TPgmSettings& Live() { return *TPgmFile::GetPgm(); }
TString Level(f32 base) { return TSensorUnits::Display(Live(), PARAM_LEVEL, base, TSensorUnits::kParamDecimals); }
TString Title(TSettingsMenu&) { return TSensorText::Of(kTextCalibration); }
TString CalibrationValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return Level(Live().GetBubblerUserCalibrate(m.Port()));
}

// Applies edit to a fresh copy of the program and stores that copy if edit returns true. A false
// result means either that edit refused a value, in which case nothing was stored, or that the
// store itself failed.
template <class F>
bool StoreFresh(F edit) {
    auto fresh = TPgmCopyHolder::Fresh();
    return edit(*fresh) && TPgmCopyHolder::StoreCopy(*fresh);
}

const TSensorPrompt::DefT kWarning = {kIcon, 0, 1080, kTextCancel, kTextSelect, 3};
// Has no right prompt and is made without a commit callback, so too shallow a reading leads no
// further towards the editor.
const TSensorPrompt::DefT kSubmersion = {kIcon, 0, 1161, kTextBack, 0, 2};
const TSensorPrompt::DefT kResetQuestion = {kIcon, 0, 1085, kTextCancel, kTextSelect, 2};

}  // namespace

TWizardContext<TUiStateBubblerCalib::RecordT> TUiStateBubblerCalib::m_wizard;
u16 TUiStateBubblerCalib::m_levelCalibTimeOut = TUiStateBubblerCalib::kCalibrateTicks;
bool TUiStateBubblerCalib::m_calibAccepted = false;
bool TUiStateBubblerCalib::m_readSent = false;

// Polls through ReadPoll rather than PollCommand directly, so a query still running counts as busy
// whatever the last outcome was.
const TSensorWait::PolicyT TUiStateBubblerCalib::m_readWait = {kTextLevelReadIsIn, kTextWait, kReadTicks, &ReadPoll,
                                                               &ReadResult};
const TSensorWait::PolicyT TUiStateBubblerCalib::m_resetWait = {kTextResetIsInProgress, kTextWait, kResetTicks,
                                                                &TUiStateBubblerBasic::PollCommand, &ResetResult};

const TSettingsMenu::RowT TUiStateBubblerCalib::m_rows[] = {
    {kTextLevelCalibration, ITEM_LIST, nullptr, &CalibrationValue, nullptr, nullptr, &OpenCalibration, 0},
    {kTextReset, ITEM_LIST, nullptr, nullptr, nullptr, nullptr, &OpenReset, 0},
};

const TSettingsMenu::MenuT TUiStateBubblerCalib::m_menu = {m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &Title, kIcon,
                                                           false, false, 0, &Rebuilt};

TUiStateBubblerCalib::TUiStateBubblerCalib(SensorPortT port) : TSettingsMenu(m_menu, port) {}

TUiStateBubblerCalib::~TUiStateBubblerCalib() { m_wizard.End(); }

// Both ways in pass here: Create gives a null home, the setup wizard its own. The port goes into
// the record at once because the later static callbacks take it from there.
TUiState* TUiStateBubblerCalib::LevelCalibration(SensorPortT port, TUiState* home) {
    RecordT* r = m_wizard.Begin(home);
    if (r == nullptr) return nullptr;
    r->port = port;
    return new TUiStateBubblerCalib(port);
}

void TUiStateBubblerCalib::Rebuilt(TSettingsMenu& m) {
    m.Window()->PromptBar()->PromptLeft(TSensorText::Id(m_wizard.LeftPromptText()));
    m.Window()->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
}

TUiState* TUiStateBubblerCalib::LeftSoftkeyButton() { return m_wizard.Leave(this); }

TUiState* TUiStateBubblerCalib::RightSoftkeyButton() {
    // Must come before the base class handler, which may already return the state of the chosen
    // row.
    m_wizard.TakeHome(this);
    return TSettingsMenu::RightSoftkeyButton();
}

// ---- the uncalibrated level ----

TUiState* TUiStateBubblerCalib::OpenCalibration(TSettingsMenu& m, const RowT&) {
    // The level is asked for anew on each opening, so the band never rests on an old reading. A
    // refused command is not handled here but handed to the wait as accepted.
    const bool accepted = TUiStateBubblerBasic::SendCommand(m.Port(), TBubbler::CMD_LEVEL_REGISTERS);
    return new TSensorWait(m_readWait, TSensorText::Of(kTextLevelCalibration), kIcon, accepted, m.Port());
}

// Nothing is judged while the query runs.
u32 TUiStateBubblerCalib::ReadPoll() {
    if (TBubbler::GetForceQueryComplete() == kRunning) return TSensorWait::POLL_BUSY;
    return TUiStateBubblerBasic::PollCommand();
}

TUiState* TUiStateBubblerCalib::ReadFailed() {
    return TSensorResult::Page({TSensorText::Of(kTextLevelCalibration), kIcon, 1167, 0, 1168, kTextBack, 0, 2});
}

// The band is the putter's range at most: a reading far above it (or one
// that is not a number) must not reach an editor whose value the program
// refuses; with no band left the read has failed.
TUiState* TUiStateBubblerCalib::ReadResult(TSensorWait* wait, bool ok) {
    RecordT* r = m_wizard.Record();
    if (!ok || r == nullptr) return ReadFailed();
    const f32 uncal = TUiStateBubblerBasic::BubblerLevels().measured;
    r->uncalibrated = uncal;
    // Tested before the comparisons below, since a NaN would pass the submersion check as not too
    // low.
    if (!std::isfinite(uncal)) return ReadFailed();
    if (uncal <= kMinSubmersion) return TSensorPrompt::Make(kSubmersion, wait->Title(), r->port, nullptr, nullptr);
    // A reading of 10 gives a band of 7.0 to 17.7, then narrowed to the limits the program
    // accepts. The products are f64, so the casts give std::max and std::min two arguments of one
    // type.
    r->minimum = std::max(BUBBLER_LVL_CAL_MIN, static_cast<f32>(kBandLow * uncal));
    r->maximum = std::min(BUBBLER_LVL_CAL_MAX, static_cast<f32>(kBandHigh * uncal));
    // The band is empty once 0.7 times the reading exceeds BUBBLER_LVL_CAL_MAX, because the
    // minimum then lies above the clipped maximum.
    if (!(r->minimum <= r->maximum)) return ReadFailed();
    return TSensorPrompt::Make(kWarning, wait->Title(), r->port, &LevelCalibWarningDataCommit, nullptr);
}

// ---- the calibration ----

void TUiStateBubblerCalib::LevelCalibWarningDataCommit(TUiState* s) {
    auto* e = new TUiStateInputScreen(new TNumericWin(0), &LevelCalibDataAcquire, &LevelCalibDataCommit, nullptr,
                                      nullptr);
    e->MiscData(s->MiscData());
    if (!TUiStateMgr::AddState(e)) Q_FAIL(kModule);
}

void TUiStateBubblerCalib::LevelCalibDataAcquire(TUiState* s) {
    const RecordT* r = m_wizard.Record();
    // On a return to this screen the window already holds its editor; building it again would lose
    // the number typed in.
    if (s->Reentering()) return;
    if (r == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    const TPgmSettings& pgm = Live();
    auto* w = static_cast<TNumericWin*>(s->Window());
    w->ClientColor(111);
    TSensorText::Title(w, TSensorText::Of(kTextLevelCalibration), kIcon);
    w->Heading(TSensorText::Of(1069));
    const f32 lo = TSensorUnits::ToUser(pgm, PARAM_LEVEL, r->minimum);
    const f32 hi = TSensorUnits::ToUser(pgm, PARAM_LEVEL, r->maximum);
    // The stored calibration is the starting value, pulled into the band: a stored 0 with a band
    // of 7.0 to 17.7 starts at 7.0. std::clamp needs lo <= hi, which is why ReadResult turns away
    // an empty band.
    const f32 v = std::clamp(TSensorUnits::ToUser(pgm, PARAM_LEVEL, pgm.GetBubblerUserCalibrate(r->port)), lo, hi);
    auto* edit = new TFixedPointEdit(v, lo, hi, TSensorUnits::Decimals(PARAM_LEVEL),
                                     TSensorUnits::UnitText(TSensorUnits::UserUnit(pgm, PARAM_LEVEL)));
    w->Spinner(new TNumericSpinner(edit, SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr), 0);
    w->ShowRange(1);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextCalibrate));
}

void TUiStateBubblerCalib::LevelCalibDataCommit(TUiState* s) {
    RecordT* r = m_wizard.Record();
    auto* w = static_cast<TNumericWin*>(s->Window());
    if (r == nullptr || w->Spinner() == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // Kept in the user's unit as typed; the store below and the summary each convert it to the
    // base unit.
    r->entered = w->Spinner()->CurrentNumericValue();
    const f32 base = TSensorUnits::ToBase(Live(), PARAM_LEVEL, r->entered);
    const SensorPortT port = r->port;
    TUiState* next;
    // The level adjust is cleared in the same copy that takes the new calibration, so both change
    // together or, if either is refused, not at all. The command is sent only after the store has
    // succeeded.
    if (!StoreFresh([&](TPgmSettings& p) {
            return p.PutBubblerLevelAdjust(port, 0.0f) && p.PutBubblerUserCalibrate(port, base);
        })) {
        next = sensorScreenHostLinkG->SettingFailedNotice(2);
    } else {
        // A refusal still opens the progress screen, whose first timer tick then shows the failure
        // page.
        m_calibAccepted = TUiStateBubblerBasic::SendCommand(port, TBubbler::CMD_USER_CALIBRATE);
        next = new TUiStateInputScreen(new TProgressWin(PROGRESS_WHEEL), &CalibrationProgressScreenDataAcquire, nullptr,
                                       nullptr, nullptr);
        next->MiscData(port);
    }
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

void TUiStateBubblerCalib::CalibrationProgressScreenDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    // Every wait starts in full, with no read-level query sent yet.
    m_levelCalibTimeOut = kCalibrateTicks;
    // m_calibAccepted is not reset here: it already holds the answer to the command sent just
    // before this screen was made.
    m_readSent = false;
    auto* w = static_cast<TProgressWin*>(s->Window());
    TSensorText::Title(w, TSensorText::Of(kTextLevelCalibration), kIcon);
    w->Heading(TSensorText::Of(1082), TSensorText::Of(kTextWait));
    s->SetTimerCallback(&CalibProgressScreenTimer);
}

// The calibration command's own status decides before the level is read:
// a calibration the bubbler never took must not read as done.
void TUiStateBubblerCalib::CalibProgressScreenTimer(TUiState* s, TUiState*& next) {
    const auto port = static_cast<SensorPortT>(s->MiscData());
    // The driver is looked up on every tick, so a sensor that disappears during the wait ends it
    // at once.
    bool failed = !m_calibAccepted || TSensor::GetSensorDriver(port) == nullptr;
    bool done = false;
    if (!failed) {
        if (m_levelCalibTimeOut > 0) --m_levelCalibTimeOut;
        const bool running = TBubbler::GetForceQueryComplete() == kRunning;
        // Time running out is tested first, so a success that would only show on the last tick
        // counts as a failure.
        if (m_levelCalibTimeOut == 0) {
            failed = true;
        } else if (m_levelCalibTimeOut <= kReadFrom && !running && !m_readSent) {
            // The status still belongs to the calibration command here, and anything but 1 fails
            // without sending the read. The branches exclude each other, so the tick that sends
            // never judges: if the calibration ends at count 30, the read goes out at 30 and is
            // judged at 29 at the earliest.
            failed = TBubbler::GetForceQueryStatus() != 1 ||
                     !TUiStateBubblerBasic::SendCommand(port, TBubbler::CMD_LEVEL_REGISTERS);
            m_readSent = true;
        } else if (m_levelCalibTimeOut <= kJudgeFrom && !running && m_readSent) {
            // Now the status of the level read. A value other than 0 or 1 sets neither flag, and
            // the wait goes on until the count runs out.
            const u32 status = TBubbler::GetForceQueryStatus();
            failed = status == 0;
            done = status == 1;
        }
    }
    if (!failed && !done) return;
    m_levelCalibTimeOut = kCalibrateTicks;
    m_readSent = false;
    m_calibAccepted = false;
    next = done ? Summary()
                : TSensorResult::Page({TSensorText::Of(kTextLevelCalibration), kIcon, 100, 0, 1104,
                                       kTextBack, 0, 6});
}

TUiState* TUiStateBubblerCalib::Summary() {
    RecordT* r = m_wizard.Record();
    auto* sum = new TCalibSummary(true, nullptr);
    TSensorText::Title(sum->Window(), TSensorText::Of(kTextLevelCalibration), kIcon);
    const TUiStateBubblerBasic::LevelsT levels = TUiStateBubblerBasic::BubblerLevels();
    // Replaces the reading the band was built on with the one just taken, so the measured and the
    // calibrated level shown come from the same moment.
    r->uncalibrated = levels.measured;
    sum->Line(433, Level(r->uncalibrated));
    // Level expects the base unit, so the entered number is converted first and then shown in the
    // user's unit again.
    sum->Line(kTextLevelCalibration, Level(TSensorUnits::ToBase(Live(), PARAM_LEVEL, r->entered)));
    sum->Line(405, Level(levels.level));
    sum->Prompts(0, kTextFinish);
    // Finish returns over the progress, the editor, the warning, the read
    // and the list to where the calibration was started.
    sum->HomeLevel(6);
    return sum;
}

// ---- the reset ----

TUiState* TUiStateBubblerCalib::OpenReset(TSettingsMenu& m, const RowT&) {
    // Nothing is changed until the question is confirmed; the port reaches the commit as the
    // prompt's MiscData, not through the wizard's record.
    return TSensorPrompt::Make(kResetQuestion, TSensorText::Of(kTextReset), m.Port(), &LevelCalibResetDataCommit,
                               nullptr);
}

// Stored first: a reset command that fails keeps the zeros.
void TUiStateBubblerCalib::LevelCalibResetDataCommit(TUiState* s) {
    const auto port = static_cast<SensorPortT>(s->MiscData());
    TUiState* next;
    // Zero in both settings means no correction is kept for the port. If the store fails the
    // command is not sent, so the bubbler is not reset while the program keeps its old values.
    if (!StoreFresh([&](TPgmSettings& p) {
            return p.PutBubblerLevelAdjust(port, 0.0f) && p.PutBubblerUserCalibrate(port, 0.0f);
        })) {
        next = sensorScreenHostLinkG->SettingFailedNotice(2);
    } else {
        const bool accepted = TUiStateBubblerBasic::SendCommand(port, TBubbler::CMD_RESET_CALIBRATION);
        next = new TSensorWait(m_resetWait, TSensorText::Of(kTextReset), kIcon, accepted, port);
    }
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

TUiState* TUiStateBubblerCalib::ResetResult(TSensorWait*, bool ok) {
    if (ok) return TSensorResult::Page({TSensorText::Of(kTextReset), kIcon, 187, 1, 0, 0, kTextFinish, 3});
    return TSensorResult::Page({TSensorText::Of(kTextReset), kIcon, 1107, 0, 0, kTextBack, 0, 3});
}
