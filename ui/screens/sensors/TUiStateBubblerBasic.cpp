/*
 * Runs the bubbler's basic settings menu and the chains of screens behind its rows, and lets a
 * wizard start the level-adjust and sensor-offset chains directly. Bubble rate and auto purge are
 * stored in the program, sent to the bubbler and followed by a wait that ends in a success or
 * failure page; sediment is only stored. Level adjust uses a wait of its own that also queries the
 * levels for a summary, while sensor offset first erases the level adjust and then opens its
 * editor. The chains share static fields, so EndRun must clear them between runs.
 */
#include "TUiStateBubblerBasic.h"

#include "PgmLimits.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TBubbler.h"
#include "TBubblerValueEdit.h"
#include "TChoiceList.h"
#include "TConfirmationWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TSensorResult.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TStringList.h"
#include "TSummaryWin.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TValueEditor.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateBubblerBasic'";
constexpr u32 kIcon = 100;
// The answer of FindStateLevel that RunHomeLevel takes as "not on the stack".
constexpr short kNotOnStack = 32767;
// From this count on the level is read, whatever became of the level-adjust
// command (a command still being retried holds the read back until it
// ends), and the read is judged from kJudgeFrom down.
constexpr u16 kReadAt = 60;
// A query sent at count 60 is first judged at 49, eleven ticks later; in between the wait only
// counts down.
constexpr u16 kJudgeFrom = 49;

TString Title(TSettingsMenu&) { return TSensorText::Of(kTextTitle); }
// The menu rows read the program held by TPgmFile, so an edit shows there only once StoreFresh has
// stored its copy.
const TPgmSettings& Live() { return *TPgmFile::GetPgm(); }
TString Level(f32 base) { return TSensorUnits::Display(Live(), PARAM_LEVEL, base, TSensorUnits::kParamDecimals); }

TString RateValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    TString s = TSensorUnits::Number(Live().GetBubbleRate(m.Port()), 0);
    s.Append(L" ");
    return s;
}
TString PurgeValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    // A stored interval is not shown while auto purge is off.
    if (Live().GetBubblerAutoPurgeEnable(m.Port()) == 0) return TSensorText::Of(kTextDisabled);
    TString s = TSensorUnits::Number(Live().GetBubblerAutoPurgeInt(m.Port()), 0);
    s.Append(L" ");
    s.Append(TSensorText::Of(kTextMin));
    return s;
}
TString SedimentValue(TSettingsMenu& m, const TSettingsMenu::RowT&) { return Level(Live().GetBubblerSediment(m.Port())); }
TString AdjustValue(TSettingsMenu& m, const TSettingsMenu::RowT&) { return Level(Live().GetBubblerLevelAdjust(m.Port())); }
TString OffsetValue(TSettingsMenu& m, const TSettingsMenu::RowT&) {
    return Level(Live().GetBubblerSensorOffset(m.Port()));
}

// These functions fill the getter, putter and limit slots of the editor definitions below. The
// limits are constants, so they ignore the program and the port.
f32 GetRate(const TPgmSettings& p, SensorPortT port) { return p.GetBubbleRate(port); }
f32 RateMin(const TPgmSettings&, SensorPortT) { return BUBBLER_BUBBLE_RATE_MIN; }
f32 RateMax(const TPgmSettings&, SensorPortT) { return BUBBLER_BUBBLE_RATE_MAX; }
f32 GetInterval(const TPgmSettings& p, SensorPortT port) { return p.GetBubblerAutoPurgeInt(port); }
f32 IntervalMin(const TPgmSettings&, SensorPortT) { return BUBBLER_AUTOPURGE_INT_MIN; }
f32 IntervalMax(const TPgmSettings&, SensorPortT) { return BUBBLER_AUTOPURGE_INT_MAX; }
f32 GetSediment(const TPgmSettings& p, SensorPortT port) { return p.GetBubblerSediment(port); }
bool PutSediment(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutBubblerSediment(port, v); }
f32 SedimentMin(const TPgmSettings&, SensorPortT) { return BUBBLER_SEDIMENT_MIN; }
f32 SedimentMax(const TPgmSettings&, SensorPortT) { return BUBBLER_SEDIMENT_MAX; }
f32 GetAdjust(const TPgmSettings& p, SensorPortT port) { return p.GetBubblerLevelAdjust(port); }
f32 AdjustMin(const TPgmSettings&, SensorPortT) { return BUBBLER_LVL_ADJST_MIN; }
f32 AdjustMax(const TPgmSettings&, SensorPortT) { return BUBBLER_LVL_ADJST_MAX; }
f32 GetOffset(const TPgmSettings& p, SensorPortT port) { return p.GetBubblerSensorOffset(port); }
bool PutOffset(TPgmSettings& p, SensorPortT port, f32 v) { return p.PutBubblerSensorOffset(port, v); }
f32 OffsetMin(const TPgmSettings&, SensorPortT) { return BUBBLER_SENSE_OFFSET_MIN; }
f32 OffsetMax(const TPgmSettings&, SensorPortT) { return BUBBLER_SENSE_OFFSET_MAX; }
// Fills the putter slot where the editor confirms through a send function, which stores the value
// itself. Returning false means a call would not count as stored.
bool Unused(TPgmSettings&, SensorPortT, f32) { return false; }

