/*
 * Runs the screens that list, add, edit and delete channel alarms in the programming menu's copy
 * of the settings. The add wizard and the edit screen share their steps, and m_isAddNew, set
 * before a step is pushed, decides what a commit does: add mode fills the staging record
 * m_chanAlarmPtr and pushes the next step, edit mode writes the changed record to its slot. The
 * slot number travels from screen to screen in MiscData. The wizard asks for source, type,
 * trigger, deadband, a period for rain only, and action; the new alarm reaches the program only
 * when the action is committed.
 */
#include "TUiStateChanAlarmProgram.h"

#include <algorithm>

#include "Default_Theme.h"
#include "PgmLimits.h"
#include "QAssert.h"
#include "TConfirmationWin.h"
#include "TFixedPointEdit.h"
#include "TMinutesSpinner.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTimeDate.h"
#include "TTitleBar.h"
#include "TUiStateAlarmProgram.h"
#include "TUiStateDatalogProgram.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStateProgramming.h"
#include "TUiText.h"
#include "TextIds.h"
#include "UiTools.h"

namespace {

const char* const kModule = "'TUiStateAlarmProgram'";
constexpr u32 kProgrammingIcon = 114;
constexpr u32 kHeadingStyle = 3;
constexpr u32 kSpinFont = 35;
// Goes into logChan of a new staging record and of a deleted alarm. SlotLive counts a slot as used
// only when its logChan is below NUM_LOG_CHANNELS and that channel is set up.
constexpr u8 kFree = 0xFF;
// Must stay the index of rate of change among the types 0-4, because TypeDataAcquire compares it
// with the item number.
constexpr u8 kTypeRateOfChange = 4;
// The unit value without a label: UnitLabel returns an empty text for it, and the value texts then
// leave off the space as well.
constexpr UmT kNoUnit = static_cast<UmT>(114);
constexpr u32 kMaxAlarms = TPgmSettings::NUM_ALARMS;



TSelectListWin* ListOf(TUiState* state) { return static_cast<TSelectListWin*>(state->Window()); }

// The result is dereferenced unchecked, so p must be a real parameter. ChannelParam tests against
// PARAM_TYPE_COUNT before it hands one out, and its callers here start from PARAM_LEVEL.
const TDataDef::ParamInfoStruct& Info(ParamTypeT p) { return *TDataDef::GetParamInfo(p); }

// Without a program the parameter's default unit is used, so ToShown then converts nothing.
UmT Pref(ParamTypeT p) {
    const TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    return pgm != nullptr ? pgm->GetUnitPref(p) : Info(p).defaultUnit;
}

TString UnitLabel(UmT unit) {
    return unit == kNoUnit ? TString() : TUiText::Of(TUnit::GetUnitTextID(unit));
}

// Records hold the trigger in the default unit. Conversion is skipped when the preferred unit is
// that same unit, which leaves the number exactly as stored.
f32 ToShown(ParamTypeT p, f32 base) { return Pref(p) != Info(p).defaultUnit ? ConvertFromBaseUnit(p, Pref(p), base) : base; }

}  // namespace

// ---- shared ----

TUiState* TUiStateChanAlarmProgram::NewAlarmList() {
    return TUiStateAlarmProgram::NewListStep(ListDataAcquire, ListDataCommit, 0, 1);
}

