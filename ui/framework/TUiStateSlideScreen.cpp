/*
 * Adds slideshow handling to an input screen's two soft keys. With the slideshow setting at 0 the
 * left key goes home; otherwise it flips a static pause flag and its own label together. The right
 * key leaves only with valid data, and commits before it starts the transition.
 */
#include "TUiStateSlideScreen.h"

#include "QAssert.h"
#include "TBaseWin.h"
#include "TPromptBar.h"
#include "TextIds.h"
#include "UiLinks.h"
#include "TUiStateMgr.h"

namespace {
const char* const kModule = "'TUiStateSlideScreen'";
}  // namespace

// Static and not reset by the constructor, so a pause does not end merely because this screen is
// built again.
u8 TUiStateSlideScreen::m_PauseFlag = 0;

TUiStateSlideScreen::TUiStateSlideScreen(TBaseWin* window, UiStateFuncT acquire, UiStateFuncT commit,
                                         UiStateFuncT cancel, UiStateFuncT rejected)
    : TUiStateInputScreen(window, acquire, commit, cancel, rejected) {}

TUiStateSlideScreen::~TUiStateSlideScreen() = default;

TUiState* TUiStateSlideScreen::LeftSoftkeyButton() {
    if (Window() == nullptr) {
        Q_FAIL(kModule);
        return nullptr;
    }
    Leaving(KEY_BACK);
    if (uiSettingsLinkG->SlideshowSetting() == 0) return HomeState(HomeLevel());
    TPromptBar* bar = Window()->PromptBar();
    // The label decides which way to flip, so flag and label must change together. With a third
    // label neither is touched.
    if (bar->PromptLeftID() == kTextPause) {
        m_PauseFlag = 1;
        bar->PromptLeft(static_cast<ELngMess>(kTextStart));
    } else if (bar->PromptLeftID() == kTextStart) {
        m_PauseFlag = 0;
        bar->PromptLeft(static_cast<ELngMess>(kTextPause));
    }
    return nullptr;
}

TUiState* TUiStateSlideScreen::RightSoftkeyButton() {
    if (Window() == nullptr || !Window()->ValidateData()) {
        Run(Rejected());
        return this;
    }
    AutoCommit();
    Leaving(KEY_ACCEPTED);
    CanHome(1);
    // Deletes this state when the main menu is reached: only statics after.
    if (!TUiStateMgr::MainMenu()) return this;
    return homeScreensLinkG->Status();
}
