#pragma once
#include "TLanguageManager.h"
#include "TUiHarness.h"
#include "TUiStateMgr.h"

// A screen state that only owns its window.
class TPlainState : public TUiState {
public:
    explicit TPlainState(TBaseWin* w) : TUiState(w) {}
};

// The UI object with a list window of the test on top of the main menu.
class TListHarness : public TUiHarness {
protected:
    void SetUp() override {
        TUiHarness::SetUp();
        // The soft-key labels come from the language tables.
        lngMgrG.Init();
        Start();
    }
    template <class W>
    W* Show(W* w) {
        EXPECT_TRUE(TUiStateMgr::State(new TPlainState(w)));
        Settle();
        return w;
    }
    // One press through the UI object, past any beep and its quiet period.
    void Key(TKbPollDriver::KeyT k) {
        Press(k);
        Settle();
        PegTicks(TBaseWin::kBeepOnTicks);
        Settle();
        PegTicks(TBaseWin::kBeepQuietTicks);
        Settle();
    }
    size_t Beeps() const {
        size_t n = 0;
        for (const auto& l : BeeperLog()) n += !l.empty() && l.back() == '1';
        return n;
    }
};