// Finds what a log channel really measures and builds its display name. On false, param and name
// are left untouched, so a caller that ignores the result keeps the values it set beforehand.
bool TUiStateChanAlarmProgram::ChannelParam(u32 logChan, ParamTypeT& param, TString& name) {
    const TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    TPgmSettings::LogChanStruct ch;
    if (pgm == nullptr || logChan >= TPgmSettings::NUM_LOG_CHANNELS ||
        !pgm->GetLogChanSetupInfo(static_cast<unsigned char>(logChan), ch) || ch.source > DATA_SRC_IO_MODULE) {
        return false;
    }
    u32 p = ch.param;
    TString suffix;
    if (ch.source == DATA_SRC_IO_MODULE) {
        // The subtraction is unsigned: a parameter below PARAM_IO_ANALOG_IN_1 wraps to a huge
        // number, so the single test k > 1 refuses both sides. The second module input gives k = 1
        // and a suffix ending in 2.
        const u32 k = ch.param - PARAM_IO_ANALOG_IN_1;
        if (k > 1 || pgm->GetAIChanEn(k) == 0) return false;
        p = pgm->GetAIChanParamType(k);
        suffix << L" " << TString::ANLG_INP << TString(static_cast<unsigned long>(k + 1), 0UL);
    } else if (ch.source == DATA_SRC_LOGGER && ch.param == PARAM_INT_ANALOG_IN) {
        // An analog input is only a carrier here; the parameter type comes from the program's
        // setup of that input, as with the module inputs above.
        p = pgm->GetAIIntChanParamType();
        suffix << L" " << TString::AI_INT;
    } else if (ch.source != DATA_SRC_LOGGER) {
        suffix << L" " << TString(static_cast<unsigned long>(ch.source), 0UL);
    }
    // An analog input's type comes from the settings, so the range is tested here, before Info
    // looks up the label.
    if (p >= PARAM_TYPE_COUNT) return false;
    param = static_cast<ParamTypeT>(p);
    name = TUiText::Of(Info(param).labelId);
    name << suffix;
    return true;
}

// Tells whether a slot is taken. The logChan range test must come before the channel lookup. This
// is looser than ChannelParam: an alarm on a disabled module input is still live, though the list
// does not show it.
static bool SlotLive(const TPgmSettings& pgm, u32 a) {
    TPgmSettings::ChanAlarmStruct al;
    TPgmSettings::LogChanStruct ch;
    return pgm.GetChanAlarm(static_cast<unsigned char>(a), al) && al.logChan < TPgmSettings::NUM_LOG_CHANNELS &&
           pgm.GetLogChanSetupInfo(al.logChan, ch);
}

// Counts the unbroken run of live slots from slot 0 and stops at the first one that is not live:
// with slots 0, 1 and 3 live the result is 2. It equals the number of alarms only while the
// records are packed at the front.
u32 TUiStateChanAlarmProgram::CountInUse() {
    const TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    u32 n = 0;
    while (pgm != nullptr && n < kMaxAlarms && SlotLive(*pgm, n)) ++n;
    return n;
}

// Returns the lowest slot that is not live, or -1 when the slots are full or there is no program.
int TUiStateChanAlarmProgram::FreeSlot() {
    const TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    for (u32 a = 0; pgm != nullptr && a < kMaxAlarms; ++a) {
        if (!SlotLive(*pgm, a)) return static_cast<int>(a);
    }
    return -1;
}

// Takes the value in the default unit and shows it in the preferred one, with the parameter's
// number of decimals.
TString TUiStateChanAlarmProgram::TriggerText(ParamTypeT param, f32 baseValue) {
    TString s(ToShown(param, baseValue), static_cast<unsigned long>(Info(param).decimals));
    if (Pref(param) != kNoUnit) s << L" " << UnitLabel(Pref(param));
    return s;
}

// Unlike TriggerText this converts nothing: the deadband is stored as the number the user entered,
// and only gets the preferred unit's label.
TString TUiStateChanAlarmProgram::DeadbandText(ParamTypeT param, f32 value) {
    TString s(value, static_cast<unsigned long>(Info(param).decimals));
    if (Pref(param) != kNoUnit) s << L" " << UnitLabel(Pref(param));
    return s;
}

// Fetches the record a step works on: the staging record in add mode, the slot named by MiscData
// in edit mode. The caller gets a copy, so a change counts only once the commit writes it back.
bool TUiStateChanAlarmProgram::Target(TUiState* state, TPgmSettings::ChanAlarmStruct& alarm) {
    if (TUiStateAlarmProgram::m_isAddNew != 0) {
        if (TUiStateAlarmProgram::m_chanAlarmPtr == nullptr) {
            Q_FAIL(kModule);
            return false;
        }
        alarm = *TUiStateAlarmProgram::m_chanAlarmPtr;
        return true;
    }
    const TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    if (pgm == nullptr) return false;
    pgm->GetChanAlarm(static_cast<unsigned char>(state->MiscData()), alarm);
    return true;
}

