#pragma once
#include "TUiState.h"

// "Status Display Setup": whether the status slideshow runs, which slide
// kinds it shows and how long each slide stays. Each editor stores its
// general setting on OK; the screen keeps no copy. Read-only while the
// password lock is closed.
class TUiStateStatusDisplaySetup : public TUiState {
public:
    static constexpr unsigned long kTagSlideshow = 972;
    static constexpr unsigned long kTagSelection = 973;
    static constexpr unsigned long kTagDuration = 974;
    static constexpr unsigned long kTagDatalog = 978;
    static constexpr unsigned long kTagAlarms = 979;
    static constexpr unsigned long kTagTotalizers = 977;
    static constexpr float kMinDuration = 5.0f;
    static constexpr float kMaxDuration = 60.0f;

    TUiStateStatusDisplaySetup();
    ~TUiStateStatusDisplaySetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static void SlideshowDataAcquire(TUiState* s);
    static void SlideshowDataCommit(TUiState* s);
    static void SlideSelectionDataAcquire(TUiState* s);
    static void SlideSelectionDataCommit(TUiState* s);
    static void SlideKindDataAcquire(TUiState* s);
    static void SlideKindDataCommit(TUiState* s);
    static void DurationDataAcquire(TUiState* s);
    static void DurationDataCommit(TUiState* s);
};
