/*
 * Gives setup wizards their checked channel, their Back key and a maker for later pages. Step
 * builds the window, titles it after the wizard's channel and wraps it in a generic step that runs
 * the caller's callbacks.
 */
#include "TUiStateIoSetup.h"

#include "QAssert.h"
#include "TAoEdit.h"
#include "TNumericWin.h"
#include "TSelectListWin.h"
#include "TUiStateInputScreen.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
}  // namespace

TUiStateIoSetup::TUiStateIoSetup(TIoTwin::TwinT twin, u32 chan, u32 limit, TitleT title, const char* module)
    : TUiState(new TSelectListWin(0)), m_twin(twin), m_chan(chan < limit ? chan : 0), m_home(nullptr), m_title(title) {
    // The wizard carries on with channel 0, which m_chan took above.
    if (chan >= limit) Q_FAIL(module);
}

TUiStateIoSetup::~TUiStateIoSetup() = default;

TUiState* TUiStateIoSetup::LeftSoftkeyButton() { return PreviousState(); }

TUiState* TUiStateIoSetup::Step(TUiStateIoSetup* z, bool list, UiStateFuncT acquire, UiStateFuncT commit) {
    // The casts give both branches the one type the conditional operator needs, as the two windows
    // are different classes.
    TBaseWin* w = list ? static_cast<TBaseWin*>(new TSelectListWin(0)) : static_cast<TBaseWin*>(new TNumericWin(0));
    TAoEdit::Title(w, z->ChanTitle(), kIcon);
    w->ClientColor(kColour);
    TAoEdit::Prompts(w, kTextBack, kTextNext);
    return new TUiStateInputScreen(w, acquire, commit, nullptr, nullptr);
}