// PARAM_TYPE_COUNT keeps TBubblerValueEdit from converting the rate or the interval; the level
// values use PARAM_LEVEL and are converted to the base unit.
const TValueEditor::DefT kRate = {kTextBubbleRate, kTextEnterTheValue, PARAM_TYPE_COUNT, 0, &GetRate, &Unused, &RateMin, &RateMax};
const TValueEditor::DefT kInterval = {kTextAutoPurge,    kTextEnterTheInterval, PARAM_TYPE_COUNT, 0, &GetInterval, &Unused,
                                      &IntervalMin, &IntervalMax};
// Sediment and sensor offset have real putters, because a plain TValueEditor edits them and no
// send function follows.
const TValueEditor::DefT kSediment = {kTextSediment, 289,          PARAM_LEVEL, 2, &GetSediment, &PutSediment,
                                      &SedimentMin,  &SedimentMax};
const TValueEditor::DefT kAdjust = {kTextLevelAdjust, kTextEnterTheValue, PARAM_LEVEL, 2, &GetAdjust, &Unused,
                                    &AdjustMin,       &AdjustMax};
const TValueEditor::DefT kOffset = {kTextSensorOffset, kTextEnterTheValue, PARAM_LEVEL, 2, &GetOffset, &PutOffset,
                                    &OffsetMin,  &OffsetMax};

// The rate and interval editors confirm with "Select"; the level-adjust and
// sensor-offset editors lead on with "Next".
const TValueEditor::StyleT kRateStyle = {112, kTextCancel, kTextSelect, TPromptBar::CURSOR_UP_DOWN, 0, false, false};
const TValueEditor::StyleT kIntervalStyle = {112,   kTextCancel, kTextSelect, TPromptBar::CURSOR_ALL,
                                             0,     false,       false,       kTextMin};
const TValueEditor::StyleT kRunStyle = {111, kTextCancel, kTextNext, TPromptBar::CURSOR_ALL, 2, false, false};

// Stores a fresh copy the edit wrote; false when a putter or the store
// refused it (a pair a PC wrote).
template <class F>
bool StoreFresh(F edit) {
    auto fresh = TPgmCopyHolder::Fresh();
    // The && keeps a copy from being stored after a refused put. An edit that chains two putters
    // the same way stores both fields or neither.
    return edit(*fresh) && TPgmCopyHolder::StoreCopy(*fresh);
}

// False means that no query was started. The waits take this as their accepted flag and then end
// as failed on their first tick.
bool Send(SensorPortT port, u8 code) { return TUiStateBubblerBasic::SendCommand(port, code); }

// A failure page offers only Back, a success page only Finish. The home level counts the screens
// from the new page down to the one to return to.
TUiState* Failure(u32 title, u32 heading, u32 summary, short home) {
    return TSensorResult::Page({TSensorText::Of(title), kIcon, heading, 0, summary, kTextBack, 0, home});
}
TUiState* Success(u32 title, u32 heading, short home) {
    return TSensorResult::Page({TSensorText::Of(title), kIcon, heading, 1, 0, 0, kTextFinish, home});
}