void TUiStateChanAlarmProgram::Push(TUiState* next) {
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

// The edit-mode end of a step's commit: puts the whole record back into the slot in MiscData, with
// the one changed field.
void TUiStateChanAlarmProgram::StoreField(TUiState* state, TPgmSettings::ChanAlarmStruct& alarm) {
    TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    if (pgm == nullptr) return;
    // A record a PC wrote that the program refuses stays as it was.
    if (!pgm->PutChanAlarm(static_cast<unsigned char>(state->MiscData()), alarm)) {
        Push(TUiStateProgramming::SettingFailedNotice(2));
    }
}

// Sets the look shared by the steps. The last flag matters in add mode only, where it turns Next
// into OK; in edit mode a step stands alone and shows OK regardless.
void TUiStateChanAlarmProgram::StepLook(TUiState* state, u32 headingText, bool last) {
    TBaseWin* w = state->Window();
    const bool add = TUiStateAlarmProgram::m_isAddNew != 0;
    w->ClientColor(add ? Default_Theme_WIZARD_Color : Default_Theme_EDITOR_Color);
    w->TitleBar()->Title(static_cast<ELngMess>(add ? kTextAddChan : kTextEditAlarm));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextCancel));
    w->PromptBar()->PromptRight(static_cast<ELngMess>(add && !last ? kTextNext : kTextOk));
    w->Heading(TUiText::Of(headingText));
}

TUiState* TUiStateChanAlarmProgram::NewValueStep(TUiState* from, void (*acquire)(TUiState*),
                                                 void (*commit)(TUiState*), short homeLevel) {
    auto* s = new TUiStateInputScreen(new TNumericWin(0), acquire, commit, nullptr, nullptr);
    // Passes the slot number on; Target and the final store in the new step depend on it.
    s->MiscData(from->MiscData());
    s->HomeLevel(homeLevel);
    return s;
}

// ---- the list ----

void TUiStateChanAlarmProgram::ListDataAcquire(TUiState* state) {
    TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    if (pgm == nullptr) return;
    auto* w = ListOf(state);
    const char unlocked = TUiState::IsSecurityUnlocked() ? 1 : 0;
    // The fixed look is set once, while the list below is rebuilt on each entry, since a wizard,
    // an edit or a deletion may have changed the alarms.
    if (!state->Reentering()) {
        w->TitleBar()->Title(static_cast<ELngMess>(kTextChanAlarms));
        w->TitleBar()->LeftIconID(kProgrammingIcon);
        w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
        w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextEdit));
        w->PromptBar()->VisibleRight(unlocked);
    }
    // Must be read before ClearList empties the list. On first display the list is still empty,
    // and Add New is selected.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : kTextAddNew;
    // Sorting has to come before the loop, because the item tags are slot numbers and must name
    // the slots as they stand after the sort.
    pgm->SortChanAlarms();
    w->ClearList();
    TSelectButton* add = TSelectButton::TwoLinePlusItem(TUiText::Of(kTextAddNew), TUiText::Of(kTextAddNewHint));
    w->AddButton(add, kTextAddNew);
    u32 listed = 0;
    for (u32 a = 0; a < kMaxAlarms; ++a) {
        TPgmSettings::ChanAlarmStruct al;
        // A slot that GetChanAlarm refuses ends the list, while an alarm whose channel cannot be
        // resolved is only skipped. Tags can therefore have gaps: with slot 1 hidden, the items
        // carry 0 and 2.
        if (!pgm->GetChanAlarm(static_cast<unsigned char>(a), al)) break;
        ParamTypeT param;
        TString name;
        if (!ChannelParam(al.logChan, param, name)) continue;
        w->AddButton(TSelectButton::AlarmListItem(name, TUiStateAlarmProgram::GetAlarmActionString(al.action),
                                                  TriggerText(param, al.trigger),
                                                  TUiStateAlarmProgram::GetChanAlarmTrigShortString(al.type)),
                     a);
        ++listed;
    }
    // Hidden alarms (a disabled module input) keep their slots: Add New
    // needs a slot that is really free.
    add->Enabled(unlocked != 0 && listed < kMaxAlarms && FreeSlot() >= 0 ? 1 : 0);
    w->Heading(TUiStateAlarmProgram::CountHeading(listed));
    TUiStateAlarmProgram::Reselect(w, selected);
}

