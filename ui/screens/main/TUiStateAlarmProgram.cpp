/*
 * Runs the alarm menu and the system alarm screens, and supplies the texts, action list and delete
 * step for both alarm families. Add New goes from the list through type to action; editing goes
 * through the edit screen to the same action screen, and m_isAddNew tells that screen which way it
 * was reached. The steps have static callbacks, so the slot travels in MiscData and the chosen
 * type in m_sysAlarmPtr. Changes go to the program from MyPgm. Used slots must stay in front, as
 * slot numbers double as row tags.
 */
#include "TUiStateAlarmProgram.h"

#include "ConfigLinks.h"
#include "Default_Theme.h"
#include "QAssert.h"
#include "TAlarmLog.h"
#include "TGenSettings.h"
#include "TIOFsm.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiText.h"
#include "TUiStateChanAlarmProgram.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStateProgramming.h"
#include "TextIds.h"

extern TIOFsm ioFsmG;
extern TMfgSettings mfgSettingsG;

u8 TUiStateAlarmProgram::m_isAddNew = 0;
// Owned here: made on the first Add New, reused by later ones and deleted with the menu.
TPgmSettings::SysAlarmStruct* TUiStateAlarmProgram::m_sysAlarmPtr = nullptr;
TPgmSettings::ChanAlarmStruct* TUiStateAlarmProgram::m_chanAlarmPtr = nullptr;
// Indexed by the channel alarm type, 0 to 4. The short table below must keep the same order, and
// kTypeCount must match the length of both.
const u16 TUiStateAlarmProgram::m_alarmTypeStrID[5] = {kTextLowLow, kTextLow621, kTextHigh, kTextHighHigh,
                                                       kTextRateOfChange};
const u16 TUiStateAlarmProgram::m_alarmTypeShortStrID[5] = {kTextLL, kTextLow621, kTextHigh, kTextHH, kTextRoC};

namespace {

const char* const kModule = "'TUiStateAlarmProgram'";
constexpr u32 kProgrammingIcon = 114;
constexpr u32 kHeadingStyle = 3;

// Kinds 3 and 4 map to internal inputs 0 and 1, kinds 5 to 8 to module inputs 0 to 3. The input
// index is the kind minus the first of its group, so these bounds must agree with the ids stored
// in the program.
constexpr u32 kSysKinds = 9;
constexpr u32 kKindSensorIdError = 2;
constexpr u32 kKindIntDi1 = 3;
constexpr u32 kKindModDi1 = 5;
// Actions 3 and 4 are the internal outputs, 5 and 6 the internal relays, and 7 to 14 need the
// module. Those below 3 are offered without a hardware check.
constexpr u32 kActionIntDo1 = 3;
constexpr u32 kActionIntRelay1 = 5;
constexpr u32 kActionModFirst = 7;
constexpr u32 kActionModLast = 14;


constexpr unsigned char kTypeCount = 5;

struct ActionTextT {
    unsigned long first;
    unsigned long last;
    u32 text;
    unsigned long numberBase;  // the number shown is action - numberBase; 0: no number
};

// The ranges cover 0 to 14 without gap or overlap. Action 8 falls in 7 to 10 with base 6 and shows
// the number 2; action 12 has base 10 and also shows 2, in another text.
const ActionTextT kActions[] = {
    {0, 0, kTextLogOnly, 0},           {1, 1, kTextSwitchLogInterval, 0}, {2, 2, kTextTriggerSampler, 0},
    {3, 4, kTextSetInternalDO0, 2},    {5, 6, kTextSetInternalRelay0, 4}, {7, 10, kTextSetRT5404Relay0, 6},
    {11, 14, kTextSetRT5404DO0, 10},
};

TSelectListWin* ListOf(TUiState* state) { return static_cast<TSelectListWin*>(state->Window()); }

}  // namespace

// ---- texts ----

TString TUiStateAlarmProgram::GetChanAlarmTrigString(unsigned char type) {
    // The bound keeps a stored type of 5 or more from reading past the table.
    return type < kTypeCount ? TUiText::Of(m_alarmTypeStrID[type]) : TString::DASHS;
}

TString TUiStateAlarmProgram::GetChanAlarmTrigShortString(unsigned char type) {
    return type < kTypeCount ? TUiText::Of(m_alarmTypeShortStrID[type]) : TString::DASHS;
}