TString PurgeTitle(u32) { return TSensorText::Of(kTextAutoPurge); }
// The tags double as the enable flag: PurgeChoose copies the chosen one into m_autoPurgeEn.
const TChoiceList::ItemT kPurgeItems[] = {{kTextEnable, 1}, {kTextDisable, 0}};

void Warning(TUiState* s, u32 title, u32 message) {
    // The window was filled when the page was first shown, so a return to it needs no second fill.
    if (s->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(s->Window());
    TSensorText::Title(w, TSensorText::Of(title), kIcon);
    TStringList lines;
    TSensorText::Lines(message, lines);
    w->ConfirmationMsg(lines);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextCancel));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextOk));
}

}  // namespace

// The steps take their port from the menu, the editor or the misc data of their screen, so
// resetting this one does not disturb a running chain.
SensorPortT TUiStateBubblerBasic::m_port = SENSOR_PORT_NONE;
// Carries the choice from the purge list to SendInterval, which stores it together with the
// interval.
u8 TUiStateBubblerBasic::m_autoPurgeEn = 0;
// The level adjust last confirmed, in the base unit, kept for the summary page.
f32 TUiStateBubblerBasic::m_levelAdj = 0.0f;
// This flag and the next are 1 only while a wizard started the run; they make RunHomeLevel look
// for the wizard's home screen.
char TUiStateBubblerBasic::m_levelAdjFlag = 0;
char TUiStateBubblerBasic::m_offsetFlag = 0;
// Not owned; here it only serves to look up the screen's place on the stack.
TUiState* TUiStateBubblerBasic::m_wizardHomePtr = nullptr;
u16 TUiStateBubblerBasic::m_levelAdjTimeOut = TUiStateBubblerBasic::kLevelAdjTicks;
// Whether the level-adjust command was taken. The wait's timer fails the run at once when it is
// false.
bool TUiStateBubblerBasic::m_levelAdjAccepted = false;
bool TUiStateBubblerBasic::m_levelReadSent = false;

// TSensorWait keeps a reference to its policy, so these four must be static.
const TSensorWait::PolicyT TUiStateBubblerBasic::m_rateWait = {kTextRateSettingIsIn, kTextWait, kRateTicks,
                                                               &PollCommand, &RateResult};
const TSensorWait::PolicyT TUiStateBubblerBasic::m_intervalWait = {kTextIntervalSettingIsIn, kTextWait, kPurgeTicks,
                                                                   &PollCommand, &IntervalResult};
const TSensorWait::PolicyT TUiStateBubblerBasic::m_disableWait = {kTextPurgeDisableIsIn, kTextWait, kPurgeTicks,
                                                                  &PollCommand, &DisableResult};
const TSensorWait::PolicyT TUiStateBubblerBasic::m_eraseWait = {kTextErasingLevelAdjustValue, kTextWait, kEraseTicks,
                                                                &PollCommand, &EraseResult};

// Each row pairs a function that formats the stored value with one that opens the next screen.
const TSettingsMenu::RowT TUiStateBubblerBasic::m_rows[] = {
    {kTextBubbleRate, ITEM_LIST, nullptr, &RateValue, nullptr, nullptr, &OpenRate, 0},
    {kTextAutoPurge, ITEM_LIST, nullptr, &PurgeValue, nullptr, nullptr, &OpenPurge, 0},
    {kTextSediment, ITEM_LIST, nullptr, &SedimentValue, nullptr, nullptr, &OpenSediment, 0},
    {kTextLevelAdjust, ITEM_LIST, nullptr, &AdjustValue, nullptr, nullptr, &OpenLevelAdjust, 0},
    {kTextSensorOffset, ITEM_LIST, nullptr, &OffsetValue, nullptr, nullptr, &OpenOffset, 0},
};

const TSettingsMenu::MenuT TUiStateBubblerBasic::m_menu = {m_rows, sizeof(m_rows) / sizeof(m_rows[0]), &Title, kIcon,
                                                           false, false, 0, nullptr};

// A wizard run left unfinished must not send a later menu run home.
TUiStateBubblerBasic::TUiStateBubblerBasic(SensorPortT port) : TSettingsMenu(m_menu, port) {
    m_port = port;
    m_levelAdj = 0.0f;
    EndRun();
    // The purge list marks this value as the current choice, so it is loaded before a row can be
    // opened.
    m_autoPurgeEn = Live().GetBubblerAutoPurgeEnable(port);
}

