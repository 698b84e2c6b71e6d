#pragma once
#include "TUiStateInputScreen.h"

// The status slideshow's screen: while the slideshow is on, the left soft
// key pauses and resumes it (its label Pause / Start) instead of going back;
// the right soft key goes to the main menu and a new status screen on it.
class TUiStateSlideScreen : public TUiStateInputScreen {
public:
    // The slideshow is paused; the status screen's slide timer reads it.
    static u8 m_PauseFlag;

    TUiStateSlideScreen(TBaseWin* window, UiStateFuncT acquire, UiStateFuncT commit, UiStateFuncT cancel,
                        UiStateFuncT rejected);
    ~TUiStateSlideScreen() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
};