TString TUiStateAlarmProgram::GetAlarmActionString(unsigned long action) {
    for (const ActionTextT& a : kActions) {
        if (action < a.first || action > a.last) continue;
        TString s = TUiText::Of(a.text);
        if (a.numberBase != 0) s.Replace(TString(action - a.numberBase, 0UL));
        return s;
    }
    // Reached by action 15 and above.
    return TUiText::Of(kTextNone);
}

TString TUiStateAlarmProgram::GetSysAlarmKindString(unsigned char kind) {
    // The id 0xFF that a deletion writes ends as Unknown instead of reaching the lookup.
    return kind < kSysKinds ? TUiText::Of(aLogG.GetSysAlarmStrID(kind)) : TUiText::Of(kTextUnknown);
}

// ---- shared by both alarm families ----

TPgmSettings* TUiStateAlarmProgram::MyPgm() { return TUiStateProgramming::MyPgm(); }

void TUiStateAlarmProgram::OfferedActions(std::vector<u32>& actions) {
    actions.clear();
    // Which outputs are enabled is taken from the live program, not from the one MyPgm returns.
    const TPgmSettings* live = TPgmFile::GetPgm();
    for (u32 a = 0; a <= kActionModLast; ++a) {
        bool offered = a < kActionIntDo1;
        if (a >= kActionIntDo1 && a < kActionIntRelay1) {
            // Needs model type 1 as well as the enabled output; action 4 asks for output 1.
            offered = mfgSettingsG.GetModelType() == 1 && live->GetDOIntChanEn(a - kActionIntDo1) != 0;
        } else if (a >= kActionIntRelay1 && a < kActionModFirst) {
            offered = live->GetACRelayIntChanEn(a - kActionIntRelay1) != 0;
        } else if (a >= kActionModFirst) {
            // The eight module actions appear or vanish together; no single output is checked.
            offered = genSettingsG.GetRT54KEnFlgStat() != 0 && ioFsmG.IsModuleConnected();
        }
        if (offered) actions.push_back(a);
    }
}

void TUiStateAlarmProgram::FillActionList(TSelectListWin* w, bool addMode, u32 current) {
    std::vector<u32> actions;
    OfferedActions(actions);
    w->ClearList();
    for (u32 a : actions) w->AddButton(TSelectButton::RadioButtonItem(GetAlarmActionString(a)), a);
    // Index 0 exists in add mode because actions 0 to 2 are offered in every case. In edit mode a
    // stored action that is no longer offered gives a negative index; nothing is checked then, and
    // CheckedTag returns the stored action unless the user picks another.
    const int ix = addMode ? 0 : w->ButtonIxByTag(current);
    if (ix >= 0) {
        w->Checked(ix, 1);
        w->SelectedIx(ix);
    } else {
        w->SelectedIx(0);
    }
}

u32 TUiStateAlarmProgram::CheckedTag(TSelectListWin* w, u32 current) {
    for (int i = 0; i < w->ListCount(); ++i) {
        if (w->ButtonByIx(i)->Checked()) return w->Tag(i);
    }
    // Edit mode with a stored action no longer offered and nothing chosen.
    return current;
}

TString TUiStateAlarmProgram::CountHeading(u32 n) {
    TString t = TUiText::Of(kTextN018118618);
    TStringList args;
    // The order of the arguments decides which number lands where in the text: the count first,
    // then the limit.
    args.Add(new TString(static_cast<unsigned long>(n), 0UL));
    args.Add(new TString(static_cast<unsigned long>(kMaxAlarms), 0UL));
    t.Replace(args);
    return t;
}

void TUiStateAlarmProgram::Reselect(TSelectListWin* w, unsigned long tag) {
    const int ix = w->ButtonIxByTag(tag);
    // Row 0 is Add New or Delete, so a lost selection goes to the row after it.
    w->SelectedIx(ix >= 0 ? ix : 1);
}

void TUiStateAlarmProgram::StoreDeletion(short homeLevel) {
    // A returned screen is shown and the alarm log and status are left alone; they are cleared
    // only after null. Clearing is needed because records name an alarm by its slot and a deletion
    // can move the others: an old record of slot 2 would take the name of whatever alarm sits
    // there now.
    TUiState* question = TUiStateProgramming::SaveMyPgm(0);
    if (question != nullptr) {
        question->HomeLevel(homeLevel);
        if (!TUiStateMgr::AddState(question)) Q_FAIL(kModule);
        return;
    }
    destroyStepLinkG[IDestroyStep::DESTROY_ALARM_LOG_ERASE]->Clear();
    destroyStepLinkG[IDestroyStep::DESTROY_ALARM_STATUS]->Clear();
}

