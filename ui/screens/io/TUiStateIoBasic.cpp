/*
 * Runs a settings list whose rows and editors come from the derived class. DataAcquire titles the
 * window, has DataReacquire fill it and selects the first row; the right key then passes that
 * row's tag to Editor.
 */
#include "TUiStateIoBasic.h"

#include "TIoBoard.h"
#include "QAssert.h"
#include "TPgmCopyHolder.h"
#include "TSelectListWin.h"
#include "TSensorText.h"

namespace {
constexpr u32 kTitle = 219;
constexpr u32 kIcon = 100;
}  // namespace

TUiStateIoBasic::TUiStateIoBasic(TIoTwin::TwinT twin, u32 chan, u32 limit, const char* module)
    : TUiState(new TSelectListWin(0)),
      m_twin(twin),
      m_chan(chan < limit ? chan : 0),
      m_copy(std::make_unique<TPgmCopyHolder>()) {
    // m_chan already holds 0 here, so the assertion reports the bad channel without leaving it in
    // the object.
    if (chan >= limit) Q_FAIL(module);
}

TUiStateIoBasic::~TUiStateIoBasic() = default;

void TUiStateIoBasic::StoreOnLeave() {
    (void)m_copy->Store();
    // Runs whatever Store returned, so the board is refreshed after a refused store too.
    TIoTwin::Board(m_twin).Refresh();
}

void TUiStateIoBasic::DataAcquire() {
    TSensorText::Title(Window(), TSensorText::Of(kTitle), kIcon);
    DataReacquire();
    static_cast<TSelectListWin*>(Window())->SelectedIx(0);
}

TUiState* TUiStateIoBasic::LeftSoftkeyButton() { return PreviousState(); }

TUiState* TUiStateIoBasic::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    // An empty list has no selected row whose tag could be used.
    if (w->ListCount() == 0) return nullptr;
    return Editor(static_cast<u32>(w->SelectedTag()));
}
