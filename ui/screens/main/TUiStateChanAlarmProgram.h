#pragma once
#include "TDataDef.h"
#include "TPgmSettings.h"
#include "TString.h"

class TUiState;

// The channel alarm screens of "Alarm Programming": the list, the add
// wizard (source, type, trigger, deadband, rain period, action), the edit
// screen and the deletion. Generic steps whose misc data is the alarm
// slot; they share the alarm programming's statics and offered actions.
class TUiStateChanAlarmProgram {
public:
    // The list state the alarm programming menu opens.
    static TUiState* NewAlarmList();
    // Alarms in use: slots up to the first free one or one whose channel is
    // not logged.
    static u32 CountInUse();
    // The parameter a log channel measures and its name; false when the
    // channel is not shown (not in use, or a disabled module input).
    static bool ChannelParam(u32 logChan, ParamTypeT& param, TString& name);
    // The slot a new alarm goes to; -1 when every slot holds a live alarm.
    static int FreeSlot();
    // A trigger in the base unit as shown: preferred unit, decimals, unit.
    static TString TriggerText(ParamTypeT param, f32 baseValue);
    static TString DeadbandText(ParamTypeT param, f32 value);

    static void ListDataAcquire(TUiState* state);
    static void ListDataCommit(TUiState* state);
    static void ChannelAlarmsSelectSourceDataAcquire(TUiState* state);
    static void ChannelAlarmsSelectSourceDataCommit(TUiState* state);
    static void ChannelAlarmsSelectSourceDataCancel(TUiState* state);
    static void TypeDataAcquire(TUiState* state);
    static void TypeDataCommit(TUiState* state);
    static void TriggerDataAcquire(TUiState* state);
    static void TriggerDataCommit(TUiState* state);
    static void DeadbandDataAcquire(TUiState* state);
    static void DeadbandDataCommit(TUiState* state);
    static void PeriodDataAcquire(TUiState* state);
    static void PeriodDataCommit(TUiState* state);
    static void ActionDataAcquire(TUiState* state);
    static void ActionDataCommit(TUiState* state);
    static void EditDataAcquire(TUiState* state);
    static void EditDataCommit(TUiState* state);
    static void DeleteDataAcquire(TUiState* state);
    static void DeleteDataCommit(TUiState* state);

private:
    // The record a step works on: the staging one in add mode, else the
    // slot's; false when there is none.
    static bool Target(TUiState* state, TPgmSettings::ChanAlarmStruct& alarm);
    // An edit-mode step writes its one field into the slot.
    static void StoreField(TUiState* state, TPgmSettings::ChanAlarmStruct& alarm);
    // Window look of a wizard step (add) or an editor (edit).
    static void StepLook(TUiState* state, u32 headingText, bool last);
    static void ValueStep(TUiState* state, bool deadband);
    static TUiState* NewValueStep(TUiState* from, void (*acquire)(TUiState*), void (*commit)(TUiState*),
                                  short homeLevel);
    static void Push(TUiState* next);
};
