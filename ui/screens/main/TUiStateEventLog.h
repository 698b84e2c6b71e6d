#pragma once
#include "TEventIds.h"
#include "TLogCopy.h"
#include "TLogPaging.h"
#include "TLogViewScreens.h"
#include "TString.h"
#include "TUiState.h"

// "Event Log": the event types with records and their counts, then the
// chosen events newest first by day, and the detail of one event.
class TUiStateEventLog : public TUiState {
public:
    static constexpr u32 kAllEvents = TEventIds::EVT_ALL;

    TUiStateEventLog();
    ~TUiStateEventLog() override;
    // The menus' creator (TUiTargets).
    static TUiState* Create(u32 arg);

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // The text of a 27-byte event parameter by its kind.
    static TString ParamText(const u8* param);
    // The name of an event id as a record stores it (the flag bit ignored).
    static TString EventName(u16 storedId);
    static TUiState* DetailScreen(u32 index);

    static u32 m_evtType;
    static TLogCopy m_evtCopy;
    static s32 m_evtViewOffset;
    static const TLogPaging m_paging;
    static const TLogViewScreens::ViewerT m_viewer;

private:
    static TSelectButton* Row(const TLogCopy& copy, u32 i, const TString& timeOfDay);
    static char RightCursor(TBaseWin* w);
    static void DetailAcquire(TUiState* s);
};
