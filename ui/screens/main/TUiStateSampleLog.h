#pragma once
#include "TLogCopy.h"
#include "TLogPaging.h"
#include "TLogViewScreens.h"
#include "TUiState.h"

// "Sample History": every sample the sampler took or missed, or only the
// missed ones, newest first by day. The log is read afresh whenever the
// menu shows.
class TUiStateSampleLog : public TUiState {
public:

    TUiStateSampleLog();
    ~TUiStateSampleLog() override;
    static TUiState* Create(u32 arg);

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static u8 m_bShowMissedOnly;
    static TLogCopy m_sampleCopy;
    static TLogCopy m_missedCopy;
    static s32 m_sampleViewOffset;
    static s32 m_missedViewOffset;
    static const TLogPaging m_paging;
    static const TLogViewScreens::ViewerT m_allViewer;
    static const TLogViewScreens::ViewerT m_missedViewer;

private:
    static TSelectButton* Row(const TLogCopy& copy, u32 i, const TString& timeOfDay);
    static bool Missed(const u8* rec);
};