TUiState* TUiStateAlarmProgram::NewListStep(void (*acquire)(TUiState*), void (*commit)(TUiState*), u32 misc,
                                            short homeLevel) {
    auto* s = new TUiStateInputScreen(new TSelectListWin(0), acquire, commit, nullptr, nullptr);
    // The callbacks are static and have no object of their own, so the system alarm steps read
    // their slot back from here.
    s->MiscData(misc);
    s->HomeLevel(homeLevel);
    return s;
}

// ---- the menu ----

TUiStateAlarmProgram::TUiStateAlarmProgram() : TUiState(new TSelectListWin(0)) {}

TUiStateAlarmProgram::~TUiStateAlarmProgram() {
    delete m_sysAlarmPtr;
    // The static pointers outlive the menu; null makes the next Add New allocate again instead of
    // using freed memory.
    m_sysAlarmPtr = nullptr;
    delete m_chanAlarmPtr;
    m_chanAlarmPtr = nullptr;
}

void TUiStateAlarmProgram::DataAcquire() {
    auto* w = ListOf(this);
    w->TitleBar()->Title(static_cast<ELngMess>(kTextAlarms));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->ClearList();
    // The text id serves as the row's tag, by which DataReacquire and RightSoftkeyButton recognise
    // it.
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTextChanAlarms)), kTextChanAlarms);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(kTextSystemAlarms)), kTextSystemAlarms);
    w->SelectedIx(0);
    // Fills in the counts, so both rows must exist by now.
    DataReacquire();
}

void TUiStateAlarmProgram::DataReacquire() {
    TPgmSettings* pgm = MyPgm();
    if (pgm == nullptr) return;
    auto* w = ListOf(this);
    auto ratio = [](u32 n) {
        TString s(static_cast<unsigned long>(n), 0UL);
        s << L"/" << TString(static_cast<unsigned long>(kMaxAlarms), 0UL);
        return s;
    };
    if (TSelectButton* b = w->ButtonByTag(kTextChanAlarms)) b->ValueText(ratio(TUiStateChanAlarmProgram::CountInUse()));
    if (TSelectButton* b = w->ButtonByTag(kTextSystemAlarms)) b->ValueText(ratio(pgm->GetNumSystemAlarms()));
    w->Invalidate();
}

TUiState* TUiStateAlarmProgram::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateAlarmProgram::RightSoftkeyButton() {
    switch (ListOf(this)->SelectedTag()) {
        case kTextChanAlarms: return TUiStateChanAlarmProgram::NewAlarmList();
        case kTextSystemAlarms: return NewListStep(SysAlarmListDataAcquire, SysAlarmListDataCommit, 0, 1);
        default: return nullptr;
    }
}

// ---- system alarms ----

void TUiStateAlarmProgram::SysAlarmListDataAcquire(TUiState* state) {
    TPgmSettings* pgm = MyPgm();
    auto* w = ListOf(state);
    if (pgm == nullptr) return;
    // While locked the alarms can still be read, but the Edit prompt and Add New are off.
    const char unlocked = IsSecurityUnlocked() ? 1 : 0;
    // The frame is set once; the rows below are rebuilt on each entry, since the later steps add,
    // change and delete alarms.
    if (!state->Reentering()) {
        w->TitleBar()->Title(static_cast<ELngMess>(kTextSystemAlarms));
        w->TitleBar()->LeftIconID(kProgrammingIcon);
        w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
        w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextEdit));
        w->PromptBar()->VisibleRight(unlocked);
    }
    // Taken before ClearList; a first entry starts on Add New.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : kTextAddNew;
    // Sorting comes before the count: the loop reads slots 0 to n - 1 and tags each row with its
    // slot, which works only with the used slots in front.
    pgm->SortSysAlarms();
    const u32 n = pgm->GetNumSystemAlarms();
    w->Heading(CountHeading(n));
    w->ClearList();
    TSelectButton* add = TSelectButton::TwoLinePlusItem(TUiText::Of(kTextAddNew), TUiText::Of(kTextAddNewHint));
    add->Enabled(unlocked != 0 && n < kMaxAlarms ? 1 : 0);
    w->AddButton(add, kTextAddNew);
    for (u32 a = 0; a < n; ++a) {
        TPgmSettings::SysAlarmStruct sa;
        pgm->GetSysAlarm(static_cast<unsigned char>(a), sa);
        w->AddButton(TSelectButton::AlarmListItem(GetSysAlarmKindString(sa.id), GetAlarmActionString(sa.action), TString(),
                                                  TString()),
                     a);
    }
    Reselect(w, selected);
}