TUiStateBubblerBasic::~TUiStateBubblerBasic() { m_port = SENSOR_PORT_NONE; }

// Call it after RunHomeLevel, never before: that function still needs the flag and the home
// pointer cleared here.
void TUiStateBubblerBasic::EndRun() {
    m_levelAdjFlag = 0;
    m_offsetFlag = 0;
    m_wizardHomePtr = nullptr;
}

// Gives the home level for a page about to be pushed. With the flag at 0 it is the fallback. In a
// wizard run whose home screen is found at level 5 it is 6, as the new page adds one; if the home
// screen has left the stack, the fallback holds again.
short TUiStateBubblerBasic::RunHomeLevel(char& flag, short fallback) {
    short level = fallback;
    if (flag != 0) {
        const short n = TUiStateMgr::FindStateLevel(m_wizardHomePtr);
        // Tested before adding, as 32767 + 1 does not fit in a short.
        if (n != kNotOnStack) level = static_cast<short>(n + 1);
    }
    flag = 0;
    return level;
}

// The command goes with its query; a sensor that is not there takes none.
bool TUiStateBubblerBasic::SendCommand(SensorPortT port, u8 code) {
    if (TSensor::GetSensorDriver(port) == nullptr) return false;
    // 2 counts as busy in PollCommand. It is set before the request, so that a 0 or 1 left by an
    // earlier query cannot end the new wait.
    TBubbler::SetForceQueryStatus(2);
    return TBubbler::RequestForcedQuery(port, code) != 0;
}

// Both levels come from the single bubblerG object, so no port is needed.
TUiStateBubblerBasic::LevelsT TUiStateBubblerBasic::BubblerLevels() {
    return {bubblerG.GetSensorInfo().m_uncalLevel, bubblerG.GetSensorLevel()};
}

// Any status other than 0 and 1 means busy, including the 2 set by SendCommand; the countdown of
// the wait puts an end to it.
u32 TUiStateBubblerBasic::PollCommand() {
    switch (TBubbler::GetForceQueryStatus()) {
        case 0: return TSensorWait::POLL_FAILED;
        case 1: return TSensorWait::POLL_DONE;
        default: return TSensorWait::POLL_BUSY;
    }
}

// Wizard entry: notes the home screen to return to, then opens the same warning as the menu row.
// It adds a cancel callback, so that backing out of the warning also ends the run.
TUiState* TUiStateBubblerBasic::LevelAdjust(SensorPortT port, TUiState* home) {
    m_port = port;
    m_levelAdjFlag = 1;
    m_wizardHomePtr = home;
    auto* s = new TUiStateInputScreen(new TConfirmationWin(), &LevelAdjustWarningDataAcquire,
                                      &LevelAdjustWarningDataCommit, &WarningDataCancel, nullptr);
    s->MiscData(port);
    return s;
}

// Works like LevelAdjust, but with its own flag, which EraseResult uses up when it opens the
// offset editor.
TUiState* TUiStateBubblerBasic::SensorOffset(SensorPortT port, TUiState* home) {
    m_port = port;
    m_offsetFlag = 1;
    m_wizardHomePtr = home;
    auto* s = new TUiStateInputScreen(new TConfirmationWin(), &SensorOffsetWarningDataAcquire,
                                      &SensorOffsetWarningDataCommit, &WarningDataCancel, nullptr);
    s->MiscData(port);
    return s;
}

// ---- bubble rate ----

TUiState* TUiStateBubblerBasic::OpenRate(TSettingsMenu& m, const RowT&) {
    return new TBubblerValueEdit(kRate, m.Port(), &SendRate, &kRateStyle);
}

TUiState* TUiStateBubblerBasic::SendRate(TBubblerValueEdit& e, f32 base) {
    const SensorPortT port = e.Port();
    // The cast to u8 drops any fraction, so 2.7 would be stored as 2. When the store is refused,
    // no command is sent.
    if (!StoreFresh([&](TPgmSettings& p) { return p.PutBubbleRate(port, static_cast<u8>(base)); })) {
        // Level 2 is the menu: the editor lies directly under the notice and the menu under that.
        return sensorScreenHostLinkG->SettingFailedNotice(2);
    }
    // The wait is shown even if the command was not taken; its first tick then leads to RateResult
    // with ok false.
    return new TSensorWait(m_rateWait, TSensorText::Of(kTextBubbleRate), kIcon, Send(port, TBubbler::CMD_BUBBLE_RATE), port);
}

