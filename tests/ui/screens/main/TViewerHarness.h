#pragma once
#include <string>

#include "LoggingLinks.h"
#include "TEventLog.h"
#include "TListHarness.h"
#include "TLogViewWin.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSramDriver.h"
#include "TTitleBar.h"
#include "TUiStateMgr.h"

// The UI object over the board's SRAM and log files: a viewer is opened on
// the main menu and driven by keys.
class TViewerHarness : public TListHarness {
protected:
    void SetUp() override {
        TListHarness::SetUp();
        ASSERT_TRUE(sramG.Init());
        // Every log records its own events in the event log.
        eLogG.FileStartup();
        ASSERT_TRUE(eLogG.IsStarted());
    }
    // Opens a screen on the main menu.
    void Open(TUiState* s) {
        ASSERT_TRUE(TUiStateMgr::State(s));
        Settle();
    }
    TBaseWin* Win() const { return TUiStateMgr::State()->Window(); }
    TSelectListWin* List() const { return static_cast<TSelectListWin*>(Win()); }
    TLogViewWin* Log() const { return static_cast<TLogViewWin*>(Win()); }
    // Texts 0 and 1 of item ix of a list window.
    static std::wstring Label(const TSelectListWin* w, int ix) {
        const TSelectButton* b = w->ButtonByIx(ix);
        return b != nullptr ? std::wstring(b->LabelText()) : L"(none)";
    }
    static std::wstring Value(const TSelectListWin* w, int ix) {
        const TSelectButton* b = w->ButtonByIx(ix);
        return b != nullptr ? std::wstring(b->ValueText()) : L"(none)";
    }
    std::wstring Title() const { return std::wstring(Win()->TitleBar()->Title()); }
};
