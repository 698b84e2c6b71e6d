#pragma once
#include <vector>

#include "TPgmSettings.h"
#include "TString.h"
#include "TUiState.h"

class TSelectListWin;

// "Alarm Programming": the menu of the channel and the system alarms, the
// system alarm screens (list, add wizard, edit screen, deletion), and what
// the alarm screens share: the staging records of a wizard and the offered
// actions. Every change goes into the programming menu's copy; a deletion
// stores it at once. Also the display texts of the channel alarm types,
// the alarm actions and the system alarm kinds, shared by the status
// screen, the alarm slides and the alarm log viewer.
class TUiStateAlarmProgram : public TUiState {
public:
    static constexpr u32 kMaxAlarms = TPgmSettings::NUM_ALARMS;
    static const u16 m_alarmTypeStrID[5];
    static const u16 m_alarmTypeShortStrID[5];

    TUiStateAlarmProgram();
    ~TUiStateAlarmProgram() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static TPgmSettings* MyPgm();

    // The type 0-4 of a channel alarm. The program comes from a PC through
    // file 23, unchecked: any other type reads "---".
    static TString GetChanAlarmTrigString(unsigned char type);
    static TString GetChanAlarmTrigShortString(unsigned char type);
    // "None" for an action outside 0-14.
    static TString GetAlarmActionString(unsigned long action);
    // The name of a system alarm kind 0-8; "Unknown" for any other kind (also
    // from file 23), which the log's name table would refuse.
    static TString GetSysAlarmKindString(unsigned char kind);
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

};
