#pragma once
#include "TTimeDate.h"
#include "TUiState.h"

// "Date and Time": the date and time format of every shown time, and the
// shown date and time. The clock itself is never set: an entered time
// becomes the user time offset.
class TUiStateDateTime : public TUiState {
public:
    TUiStateDateTime();
    ~TUiStateDateTime() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // The format number of a format text (501-506); -1 for another text.
    static int FormatOf(u32 textId);

private:
    TTimeDate m_opened;  // the shown time when the screen opened
};