void TUiStateChanAlarmProgram::ListDataCommit(TUiState* state) {
    // A non-null result is the screen to show instead of the change, so it is pushed and the
    // selected item is not acted on.
    TUiState* instead = TUiStateProgramming::CanModifyPgm();
    if (instead != nullptr) {
        Push(instead);
        return;
    }
    TSelectButton* item = ListOf(state)->SelectedButton();
    if (item == nullptr) return;
    if (item->Tag() == kTextAddNew) {
        const int slot = FreeSlot();
        if (slot < 0) return;
        // Set before the wizard's first step is pushed, because StepLook and Target read it as
        // soon as a step is displayed.
        TUiStateAlarmProgram::m_isAddNew = 1;
        // A staging record that already exists is reused; the source step overwrites its channel.
        // ChannelAlarmsSelectSourceDataCancel is what frees it.
        if (TUiStateAlarmProgram::m_chanAlarmPtr == nullptr) {
            TUiStateAlarmProgram::m_chanAlarmPtr = new TPgmSettings::ChanAlarmStruct{kFree, 0, 0.0f, 0.0f, 1, 0};
        }
        auto* source = new TUiStateInputScreen(new TSelectListWin(0), ChannelAlarmsSelectSourceDataAcquire,
                                               ChannelAlarmsSelectSourceDataCommit, ChannelAlarmsSelectSourceDataCancel,
                                               nullptr);
        // The free slot is chosen now and carried through the whole wizard; nothing is written to
        // it until the action step.
        source->MiscData(static_cast<u32>(slot));
        Push(source);
        return;
    }
    if (item->Tag() >= kMaxAlarms) return;
    auto* edit = TUiStateAlarmProgram::NewListStep(EditDataAcquire, EditDataCommit, item->Tag(), 1);
    auto* w = static_cast<TSelectListWin*>(edit->Window());
    // The heading is the channel name from the list item. It has to be set here, because
    // EditDataAcquire does not set one.
    w->Heading(item->LabelText());
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
    Push(edit);
}

// ---- the add wizard ----

void TUiStateChanAlarmProgram::ChannelAlarmsSelectSourceDataAcquire(TUiState* state) {
    // No Reentering test here: the user may come back from the datalog screen with a new channel,
    // so the list is built again each time.
    TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    if (pgm == nullptr) return;
    auto* w = ListOf(state);
    StepLook(state, kTextSelectSource, false);
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
    // First display: the second item.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : 0xFFFFFFFFUL;
    w->ClearList();
    w->AddButton(TSelectButton::PlusButtonItem(TUiText::Of(kTextAddChannel)), kTextAddChannel);
    for (u32 c = 0; c < TPgmSettings::NUM_LOG_CHANNELS; ++c) {
        TPgmSettings::LogChanStruct ch;
        if (!pgm->GetLogChanSetupInfo(static_cast<unsigned char>(c), ch)) break;
        ParamTypeT param;
        TString name;
        if (ChannelParam(c, param, name)) w->AddButton(TSelectButton::RadioButtonItem(name), c);
    }
    int ix = w->ButtonIxByTag(selected);
    // Index 0 is the Add Channel item, so 1 is the first real channel. When no channel could be
    // listed the count is 1, the test below fails and nothing gets checked.
    if (ix < 0) ix = 1;
    if (ix < w->ListCount()) {
        w->Checked(ix, 1);
        w->SelectedIx(ix);
    }
}

