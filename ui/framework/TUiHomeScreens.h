#pragma once

class TUiState;

// Makes the screens every other screen goes home to: the main menu (the
// bottom of the stack), the plain status screen and the status slideshow.
// The default makes stand-ins; the home screens install their own.
class TUiHomeScreens {
public:
    virtual ~TUiHomeScreens();
    virtual TUiState* MainMenu();
    virtual TUiState* Status();
    virtual TUiState* SlideShow();

    static TUiHomeScreens& Get();
    // Null brings the stand-ins back.
    static void Install(TUiHomeScreens* screens);

private:
    static TUiHomeScreens* m_installed;
};
