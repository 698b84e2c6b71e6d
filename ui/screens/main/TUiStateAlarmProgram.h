#pragma once
#include <vector>

#include "TPgmSettings.h"
#include "TString.h"
#include "TUiState.h"

class TSelectListWin;

// "Alarm Programming": the menu of the channel and the system alarms, the
// system alarm screens (list, add wizard, edit screen, deletion), the
// texts of alarm types and actions, and what the alarm screens share: the
// staging records of a wizard and the offered actions. Every change goes
// into the programming menu's copy; a deletion stores it at once.
class TUiStateAlarmProgram : public TUiState {
public:
    static constexpr u32 kMaxAlarms = TPgmSettings::NUM_ALARMS;
    static const u32 m_alarmTypeStrID[5];
    static const u32 m_alarmTypeShortStrID[5];

    TUiStateAlarmProgram();
    ~TUiStateAlarmProgram() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static TPgmSettings* MyPgm();

    // Texts of a channel alarm type (a type a PC wrote above 4 reads "---")
    // and of an action ("None" outside 0 to 14).
    static TString GetChanAlarmTrigString(u32 type);
    static TString GetChanAlarmTrigShortString(u32 type);
    static TString GetAlarmActionString(u32 action);
    // The actions the action steps offer now, in order.
    static void OfferedActions(std::vector<u32>& actions);
    // The action step's list: the offered actions as radio items, the
    // current one checked (add mode: the first; edit mode: none when it is
    // no longer offered).
    static void FillActionList(TSelectListWin* w, bool addMode, u32 current);
    // The checked item's tag, or current when nothing is checked.
    static u32 CheckedTag(TSelectListWin* w, u32 current);
    // The heading "n / 32 max alarms setup".
    static TString CountHeading(u32 n);
    // Selects the item with the tag, else the second item.
    static void Reselect(TSelectListWin* w, unsigned long tag);
    // A deleted alarm is stored at once: with other edits that would erase
    // the logged data the question comes first (its answers go back
    // homeLevel screens), else the alarm log is erased and the alarm
    // status cleared here.
    static void StoreDeletion(short homeLevel);
    // A generic step on a new list window.
    static TUiState* NewListStep(void (*acquire)(TUiState*), void (*commit)(TUiState*), u32 misc, short homeLevel);

    static u8 m_isAddNew;
    static TPgmSettings::SysAlarmStruct* m_sysAlarmPtr;
    static TPgmSettings::ChanAlarmStruct* m_chanAlarmPtr;

    static void SysAlarmListDataAcquire(TUiState* state);
    static void SysAlarmListDataCommit(TUiState* state);
    static void SysAlarmTypeDataAcquire(TUiState* state);
    static void SysAlarmTypeDataCommit(TUiState* state);
    static void SysAlarmActionDataAcquire(TUiState* state);
    static void SysAlarmActionDataCommit(TUiState* state);
    static void SysAlarmEditDataAcquire(TUiState* state);
    static void SysAlarmEditDataCommit(TUiState* state);

private:
    static TString SysAlarmName(u32 kind);
};