void TUiStateChanAlarmProgram::ChannelAlarmsSelectSourceDataCommit(TUiState* state) {
    auto* w = ListOf(state);
    const unsigned long tag = w->SelectedTag();
    // Tested before the range check below, which would otherwise refuse this tag. The wizard step
    // stays underneath the datalog screen, and its list is rebuilt on return.
    if (tag == kTextAddChannel) {
        auto* datalog = new TUiStateDatalogProgram();
        datalog->Window()->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextSave));
        Push(datalog);
        return;
    }
    if (tag >= TPgmSettings::NUM_LOG_CHANNELS || TUiStateAlarmProgram::m_chanAlarmPtr == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TUiStateAlarmProgram::m_chanAlarmPtr->logChan = static_cast<u8>(tag);
    auto* type = TUiStateAlarmProgram::NewListStep(TypeDataAcquire, TypeDataCommit, state->MiscData(), 1);
    Push(type);
}

void TUiStateChanAlarmProgram::ChannelAlarmsSelectSourceDataCancel(TUiState*) {
    delete TUiStateAlarmProgram::m_chanAlarmPtr;
    // The null is needed: ListDataCommit allocates a new record only when it finds none, and
    // Target tests the pointer in add mode.
    TUiStateAlarmProgram::m_chanAlarmPtr = nullptr;
}

void TUiStateChanAlarmProgram::TypeDataAcquire(TUiState* state) {
    // Coming back from a later step keeps the list and the user's choice as they were.
    if (state->Reentering()) return;
    TPgmSettings::ChanAlarmStruct al;
    if (!Target(state, al)) return;
    // Stands in when ChannelParam fails, so an alarm on an unresolved channel is treated as a
    // level alarm.
    ParamTypeT param = PARAM_LEVEL;
    TString name;
    ChannelParam(al.logChan, param, name);
    const bool rain = param == PARAM_RAIN;
    auto* w = ListOf(state);
    StepLook(state, kTextSelectType, false);
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
    for (u32 t = 0; t < 5; ++t) {
        TSelectButton* b = TSelectButton::RadioButtonItem(TUiStateAlarmProgram::GetChanAlarmTrigString(t));
        // Compares two truth values: on a rain channel only item 4 is enabled, on other channels
        // items 0-3 are.
        b->Enabled((t == kTypeRateOfChange) == rain ? 1 : 0);
        w->AddButton(b, t);
    }
    // A rain channel can only have a rate of change: that is its one
    // enabled item, checked and selected.
    int ix = TUiStateAlarmProgram::m_isAddNew != 0 ? (rain ? kTypeRateOfChange : 0) : w->ButtonIxByTag(al.type);
    // In edit mode a stored type outside 0-4 matches no item; the first one is taken then.
    if (ix < 0) ix = 0;
    w->Checked(ix, 1);
    w->SelectedIx(ix);
}

void TUiStateChanAlarmProgram::TypeDataCommit(TUiState* state) {
    TPgmSettings::ChanAlarmStruct al;
    if (!Target(state, al)) return;
    al.type = static_cast<u8>(TUiStateAlarmProgram::CheckedTag(ListOf(state), al.type));
    if (TUiStateAlarmProgram::m_isAddNew == 0) {
        StoreField(state, al);
        return;
    }
    *TUiStateAlarmProgram::m_chanAlarmPtr = al;
    // The home level grows by one per step so that it keeps pointing at the source step: type 1,
    // trigger 2, deadband 3, then action 4, or for rain period 4 and action 5.
    Push(NewValueStep(state, TriggerDataAcquire, TriggerDataCommit, static_cast<short>(state->HomeLevel() + 1)));
}