void TUiStateAlarmProgram::SysAlarmListDataCommit(TUiState* state) {
    // A screen from CanModifyPgm takes the place of the step, and no alarm is touched.
    TUiState* instead = TUiStateProgramming::CanModifyPgm();
    TPgmSettings* pgm = MyPgm();
    if (instead == nullptr && pgm != nullptr) {
        const unsigned long tag = ListOf(state)->SelectedTag();
        if (tag == kTextAddNew) {
            m_isAddNew = 1;
            // The type step sets id before the action step reads it, so a struct left from an
            // earlier Add New can be used again.
            if (m_sysAlarmPtr == nullptr) m_sysAlarmPtr = new TPgmSettings::SysAlarmStruct{0, 0};
            // With three alarms in slots 0 to 2, the count 3 is the first free slot. Add New is
            // disabled at kMaxAlarms, which keeps the slot in range.
            instead = NewListStep(SysAlarmTypeDataAcquire, SysAlarmTypeDataCommit, pgm->GetNumSystemAlarms(), 1);
        } else if (tag < kMaxAlarms) {
            instead = NewListStep(SysAlarmEditDataAcquire, SysAlarmEditDataCommit, static_cast<u32>(tag), 1);
        }
    }
    if (instead != nullptr && !TUiStateMgr::AddState(instead)) Q_FAIL(kModule);
}

void TUiStateAlarmProgram::SysAlarmTypeDataAcquire(TUiState* state) {
    // Coming back from the action step keeps the list and the type the user checked.
    if (state->Reentering()) return;
    auto* w = ListOf(state);
    w->ClientColor(Default_Theme_WIZARD_Color);
    w->TitleBar()->Title(static_cast<ELngMess>(kTextAddSys));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextCancel));
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextNext));
    w->Heading(TUiText::Of(kTextSelectType));
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
    const TPgmSettings* live = TPgmFile::GetPgm();
    const bool fourPorts = mfgSettingsG.GetModelType() == 1;
    for (u32 kind = 0; kind < kSysKinds; ++kind) {
        // Left out for new alarms only; an existing alarm of this kind is still listed with its
        // text.
        if (kind == kKindSensorIdError) continue;
        char enabled = 1;
        if (kind >= kKindIntDi1 && kind < kKindModDi1) {
            // On other models the kind gets no row at all, while an input that is merely switched
            // off keeps a disabled one. Row and kind numbers therefore differ, and the tag holds
            // the kind.
            if (!fourPorts) continue;
            enabled = live->GetDIIntChanEn(kind - kKindIntDi1) != 0 ? 1 : 0;
        } else if (kind >= kKindModDi1) {
            enabled = live->GetDIChanEn(kind - kKindModDi1) != 0 ? 1 : 0;
        }
        TSelectButton* b = TSelectButton::RadioButtonItem(GetSysAlarmKindString(static_cast<unsigned char>(kind)));
        b->Enabled(enabled);
        w->AddButton(b, kind);
    }
    // Kind 0 depends on no input, so row 0 exists and is enabled.
    w->Checked(0, 1);
    w->SelectedIx(0);
}

