// The select list window: movement over enabled items and by pages, the
// prompts that follow the selected item, check boxes and radio items, the
// scroll bar, and indexes out of range.
#include "L16Screen.h"
#include "PegFramework.h"
#include "TListHarness.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectList.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TVScroll.h"

namespace {

using K = TKbPollDriver;

// Every test builds a window with Make, which puts it on top of the main menu as a new screen
// state and settles it, then drives it by Key or by direct calls. A change made by direct calls
// reaches the screen only at the next Settle, so tests settle before they check what was drawn.
class SelectListWin : public TListHarness {
protected:
    // count menu rows "Row i", enabled where the mask says ('1'), shown.
    TSelectListWin* Make(int count, const std::string& enabled = "", unsigned char flags = 0,
                         const wchar_t* heading = nullptr) {
        auto* w = new TSelectListWin(flags);
        if (heading != nullptr) w->Heading(TString(heading));
        for (int i = 0; i < count; ++i) {
            TString label(L"Row ");
            label << TString(static_cast<long>(i), 1);
            w->AddButton(TSelectButton::ListMenuItem(label), 100 + static_cast<unsigned long>(i));
            // A mask shorter than count leaves the remaining rows enabled, so "" disables none.
            // The tag is 100 plus the index: row 3 has tag 103.
            if (static_cast<size_t>(i) < enabled.size() && enabled[static_cast<size_t>(i)] == '0') w->Enabled(i, 0);
        }
        return Show(w);
    }
};

TEST_F(SelectListWin, UpAndDownMoveOverEnabledItemsWithWrapOrByPagesWithoutWrap) {
    // In the paged case the pages are rows 0-9, 10-19 and 20-24. Down goes to the last row of the
    // next page (0 to 19, then 24), up to the first row of the previous page (24 to 10, then 0).
    // The third press each way has nowhere to go, which makes the two beeps.
    struct Case {
        const char* name;
        int count;
        std::string enabled;
        unsigned char flags;
        const wchar_t* heading;
        int start;
        std::vector<K::KeyT> keys;
        std::vector<int> selections;  // after each key
        size_t beeps;
    } cases[] = {
        {"down from the last wraps", 10, "", 0, nullptr, 9, {K::KB_DOWN}, {0}, 0},
        {"up from the first wraps", 10, "", 0, nullptr, 0, {K::KB_UP}, {9}, 0},
        {"down skips a disabled item", 3, "101", 0, nullptr, 0, {K::KB_DOWN, K::KB_DOWN}, {2, 0}, 0},
        {"one enabled item beeps", 3, "010", 0, nullptr, 1, {K::KB_DOWN, K::KB_UP}, {1, 1}, 2},
        {"pages of ten over 25 items, 9 visible", 25, "", TSelectListWin::PAGE_MODE, L"Heading", 0,
         {K::KB_DOWN, K::KB_DOWN, K::KB_DOWN, K::KB_UP, K::KB_UP, K::KB_UP}, {19, 24, 24, 10, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        TSelectListWin* w = Make(c.count, c.enabled, c.flags, c.heading);
        w->SelectedIx(c.start);
        Settle();
        // The beeper log runs on over all the cases, so a case is judged by the difference from
        // here.
        const size_t beeps = Beeps();
        for (size_t i = 0; i < c.keys.size(); ++i) {
            Key(c.keys[i]);
            EXPECT_EQ(w->SelectedIx(), c.selections[i]) << c.name << " key " << i;
        }
        EXPECT_EQ(Beeps(), beeps + c.beeps) << c.name;
        if (c.flags & TSelectListWin::PAGE_MODE) {
            // Ten rows fit without a heading. The heading takes the place of one, while a page
            // stays ten rows.
            EXPECT_EQ(w->ScrollBar()->NVisible(), 9) << c.name;
        }
    }
}

TEST_F(SelectListWin, PromptsFollowTheSelection) {
    // One enabled item: no cursor. None: the right soft key is off.
    TSelectListWin* w = Make(3, "010");
    EXPECT_EQ(w->PromptBar()->Cursor(), TPromptBar::CURSOR_NONE);
    EXPECT_TRUE(w->PromptBar()->EnableRight());
    w = Make(2, "00");
    EXPECT_EQ(w->SelectedIx(), -1);
    EXPECT_FALSE(w->PromptBar()->EnableRight());
    const size_t beeps = Beeps();
    // With the right key off, the press is answered by a beep and nothing else.
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Beeps(), beeps + 1);
    // Arrow, plus and minus items read "Select" whatever the screen's prompt.
    w = new TSelectListWin(0);
    w->AddButton(TSelectButton::ListMenuItem(TString(L"Menu")), 1);
    w->AddButton(TSelectButton::ArrowButtonItem(TString(L"More")), 2);
    // The screen's own prompt. The window must keep it while an arrow item shows "Select", because
    // the plain menu item needs it again.
    w->PromptBar()->PromptRight(TString(L"Next"));
    Show(w);
    EXPECT_EQ(w->PromptBar()->Cursor(), TPromptBar::CURSOR_UP_DOWN);
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), std::wstring(L"Next"));
    Key(K::KB_DOWN);
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), std::wstring(L"Select"));
    // Down from the second of two items wraps to the first, which brings "Next" back.
    Key(K::KB_DOWN);
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), std::wstring(L"Next"));
}