// The trigger and the deadband editors: the parameter's range in the
// preferred unit (flow: its numbers unconverted), raised to 0 for the
// deadband, which is a distance from the trigger.
void TUiStateChanAlarmProgram::ValueStep(TUiState* state, bool deadband) {
    if (state->Reentering()) return;
    TPgmSettings::ChanAlarmStruct al;
    if (!Target(state, al)) return;
    ParamTypeT param = PARAM_LEVEL;
    TString name;
    ChannelParam(al.logChan, param, name);
    const TDataDef::ParamInfoStruct& info = Info(param);
    f32 lo = info.minimum;
    f32 hi = info.maximum;
    if (param != PARAM_FLOW) {
        lo = ToShown(param, info.minimum);
        hi = ToShown(param, info.maximum);
    }
    // Ordered again after the conversion, because a unit conversion may swap which end is the
    // smaller.
    f32 bottom = std::min(lo, hi);
    const f32 top = std::max(lo, hi);
    // A range of -10 to 50 becomes 0 to 50. With a range wholly below zero, such as -20 to -5, the
    // outer min holds bottom at -5, so it does not end up above top.
    if (deadband) bottom = std::min(std::max(0.0f, bottom), top);
    const bool add = TUiStateAlarmProgram::m_isAddNew != 0;
    // A new alarm starts at 0. When editing, only the trigger is converted, since the deadband is
    // stored as it was entered.
    const f32 value = add ? 0.0f : (deadband ? al.deadband : ToShown(param, al.trigger));
    auto* w = static_cast<TNumericWin*>(state->Window());
    StepLook(state, deadband ? kTextEnterDeadband : kTextEnterTrigger, false);
    w->Spinner(new TNumericSpinner(new TFixedPointEdit(value, bottom, top, static_cast<unsigned char>(info.decimals),
                                                       UnitLabel(Pref(param))),
                                   SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr),
               0);
    w->SetSpinnerFont(kSpinFont);
    if (!deadband) w->ActiveSpinIndex(1);
    w->ShowRange(1);
}

void TUiStateChanAlarmProgram::TriggerDataAcquire(TUiState* state) { ValueStep(state, false); }

void TUiStateChanAlarmProgram::TriggerDataCommit(TUiState* state) {
    TPgmSettings::ChanAlarmStruct al;
    if (!Target(state, al)) return;
    ParamTypeT param = PARAM_LEVEL;
    TString name;
    ChannelParam(al.logChan, param, name);
    const f32 shown = static_cast<TNumericWin*>(state->Window())->Spinner()->CurrentNumericValue();
    // The reverse of ToShown: the entered number goes back to the default unit, under the same
    // condition, so that a later display gives the same value.
    al.trigger = Pref(param) != Info(param).defaultUnit ? ConvertToBaseUnit(param, Pref(param), shown) : shown;
    if (TUiStateAlarmProgram::m_isAddNew == 0) {
        StoreField(state, al);
        return;
    }
    *TUiStateAlarmProgram::m_chanAlarmPtr = al;
    Push(NewValueStep(state, DeadbandDataAcquire, DeadbandDataCommit, static_cast<short>(state->HomeLevel() + 1)));
}

void TUiStateChanAlarmProgram::DeadbandDataAcquire(TUiState* state) { ValueStep(state, true); }

void TUiStateChanAlarmProgram::DeadbandDataCommit(TUiState* state) {
    TPgmSettings::ChanAlarmStruct al;
    if (!Target(state, al)) return;
    ParamTypeT param = PARAM_LEVEL;
    TString name;
    ChannelParam(al.logChan, param, name);
    // Stored without conversion, to match DeadbandText and ValueStep, which show it unconverted.
    al.deadband = static_cast<TNumericWin*>(state->Window())->Spinner()->CurrentNumericValue();
    if (TUiStateAlarmProgram::m_isAddNew == 0) {
        StoreField(state, al);
        return;
    }
    const short next = static_cast<short>(state->HomeLevel() + 1);
    // Only a rain alarm has a period to ask for, so only here does the wizard take the extra step.
    if (param == PARAM_RAIN) {
        *TUiStateAlarmProgram::m_chanAlarmPtr = al;
        Push(NewValueStep(state, PeriodDataAcquire, PeriodDataCommit, next));
        return;
    }
    // The period step is left out for these channels, so the record gets the smallest allowed
    // period instead of its starting value.
    al.ratePeriod = MIN_RATEPERIOD_MINUTES;
    *TUiStateAlarmProgram::m_chanAlarmPtr = al;
    Push(TUiStateAlarmProgram::NewListStep(ActionDataAcquire, ActionDataCommit, state->MiscData(), next));
}

