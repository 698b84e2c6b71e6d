#pragma once
#include "TSelectListWin.h"

// The window of the status slideshow: a select list without cursor
// movement whose left and right arrows run the screen's two callbacks (the
// slide switch). The window never changes its prompts.
class TSelectListStatusWin : public TSelectListWin {
public:
    // Both callbacks are required.
    TSelectListStatusWin(WinKeyFuncT rightArrow, WinKeyFuncT leftArrow);
    ~TSelectListStatusWin() override;

    void Describe(PegModelItem& item) const override;
    void CursorLeft() override;
    void CursorRight() override;

protected:
    int FindPrev() const override;
    int FindNext() const override;
    void RefreshPrompt(bool redraw) override;

private:
    WinKeyFuncT m_rightArrow;
    WinKeyFuncT m_leftArrow;
};