TEST_F(SelectListWin, CheckBoxesToggleOnTheRightKeyAndRadioItemsFollowTheCursor) {
    auto* w = new TSelectListWin(0);
    w->AddButton(TSelectButton::CheckButtonItem(TString(L"A")), 1);
    w->AddButton(TSelectButton::CheckButtonItem(TString(L"B")), 2);
    w->AddButton(TSelectButton::RadioButtonItem(TString(L"C")), 3);
    w->AddButton(TSelectButton::RadioButtonItem(TString(L"D")), 4);
    w->Checked(2, 1);  // also selects it
    EXPECT_EQ(w->SelectedIx(), 2);
    // Checking C moved the selection to index 2, so it goes back to the first check box here.
    // Otherwise the prompt and the right key below would not belong to A.
    w->SelectedIx(0);
    Show(w);
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), std::wstring(L"Check"));
    // Still false although C is already checked. It is true at the end, when the cursor has moved
    // the radio mark to D and both boxes are unchecked.
    EXPECT_FALSE(w->ValidateData());
    Key(K::KB_RIGHT_SOFT);
    EXPECT_TRUE(w->ButtonByIx(0)->Checked());
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), std::wstring(L"Uncheck"));
    Key(K::KB_RIGHT_SOFT);
    EXPECT_FALSE(w->ButtonByIx(0)->Checked());
    EXPECT_EQ(TUiStateMgr::State()->Window(), w);  // the screen stays
    // Disable check on an unchecked box: "Check", refused without a beep.
    w->DisableCheck(1);
    Settle();
    EXPECT_EQ(std::wstring(w->PromptBar()->PromptRight()), std::wstring(L"Check"));
    EXPECT_FALSE(w->PromptBar()->EnableRight());
    // Onto the second radio item: it is checked, the first unchecked.
    Key(K::KB_UP);
    // Up from index 0 wraps to the last item, so the cursor reaches D without passing over C.
    EXPECT_EQ(w->SelectedIx(), 3);
    EXPECT_TRUE(w->ButtonByIx(3)->Checked());
    EXPECT_FALSE(w->ButtonByIx(2)->Checked());
    EXPECT_TRUE(w->ValidateData());
}

TEST_F(SelectListWin, DisablingTheSelectionMovesItUpElseDownAndDrawRepairsAMissingOne) {
    TSelectListWin* w = Make(4);
    w->SelectedIx(2);
    // Row 1 is the nearest enabled row above, so the selection goes there and not to row 3.
    w->Enabled(2, 0);
    EXPECT_EQ(w->SelectedIx(), 1);
    w->Enabled(0, 0);
    // Row 0 is already off, so nothing enabled is left above row 1. The search turns down, passes
    // the disabled row 2 and ends at 3.
    w->Enabled(1, 0);
    EXPECT_EQ(w->SelectedIx(), 3);
    w->Enabled(0, 1);
    // Going up from 3, rows 2 and 1 are off, so the selection lands on row 0, enabled again just
    // before.
    w->Enabled(3, 0);
    EXPECT_EQ(w->SelectedIx(), 0);
    // This was the last enabled row, so the selection has nowhere to go. Enabling row 3 by its tag
    // does not select it at once; that waits for the draw.
    w->Enabled(0, 0);
    w->EnabledByTag(103, 1);
    Settle();  // nothing was selected: Draw takes the first enabled item
    EXPECT_EQ(w->SelectedIx(), 3);
    // The window's index and the button's own state must agree after the repair.
    EXPECT_TRUE(w->ButtonByIx(3)->IsSelected());
}

TEST_F(SelectListWin, TheBarShowsOnlyWhenItemsOverflowAndTheListFollowsItsTopRow) {
    TSelectListWin* w = Make(3);
    EXPECT_FALSE(w->ScrollBar()->Shown());
    EXPECT_EQ(w->List()->Rect(), PegRect(0, 25, 239, 294));
    EXPECT_EQ(w->ScrollBar()->Width(), 0);
    w = Make(20);
    ASSERT_TRUE(w->ScrollBar()->Shown());
    EXPECT_EQ(w->ScrollBar()->NItems(), 20);
    EXPECT_EQ(w->ScrollBar()->NVisible(), 10);
    // Both edges count, so the bar is 7 pixels wide (233 to 239) and the list ends right beside it
    // at 232.
    EXPECT_EQ(w->ScrollBar()->Rect(), PegRect(233, 25, 239, 294));
    EXPECT_EQ(w->List()->Rect().right, 232);
    // Twelve steps from row 0 select row 12. With ten rows in view the top must be 12 - 9 = 3.
    for (int i = 0; i < 12; ++i) Key(K::KB_DOWN);
    EXPECT_EQ(w->ScrollBar()->TopIx(), 3);
    EXPECT_EQ(w->List()->TopIndex(), 3);
    Key(K::KB_UP);
    EXPECT_EQ(w->List()->TopIndex(), 3);  // 11 is still in view
    w->DisableScroll(1);
    EXPECT_FALSE(w->ScrollBar()->Shown());
    // Without the bar the list returns to its first row, although row 11 is selected, and takes
    // back the bar's width.
    EXPECT_EQ(w->List()->TopIndex(), 0);
    EXPECT_EQ(w->List()->Rect().right, 239);
}