void TUiStateChanAlarmProgram::PeriodDataAcquire(TUiState* state) {
    if (state->Reentering()) return;
    TPgmSettings::ChanAlarmStruct al;
    if (!Target(state, al)) return;
    auto* w = static_cast<TNumericWin*>(state->Window());
    StepLook(state, kTextEnterPeriod, false);
    u32 minutes = TUiStateAlarmProgram::m_isAddNew != 0 ? MIN_RATEPERIOD_MINUTES : al.ratePeriod;
    // A stored period outside the limits is shown as the minimum, which keeps the spinner's start
    // value inside its own range. The record changes only if the user commits.
    if (minutes < MIN_RATEPERIOD_MINUTES || minutes > MAX_RATEPERIOD_MINUTES) minutes = MIN_RATEPERIOD_MINUTES;
    w->Spinner(new TMinutesSpinner(minutes, MIN_RATEPERIOD_MINUTES, MAX_RATEPERIOD_MINUTES), 0);
    w->ActiveSpinIndex(2);
    w->ShowRange(1);
}

void TUiStateChanAlarmProgram::PeriodDataCommit(TUiState* state) {
    TPgmSettings::ChanAlarmStruct al;
    if (!Target(state, al)) return;
    // The cast relies on PeriodDataAcquire having put a TMinutesSpinner into this window.
    al.ratePeriod = static_cast<u16>(static_cast<TMinutesSpinner*>(static_cast<TNumericWin*>(state->Window())->Spinner())->Minutes());
    if (TUiStateAlarmProgram::m_isAddNew == 0) {
        StoreField(state, al);
        return;
    }
    *TUiStateAlarmProgram::m_chanAlarmPtr = al;
    Push(TUiStateAlarmProgram::NewListStep(ActionDataAcquire, ActionDataCommit, state->MiscData(),
                                           static_cast<short>(state->HomeLevel() + 1)));
}

void TUiStateChanAlarmProgram::ActionDataAcquire(TUiState* state) {
    if (state->Reentering()) return;
    TPgmSettings::ChanAlarmStruct al;
    if (!Target(state, al)) return;
    auto* w = ListOf(state);
    StepLook(state, kTextSelectAction, true);
    w->HeadingStyle(0, static_cast<TextStyleT>(kHeadingStyle), Default_Theme_HEADING_Color);
    TUiStateAlarmProgram::FillActionList(w, TUiStateAlarmProgram::m_isAddNew != 0, al.action);
}

void TUiStateChanAlarmProgram::ActionDataCommit(TUiState* state) {
    TPgmSettings::ChanAlarmStruct al;
    if (!Target(state, al)) return;
    al.action = TUiStateAlarmProgram::CheckedTag(ListOf(state), al.action);
    if (TUiStateAlarmProgram::m_isAddNew == 0) {
        StoreField(state, al);
        return;
    }
    TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    ParamTypeT param = PARAM_LEVEL;
    TString name;
    ChannelParam(al.logChan, param, name);
    // Back past every step to the list: one more with the period step.
    const short toList = param == PARAM_RAIN ? 6 : 5;
    // The wizard's only write to the program. The action goes straight in with the copy; earlier
    // steps touched just the staging record.
    if (pgm == nullptr || !pgm->PutChanAlarm(static_cast<unsigned char>(state->MiscData()), al)) {
        // One level more than toList, because the notice itself lies on top of this step.
        Push(TUiStateProgramming::SettingFailedNotice(static_cast<short>(toList + 1)));
        return;
    }
    // Five back from the action step: deadband, trigger, type, source, list. With the period step
    // in between it is six.
    Push(state->HomeState(toList));
}

// ---- the edit screen and the deletion ----

