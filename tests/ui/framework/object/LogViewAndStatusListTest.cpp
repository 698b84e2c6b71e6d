// The log view's rows and paging, and the status list's arrow callbacks.
#include "TListHarness.h"
#include "TLogViewWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListStatusWin.h"
#include "TVScroll.h"

namespace {

using K = TKbPollDriver;

// What the callbacks were asked and answer.
struct Calls {
    // The names of the callbacks in the order they ran.
    std::vector<std::string> log;
    // What PageUp and PageDown return; 0 refuses the page. Right and Left ignore it and return 1.
    char answer = 1;
};
// The callbacks receive nothing but the window, so they have to report through a global.
Calls callsG;

char PageUp(TBaseWin*) {
    callsG.log.push_back("up");
    return callsG.answer;
}
char PageDown(TBaseWin*) {
    callsG.log.push_back("down");
    return callsG.answer;
}
char Right(TBaseWin*) {
    callsG.log.push_back("right");
    return 1;
}
char Left(TBaseWin*) {
    callsG.log.push_back("left");
    return 1;
}

class LogView : public TListHarness {
protected:
    void SetUp() override {
        TListHarness::SetUp();
        // A test may leave answer at 0 or names in the log; a fresh object keeps that out of the
        // next test.
        callsG = Calls();
    }
    // A null right callback changes what up and down do, so each test picks the mode here. Rows
    // get tags from 50, so row 7 has tag 57. More than ten rows would fail the check in the loop.
    TLogViewWin* Make(WinKeyFuncT right, int rows) {
        auto* w = new TLogViewWin(PageUp, PageDown, right);
        for (int i = 0; i < rows; ++i) {
            EXPECT_TRUE(w->AddButton(TSelectButton::EventLogItem(TString(L"10:00"), TString(L"Power On")), 50u + i));
        }
        return Show(w);
    }
};

TEST_F(LogView, WithARightCallbackUpAndDownMoveRowByRowOverDisabledRowsThenPage) {
    TLogViewWin* w = Make(Right, 10);
    w->ButtonByIx(8)->Enabled(0);
    w->SelectedIx(7);
    Key(K::KB_DOWN);
    // Row 8 is disabled, so down goes from 7 to 9 without asking for a page. The next down starts
    // on the last row and has nowhere to go, so it runs the page callback.
    EXPECT_EQ(w->SelectedIx(), 9);
    EXPECT_TRUE(callsG.log.empty());
    Key(K::KB_DOWN);
    EXPECT_EQ(callsG.log, (std::vector<std::string>{"down"}));
    w->SelectedIx(0);
    Key(K::KB_UP);
    EXPECT_EQ(callsG.log.back(), "up");
    // The right arrow beeps until the screen shows it in the cursor.
    const size_t beeps = Beeps();
    Key(K::KB_RIGHT);
    // The callback is set, yet the key is refused with a beep while the prompt bar's cursor lacks
    // the right arrow.
    EXPECT_EQ(Beeps(), beeps + 1);
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN_RIGHT);
    Key(K::KB_RIGHT);
    EXPECT_EQ(callsG.log.back(), "right");
    EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(LogView, WithoutARightCallbackUpAndDownPageAtOnceAndARefusedPageBeeps) {
    TLogViewWin* w = Make(nullptr, 5);
    w->SelectedIx(2);
    Key(K::KB_DOWN);
    // The selection stays in the middle of the page, because here the key goes to the page
    // callback and not to the rows.
    EXPECT_EQ(w->SelectedIx(), 2);
    EXPECT_EQ(callsG.log, (std::vector<std::string>{"down"}));
    const size_t beeps = Beeps();
    callsG.answer = 0;
    Key(K::KB_UP);
    EXPECT_EQ(callsG.log.back(), "up");
    // The callback still runs when it refuses; its 0 is what makes the window beep.
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptLeft()), L"Back");
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), L"Options");
}

TEST_F(LogView, APageHoldsTenRowsAndTheBarCountsOneMoreOnAShortPage) {
    TLogViewWin* w = Make(Right, 10);
    EXPECT_FALSE(w->AddButton(TSelectButton::EventLogItem(TString(L"x"), TString(L"y")), 1));
    EXPECT_FALSE(w->InsertButton(TSelectButton::EventLogItem(TString(L"x"), TString(L"y")), 1, 0));
    EXPECT_EQ(w->ListCount(), 10);
    // With a count of 4 the bar gets 5 items of which 4 are visible, and it is shown.
    w->SetPageScrollPos(0, 4);
    EXPECT_TRUE(w->ScrollBar()->Shown());
    EXPECT_EQ(w->ScrollBar()->NItems(), 5);
    EXPECT_EQ(w->ScrollBar()->NVisible(), 4);
    w->SetPageScrollPos(30, 40);
    EXPECT_EQ(w->ScrollBar()->TopIx(), 30);
    w->HeaderText(TString(L"Date      Event"));
    Settle();
    EXPECT_EQ(std::wstring(w->Header()->LabelText()), L"Date      Event");
    EXPECT_NE(m_rec.FindText(L"Date      Event"), nullptr);
    // The header takes y 25 to 49, so the first row and the scroll bar both start at 50.
    EXPECT_EQ(w->Header()->Rect(), PegRect(0, 25, 239, 49));
    EXPECT_EQ(w->ButtonByIx(0)->Rect().top, 50);
    EXPECT_EQ(w->ScrollBar()->Rect(), PegRect(233, 50, 239, 294));
    // Out of range: ignored or null, -1 and 0.
    w->SelectedIx(3);
    w->SelectedIx(10);
    // Ten is one past the last row. Neither call moves the selection or clears it, so it is still
    // 3.
    w->SelectedIx(-1);
    EXPECT_EQ(w->SelectedIx(), 3);
    EXPECT_EQ(w->ButtonByIx(10), nullptr);
    EXPECT_EQ(w->ButtonIxByTag(999), -1);
    w->ClearList();
    // An empty list reports tag 0, so a row with tag 0 could not be told from no row. The keys
    // after this check must also cope with having no rows.
    EXPECT_EQ(w->SelectedTag(), 0u);
    for (K::KeyT k : {K::KB_UP, K::KB_DOWN, K::KB_LEFT, K::KB_RIGHT}) Key(k);
}

TEST_F(LogView, TheStatusListRunsItsCallbacksOnLeftAndRightAndNeverMovesOnUpAndDown) {
    // The right callback comes first and the left one second; swapping them would reverse the log
    // below.
    auto* w = new TSelectListStatusWin(Right, Left);
    w->AddButton(TSelectButton::DataLogStatusItem(), 1);
    w->AddButton(TSelectButton::AlarmStatusItem(), 2);
    w->SelectedIx(0);
    Show(w);
    Key(K::KB_RIGHT);
    Key(K::KB_LEFT);
    EXPECT_EQ(callsG.log, (std::vector<std::string>{"right", "left"}));
    const size_t beeps = Beeps();
    Key(K::KB_UP);
    Key(K::KB_DOWN);
    // Up and down are refused with one beep each, although there is a second row to move to.
    EXPECT_EQ(Beeps(), beeps + 2);
    EXPECT_EQ(w->SelectedIx(), 0);
    // The prompts stay as the window and the screen set them.
    EXPECT_EQ(w->PromptBar()->Cursor(), TPromptBar::CURSOR_LEFT_RIGHT);
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptLeft()), L"Pause");
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), L"End");
}

}  // namespace
