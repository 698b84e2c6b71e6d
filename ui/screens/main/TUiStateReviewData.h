#pragma once
#include "TUiState.h"

// The review-data menu: the measurement log and the sample history.
class TUiStateReviewData : public TUiState {
public:
    TUiStateReviewData();
    ~TUiStateReviewData() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
};