void TUiStateChanAlarmProgram::EditDataAcquire(TUiState* state) {
    // The slot's own record, whatever mode the last wizard left.
    const TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    if (pgm == nullptr) return;
    TPgmSettings::ChanAlarmStruct al;
    pgm->GetChanAlarm(static_cast<unsigned char>(state->MiscData()), al);
    ParamTypeT param = PARAM_LEVEL;
    TString name;
    ChannelParam(al.logChan, param, name);
    auto* w = ListOf(state);
    // The screen is rebuilt on each entry to show what a step has just stored, keeping the
    // selection. The first time Type is selected rather than Delete, the top item.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : kTextType;
    w->TitleBar()->Title(static_cast<ELngMess>(kTextEditAlarm));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextEdit));
    w->ClearList();
    w->AddButton(TSelectButton::MinusButtonItem(TUiText::Label(kTextDelete)), kTextDelete);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTextType), TUiStateAlarmProgram::GetChanAlarmTrigString(al.type)),
                 kTextType);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTextTrigger), TriggerText(param, al.trigger)), kTextTrigger);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTextDeadband), DeadbandText(param, al.deadband)), kTextDeadband);
    // The period row appears for rain only, matching the wizard, which asks for a period only
    // there.
    if (param == PARAM_RAIN) {
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTextPeriod), TString(TTimeDate::DurationString(al.ratePeriod, 0))),
                     kTextPeriod);
    }
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTextAction), TUiStateAlarmProgram::GetAlarmActionString(al.action)),
                 kTextAction);
    TUiStateAlarmProgram::Reselect(w, selected);
}

void TUiStateChanAlarmProgram::EditDataCommit(TUiState* state) {
    // Must come before a step is pushed: the wizard sets the flag to 1 and does not reset it, and
    // with 1 the steps would work on the staging record instead of this slot.
    TUiStateAlarmProgram::m_isAddNew = 0;
    TUiState* next = nullptr;
    switch (ListOf(state)->SelectedTag()) {
        case kTextDelete:
            next = new TUiStateInputScreen(new TConfirmationWin(), DeleteDataAcquire, DeleteDataCommit, nullptr, nullptr);
            next->MiscData(state->MiscData());
            // Two levels back from the question is the alarm list; the edit screen between them
            // belongs to the alarm being deleted.
            next->HomeLevel(2);
            break;
        case kTextType: next = TUiStateAlarmProgram::NewListStep(TypeDataAcquire, TypeDataCommit, state->MiscData(), 1); break;
        case kTextTrigger: next = NewValueStep(state, TriggerDataAcquire, TriggerDataCommit, 1); break;
        case kTextDeadband: next = NewValueStep(state, DeadbandDataAcquire, DeadbandDataCommit, 1); break;
        case kTextPeriod: next = NewValueStep(state, PeriodDataAcquire, PeriodDataCommit, 1); break;
        case kTextAction:
            next = TUiStateAlarmProgram::NewListStep(ActionDataAcquire, ActionDataCommit, state->MiscData(), 1);
            break;
        default: Q_FAIL(kModule); return;
    }
    Push(next);
}

void TUiStateChanAlarmProgram::DeleteDataAcquire(TUiState* state) {
    if (state->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(state->Window());
    w->TitleBar()->Title(static_cast<ELngMess>(kTextEditAlarm));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->Heading(TUiText::Of(kTextWarning));
    w->ConfirmationMsg(TUiText::Of(kTextDeleteWarning));
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextNo));
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextYes));
}

void TUiStateChanAlarmProgram::DeleteDataCommit(TUiState* state) {
    TPgmSettings* pgm = TUiStateProgramming::MyPgm();
    if (pgm == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // A deletion overwrites the slot with a record whose logChan is kFree, so it no longer names a
    // channel.
    TPgmSettings::ChanAlarmStruct freed{kFree, 0, 0.0f, 0.0f, 60, 0};
    pgm->PutChanAlarm(static_cast<unsigned char>(state->MiscData()), freed);
    // Sorted after the slot is freed and before StoreDeletion, which stores at once, so that the
    // stored program already has the new order. From here on the number in MiscData may name
    // another alarm.
    pgm->SortChanAlarms();
    // Above this question, the edit screen and the list.
    TUiStateAlarmProgram::StoreDeletion(3);
}