TEST_F(SelectListWin, AStepWithoutScrollingRedrawsTwoRowsAndThePromptBar) {
    TSelectListWin* w = Make(20);
    w->SelectedIx(3);
    Settle();
    // The drawing of the first selection is settled before this, so the recorder holds only what
    // the step causes.
    m_rec.Clear();
    // Called directly and not through Key, which would pump and draw before the invalid areas
    // could be read.
    w->CursorDown();
    const PegRect rows = w->ButtonByIx(3)->Rect() | w->ButtonByIx(4)->Rect();
    EXPECT_EQ(PegFramework::Screen()->InvalidAreas(), (std::vector<PegRect>{rows, w->PromptBar()->Rect()}));
    // The statistic is a running total, so its value before the draw is needed for the difference.
    const u64 copied = PegFramework::Screen()->Statistics().pixelsCopied;
    Settle();
    EXPECT_EQ(PegFramework::Screen()->Statistics().pixelsCopied - copied,
              static_cast<u64>(rows.Area() + w->PromptBar()->Rect().Area()));
    EXPECT_FALSE(m_rec.By(w->ButtonByIx(3)).empty());
    EXPECT_FALSE(m_rec.By(w->ButtonByIx(4)).empty());
    // The row above the step and the title bar stay silent, which shows that drawing is limited to
    // the invalid areas.
    EXPECT_TRUE(m_rec.By(w->ButtonByIx(2)).empty());
    EXPECT_TRUE(m_rec.By(w->TitleBar()).empty());
    EXPECT_FALSE(m_rec.By(w->PromptBar()).empty());
    // Nothing is left to redraw: the prompt refresh in Draw changed nothing.
    m_rec.Clear();
    Settle();
    EXPECT_TRUE(m_rec.Calls().empty());
}

TEST_F(SelectListWin, EmptyListsTakeEveryKeyAndIndexesOutOfRangeChangeNothing) {
    TSelectListWin* w = Make(0);
    for (K::KeyT k : {K::KB_UP, K::KB_DOWN, K::KB_LEFT, K::KB_RIGHT, K::KB_RIGHT_SOFT}) Key(k);
    EXPECT_EQ(w->SelectedIx(), -1);
    EXPECT_EQ(w->SelectedTag(), 0u);
    EXPECT_EQ(w->SelectedButton(), nullptr);
    w = Make(3);
    w->SelectedIx(1);
    // One below the first index, one past the last of three rows, and one far outside.
    for (int ix : {-1, 3, 1000}) {
        w->SelectedIx(ix);
        w->Enabled(ix, 0);
        w->Checked(ix, 1);
        EXPECT_EQ(w->ButtonByIx(ix), nullptr);
        EXPECT_EQ(w->Tag(ix), 0u);
        EXPECT_FALSE(w->Enabled(ix));
    }
    EXPECT_EQ(w->SelectedIx(), 1);
    EXPECT_EQ(w->ButtonIxByTag(7), -1);
    EXPECT_EQ(w->ButtonByTag(7), nullptr);
    // Inserting at a bad index appends; in range, the selection stays on its item.
    w->InsertButton(TSelectButton::ListMenuItem(TString(L"end")), 7, -4);
    w->InsertButton(TSelectButton::ListMenuItem(TString(L"end2")), 8, 99);
    // The rows are now top, 100, 101, 102, end, end2, so tags 7 and 8 are at 4 and 5. The selected
    // item moved from index 1 to 2 and keeps tag 101.
    w->InsertButton(TSelectButton::ListMenuItem(TString(L"top")), 9, 0);
    EXPECT_EQ(w->ButtonIxByTag(7), 4);
    EXPECT_EQ(w->ButtonIxByTag(8), 5);
    EXPECT_EQ(w->SelectedTag(), 101u);
    // Removing the row above the selection shifts the indexes back by one; the selection stays
    // with tag 101. The null below removes nothing, so six rows become five.
    w->RemoveButton(w->ButtonByIx(0));
    w->RemoveButton(nullptr);
    EXPECT_EQ(w->SelectedTag(), 101u);
    EXPECT_EQ(w->ListCount(), 5);
    w->ClearList();
    // Runs a draw on the emptied list: its repair of a missing selection finds no item and must
    // leave -1.
    Settle();
    EXPECT_EQ(w->ListCount(), 0);
    EXPECT_EQ(w->SelectedIx(), -1);
}

}  // namespace