TUiState* TUiStateBubblerBasic::RateResult(TSensorWait*, bool ok) {
    // Level 3 is the menu, below the wait and the editor.
    return ok ? Success(kTextBubbleRate, 1109, 3) : Failure(kTextBubbleRate, 1110, 1117, 3);
}

// ---- auto purge ----

TUiState* TUiStateBubblerBasic::OpenPurge(TSettingsMenu& m, const RowT&) {
    // The lambda captures nothing and reads the static field on each call. The 2 is the number of
    // entries in kPurgeItems and must change with it.
    static const TChoiceList::DefT def = {&PurgeTitle, kIcon, kPurgeItems, 2, [](u32) -> u32 { return m_autoPurgeEn; },
                                          &PurgeChoose, true, 0};
    return new TChoiceList(def, m.Port());
}

// Enable leads on to the interval editor, while Disable stores the flag and sends the command
// right away.
TUiState* TUiStateBubblerBasic::PurgeChoose(TChoiceList& list, u32 tag) {
    const auto port = static_cast<SensorPortT>(list.MiscData());
    m_autoPurgeEn = static_cast<u8>(tag);
    if (tag != 0) {
        // Nothing is stored until an interval is confirmed.
        auto* e = new TBubblerValueEdit(kInterval, port, &SendInterval, &kIntervalStyle);
        // Two screens down from the editor, past the choice list, is the menu.
        e->HomeLevel(2);
        return e;
    }
    if (!StoreFresh([&](TPgmSettings& p) { return p.PutBubblerAutoPurgeEnable(port, 0); })) {
        return sensorScreenHostLinkG->SettingFailedNotice(2);
    }
    return new TSensorWait(m_disableWait, TSensorText::Of(kTextAutoPurge), kIcon, Send(port, TBubbler::CMD_AUTO_PURGE),
                           port);
}

TUiState* TUiStateBubblerBasic::SendInterval(TBubblerValueEdit& e, f32 base) {
    const SensorPortT port = e.Port();
    // Interval and enable flag go into one copy, so purging is not switched on in the program with
    // an interval that was refused.
    if (!StoreFresh([&](TPgmSettings& p) {
            return p.PutBubblerAutoPurgeInt(port, static_cast<u8>(base)) &&
                   p.PutBubblerAutoPurgeEnable(port, m_autoPurgeEn);
        })) {
        return sensorScreenHostLinkG->SettingFailedNotice(3);
    }
    return new TSensorWait(m_intervalWait, TSensorText::Of(kTextAutoPurge), kIcon, Send(port, TBubbler::CMD_AUTO_PURGE),
                           port);
}

TUiState* TUiStateBubblerBasic::IntervalResult(TSensorWait*, bool ok) {
    // One level more than for the rate: wait, editor and choice list lie above the menu.
    return ok ? Success(kTextAutoPurge, 1112, 4) : Failure(kTextAutoPurge, 1113, 1118, 4);
}

TUiState* TUiStateBubblerBasic::DisableResult(TSensorWait*, bool ok) {
    // No editor was opened on this way, so the menu is at level 3.
    return ok ? Success(kTextAutoPurge, 1115, 3) : Failure(kTextAutoPurge, 1116, 1119, 3);
}

// ---- sediment (stored only) ----

TUiState* TUiStateBubblerBasic::OpenSediment(TSettingsMenu& m, const RowT&) {
    // The plain editor stores the value through PutSediment; no command goes to the bubbler.
    return new TValueEditor(kSediment, m.Port(), nullptr);
}

// ---- level adjust ----

TUiState* TUiStateBubblerBasic::OpenLevelAdjust(TSettingsMenu& m, const RowT&) {
    // Clears what an unfinished wizard run left behind, so that this run returns to the menu. That
    // is also why the warning needs no cancel callback here.
    EndRun();
    auto* s = new TUiStateInputScreen(new TConfirmationWin(), &LevelAdjustWarningDataAcquire,
                                      &LevelAdjustWarningDataCommit, nullptr, nullptr);
    s->MiscData(m.Port());
    return s;
}

