#pragma once
#include "TLogCopy.h"
#include "TLogPaging.h"
#include "TLogViewScreens.h"
#include "TString.h"
#include "TUiState.h"

// "Alarm Log": the channel and system alarms with records and their counts,
// then the chosen alarm's records newest first by day, and the detail of
// one record. Names and types come from the program in force now.
class TUiStateAlarmLog : public TUiState {
public:
    static constexpr u32 kTagAll = 0;
    static constexpr u32 kTagChannel = 1;  // + slot
    static constexpr u32 kTagSystem = 33;  // + slot

    TUiStateAlarmLog();
    ~TUiStateAlarmLog() override;
    // The menus' creator (TUiTargets).
    static TUiState* Create(u32 arg);

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // Texts of a 16-byte alarm record; a record of another kind (a PC may
    // write the ring's raw image) is "Unknown" with no type.
    static TString AlarmName(u8 kind, u8 slot);
    // The short or long name of the channel alarm type in a slot, "---"
    // without one.
    static TString ChannelTypeText(u8 slot, bool shortForm);
    static TString TriggerValueText(const u8* rec);
    static TUiState* DetailScreen(u32 index);

    static u32 m_alarmType;
    static u8 m_alarmSlot;
    static TLogCopy m_alarmCopy;
    static s32 m_alarmViewOffset;
    static const TLogPaging m_paging;
    static const TLogViewScreens::ViewerT m_viewer;

private:
    static TSelectButton* Row(const TLogCopy& copy, u32 i, const TString& timeOfDay);
    static char RightCursor(TBaseWin* w);
    static void DetailAcquire(TUiState* s);
};