void TUiStateAlarmProgram::SysAlarmTypeDataCommit(TUiState* state) {
    if (m_sysAlarmPtr == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    m_sysAlarmPtr->id = static_cast<u8>(CheckedTag(ListOf(state), ListOf(state)->SelectedTag()));
    // The program is not touched yet: the type waits in m_sysAlarmPtr until the action step writes
    // both. The home level is 2, one more than from the edit screen, as the type step lies in
    // between.
    if (!TUiStateMgr::AddState(NewListStep(SysAlarmActionDataAcquire, SysAlarmActionDataCommit, state->MiscData(), 2))) {
        Q_FAIL(kModule);
    }
}

void TUiStateAlarmProgram::SysAlarmActionDataAcquire(TUiState* state) {
    if (state->Reentering()) return;
    TPgmSettings* pgm = MyPgm();
    if (pgm == nullptr) return;
    auto* w = ListOf(state);
    const bool add = m_isAddNew != 0;
    w->ClientColor(add ? Default_Theme_WIZARD_Color : Default_Theme_EDITOR_Color);
    w->TitleBar()->Title(static_cast<ELngMess>(add ? kTextAddSys : kTextEditAlarm));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextCancel));
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextOk));
    w->Heading(TUiText::Of(kTextSelectAction));
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
    TPgmSettings::SysAlarmStruct sa;
    // For a new alarm the action read here does not matter, as FillActionList ignores it in add
    // mode.
    pgm->GetSysAlarm(static_cast<unsigned char>(state->MiscData()), sa);
    FillActionList(w, add, sa.action);
}

void TUiStateAlarmProgram::SysAlarmActionDataCommit(TUiState* state) {
    TPgmSettings* pgm = MyPgm();
    if (pgm == nullptr || (m_isAddNew != 0 && m_sysAlarmPtr == nullptr)) {
        Q_FAIL(kModule);
        return;
    }
    const u8 slot = static_cast<u8>(state->MiscData());
    TPgmSettings::SysAlarmStruct sa;
    // Editing starts from the stored alarm, so its id survives; adding replaces the id with the
    // type chosen in the step before.
    pgm->GetSysAlarm(slot, sa);
    if (m_isAddNew != 0) sa.id = m_sysAlarmPtr->id;
    sa.action = CheckedTag(ListOf(state), sa.action);
    // A kind a PC wrote that the program refuses leaves the slot as it was.
    if (!pgm->PutSysAlarm(slot, sa) &&
        !TUiStateMgr::AddState(TUiStateProgramming::SettingFailedNotice(static_cast<short>(state->HomeLevel() + 1)))) {
        Q_FAIL(kModule);
    }
}

// Rebuilds the list on every entry, with no Reentering test, so that a return from the action step
// shows the new action.
void TUiStateAlarmProgram::SysAlarmEditDataAcquire(TUiState* state) {
    TPgmSettings* pgm = MyPgm();
    if (pgm == nullptr) return;
    auto* w = ListOf(state);
    const u8 slot = static_cast<u8>(state->MiscData());
    TPgmSettings::SysAlarmStruct sa;
    pgm->GetSysAlarm(slot, sa);
    // A first entry starts on Action, not on Delete in the top row.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : kTextAction;
    w->TitleBar()->Title(static_cast<ELngMess>(kTextEditAlarm));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextEdit));
    w->Heading(GetSysAlarmKindString(sa.id));
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
    w->ClearList();
    w->AddButton(TSelectButton::MinusButtonItem(TUiText::Of(kTextDelete)), kTextDelete);
    TString label = TUiText::Of(kTextAction);
    label << L":";
    w->AddButton(TSelectButton::ListMenuItem(label, GetAlarmActionString(sa.action)), kTextAction);
    Reselect(w, selected);
}

void TUiStateAlarmProgram::SysAlarmEditDataCommit(TUiState* state) {
    TPgmSettings* pgm = MyPgm();
    if (pgm == nullptr) return;
    const u8 slot = static_cast<u8>(state->MiscData());
    switch (ListOf(state)->SelectedTag()) {
        case kTextAction:
            // Set before the push because the shared action step reads it for its title, colour
            // and checked row, and again when it stores.
            m_isAddNew = 0;
            if (!TUiStateMgr::AddState(NewListStep(SysAlarmActionDataAcquire, SysAlarmActionDataCommit, slot, 1))) {
                Q_FAIL(kModule);
            }
            break;
        case kTextDelete: {
            m_isAddNew = 0;
            // The id 0xFF marks the slot as free, and sorting must follow to close the gap: with
            // slot 1 of 0 to 2 deleted, the other two belong in 0 and 1. Afterwards slot may name
            // another alarm, so it is not used again.
            TPgmSettings::SysAlarmStruct freed{0xFF, 0};
            pgm->PutSysAlarm(slot, freed);
            pgm->SortSysAlarms();
            // The edit screen is left for the list (or for the question above it).
            StoreDeletion(2);
            break;
        }
        default: Q_FAIL(kModule); break;
    }
}