void TUiStateBubblerBasic::LevelAdjustWarningDataAcquire(TUiState* s) { Warning(s, kTextLevelAdjust, 1129); }

void TUiStateBubblerBasic::WarningDataCancel(TUiState*) { EndRun(); }

void TUiStateBubblerBasic::LevelAdjustWarningDataCommit(TUiState* s) {
    auto* e = new TBubblerValueEdit(kAdjust, static_cast<SensorPortT>(s->MiscData()), &SendLevelAdjust, &kRunStyle);
    // A commit callback returns no screen, so it has to push the next one itself; a refused push
    // is treated as a fatal error.
    if (!TUiStateMgr::AddState(e)) Q_FAIL(kModule);
}

TUiState* TUiStateBubblerBasic::SendLevelAdjust(TBubblerValueEdit& e, f32 base) {
    const SensorPortT port = e.Port();
    m_port = port;
    m_levelAdj = base;
    // A new level adjust resets the sensor offset to 0 in the same store. The offset run clears
    // the level adjust in turn, so neither run leaves both corrections set.
    if (!StoreFresh([&](TPgmSettings& p) {
            return p.PutBubblerSensorOffset(port, 0.0f) && p.PutBubblerLevelAdjust(port, base);
        })) {
        return sensorScreenHostLinkG->SettingFailedNotice(3);
    }
    // A refusal is not reported here but by the timer, on the first tick of the wait.
    m_levelAdjAccepted = Send(port, TBubbler::CMD_LEVEL_ADJUST);
    auto* w = new TUiStateInputScreen(new TProgressWin(PROGRESS_WHEEL), &LevelAdjustWaitScreenDataAcquire, nullptr,
                                      nullptr, nullptr);
    w->MiscData(port);
    return w;
}

void TUiStateBubblerBasic::LevelAdjustWaitScreenDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    // A wait left by Menu or Status leaves no partial count behind.
    m_levelAdjTimeOut = kLevelAdjTicks;
    // Forgets the query of an earlier run; otherwise its old status could be judged as the answer
    // to this one.
    m_levelReadSent = false;
    auto* w = static_cast<TProgressWin*>(s->Window());
    TSensorText::Title(w, TSensorText::Of(kTextLevelAdjust), kIcon);
    w->Heading(TSensorText::Of(1099), TSensorText::Of(kTextWait));
    // Attached last, so the timer starts with a full count and no query marked as sent.
    s->SetTimerCallback(&LevelAdjustWaitScreenTimer);
}

// Only the read-level query decides: the bubbler measures while it takes a
// level adjust, so the command's own reply may be missing, and the summary
// shows the levels it reports afterwards.
void TUiStateBubblerBasic::LevelAdjustWaitScreenTimer(TUiState* s, TUiState*& next) {
    const auto port = static_cast<SensorPortT>(s->MiscData());
    // The driver is looked up on each tick, so the run fails at once if it disappears during the
    // wait.
    bool failed = !m_levelAdjAccepted || TSensor::GetSensorDriver(port) == nullptr;
    bool done = false;
    if (!failed) {
        if (m_levelAdjTimeOut > 0) --m_levelAdjTimeOut;
        if (m_levelAdjTimeOut == 0) {
            failed = true;
        } else if (m_levelAdjTimeOut <= kReadAt && !m_levelReadSent) {
            // While the query is refused the flag stays false and the next tick tries again:
            // refused at 60 and 59, it may be taken at 58. One taken as late as 45 is judged from
            // 44 on.
            m_levelReadSent = Send(port, TBubbler::CMD_LEVEL_REGISTERS);
        } else if (m_levelReadSent && m_levelAdjTimeOut <= kJudgeFrom) {
            const u32 status = TBubbler::GetForceQueryStatus();
            // Any status other than 0 and 1 leaves both flags false, and the wait goes on until
            // the count reaches 0.
            failed = status == 0;
            done = status == 1;
        }
    }
    if (!failed && !done) return;
    m_levelAdjTimeOut = kLevelAdjTicks;
    m_levelAdjAccepted = false;
    m_levelReadSent = false;
    // The summary is built only after the level query has been answered, as it reads the levels
    // directly from the driver object.
    next = done ? LevelAdjustSummary(s) : LevelAdjustFailure();
}

TUiState* TUiStateBubblerBasic::LevelAdjustSummary(TUiState*) {
    auto* w = new TSummaryWin();
    TSensorText::Title(w, TSensorText::Of(kTextLevelAdjust), kIcon);
    TStringList heading;
    TSensorText::Lines(1083, heading);
    w->Heading(heading, 1);
    w->SummaryTitle(TSensorText::Of(kTextSummary));
    TStringList lines;
    // The summary alternates label and value: the measured level, the adjust as typed, and the
    // resulting level.
    lines.Add(new TString(TSensorText::Label(433)), 65535);
    const LevelsT levels = BubblerLevels();
    lines.Add(new TString(Level(levels.measured)), 65535);
    lines.Add(new TString(TSensorText::Label(kTextLevelAdjust)), 65535);
    lines.Add(new TString(Level(m_levelAdj)), 65535);
    lines.Add(new TString(TSensorText::Label(405)), 65535);
    lines.Add(new TString(Level(levels.level)), 65535);
    w->Summary(lines, 1);
    w->PromptBar()->VisibleLeft(0);
    w->PromptBar()->PromptRight(TSensorText::Id(kTextFinish));
    auto* s = new TUiStateInputScreen(w, nullptr, nullptr, nullptr, nullptr);
    // Without a wizard the fallback 4 is the menu, below the wait, the editor and the warning. The
    // level must be worked out before EndRun clears the home pointer.
    s->HomeLevel(RunHomeLevel(m_levelAdjFlag, 4));
    EndRun();
    return s;
}

TUiState* TUiStateBubblerBasic::LevelAdjustFailure() {
    // A failed run does not look for the wizard's home screen; it uses the fixed level 4, the
    // screen under the warning.
    EndRun();
    return Failure(kTextLevelAdjust, 949, 1105, 4);
}

// ---- sensor offset ----

TUiState* TUiStateBubblerBasic::OpenOffset(TSettingsMenu& m, const RowT&) {
    // As for level adjust, leftovers of a wizard run are cleared so that the editor returns to the
    // menu.
    EndRun();
    auto* s = new TUiStateInputScreen(new TConfirmationWin(), &SensorOffsetWarningDataAcquire,
                                      &SensorOffsetWarningDataCommit, nullptr, nullptr);
    s->MiscData(m.Port());
    return s;
}

void TUiStateBubblerBasic::SensorOffsetWarningDataAcquire(TUiState* s) { Warning(s, kTextSensorOffset, 1130); }

// The level adjust is erased before the offset editor: the warning says so.
void TUiStateBubblerBasic::SensorOffsetWarningDataCommit(TUiState* s) {
    const auto port = static_cast<SensorPortT>(s->MiscData());
    TUiState* next;
    // The stored level adjust is cleared first, then the bubbler is told to clear its own. If the
    // store is refused, nothing is sent and the run ends here.
    if (!StoreFresh([&](TPgmSettings& p) { return p.PutBubblerLevelAdjust(port, 0.0f); })) {
        EndRun();
        next = sensorScreenHostLinkG->SettingFailedNotice(2);
    } else {
        next = new TSensorWait(m_eraseWait, TSensorText::Of(kTextSensorOffset), kIcon,
                               Send(port, TBubbler::CMD_CLEAR_LEVEL_OFFSET), port);
    }
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

TUiState* TUiStateBubblerBasic::EraseResult(TSensorWait* wait, bool ok) {
    // The offset editor opens only after the bubbler has confirmed the erase.
    if (!ok) {
        EndRun();
        return Failure(kTextSensorOffset, 1160, 1158, 3);
    }
    // A plain editor again: the offset is stored through PutOffset, without a command or a second
    // wait.
    auto* e = new TValueEditor(kOffset, static_cast<SensorPortT>(wait->Port()), nullptr, &kRunStyle);
    // The fallback 3 is the menu, below the wait and the warning. As before, this must precede
    // EndRun.
    e->HomeLevel(RunHomeLevel(m_offsetFlag, 3));
    EndRun();
    return e;
}
