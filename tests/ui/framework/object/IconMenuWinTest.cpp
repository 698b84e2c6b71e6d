// The icon grid: columns and cells, the two-dimensional moves with their
// wrap rules, and the main-menu stand-in built on it.
#include "L16Screen.h"
#include "PegFramework.h"
#include "TIconMenuWin.h"
#include "TListHarness.h"
#include "TMenuIcon.h"
#include "TPromptBar.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiStateMenuStandIn.h"

namespace {

using K = TKbPollDriver;

// n entries of the main menu's icons (repeated), ended by bitmap 0.
std::vector<IconItemStruct> Entries(int n) {
    std::vector<IconItemStruct> v;
    for (int i = 0; i < n; ++i) v.push_back(TUiStateMenuStandIn::m_mainMenuIcons[i % 8]);
    // The window is given a bare pointer and no length, so this entry is what ends the array;
    // without it a scan would run past the vector. Entries(0) yields this entry alone, which is
    // the empty grid.
    v.push_back({0, 1});
    return v;
}

class IconMenu : public TListHarness {
protected:
    // The array is a local and is freed when Make returns, so the window may read through the
    // pointer only until then.
    TIconMenuWin* Make(int n, short selected = 0) {
        const std::vector<IconItemStruct> items = Entries(n);
        return Show(new TIconMenuWin(items.data(), selected));
    }
    // The selections after each key.
    std::vector<int> Walk(TIconMenuWin* w, K::KeyT k, int steps) {
        // The starting selection goes in first, so a walk of n steps returns n + 1 numbers.
        std::vector<int> out{w->SelectedIx()};
        for (int i = 0; i < steps; ++i) {
            Press(k);
            Settle();
            out.push_back(w->SelectedIx());
        }
        return out;
    }
};

TEST_F(IconMenu, ColumnsAndCellsFollowTheIconCount) {
    // Up to three icons fit one column, while eight need two columns of four rows. Thirteen
    // entries yield only 12 icons, the most a grid of three columns by four rows holds here.
    struct Case {
        int entries;
        short icons, columns, rows;
        PegRect second;  // the cell of icon 1
    } cases[] = {
        {3, 3, 1, 3, PegRect(1, 93, 238, 158)},
        {8, 8, 2, 4, PegRect(120, 26, 237, 91)},
        {13, 12, 3, 4, PegRect(81, 26, 158, 91)},
    };
    for (const Case& c : cases) {
        TIconMenuWin* w = Make(c.entries);
        EXPECT_EQ(w->IconCount(), c.icons) << c.entries;
        EXPECT_EQ(w->Columns(), c.columns) << c.entries;
        EXPECT_EQ(w->Rows(), c.rows) << c.entries;
        EXPECT_EQ(w->Icon(1)->Rect(), c.second) << c.entries;
    }
    TIconMenuWin* w = Make(8);
    // Icons fill the grid row by row. Icon 5 is in column 1 of row 2, so its cell starts at x 120
    // and y 26 + 67 * 2 = 160.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w->Icon(i)->Rect().left, i % 2 == 0 ? 1 : 120);
        EXPECT_EQ(w->Icon(i)->Rect().top, 26 + 67 * (i / 2));
    }
    // A starting selection outside 0 to 7 falls back to the first icon, whether it is too large or
    // negative.
    EXPECT_EQ(Make(8, 20)->SelectedIx(), 0);
    EXPECT_EQ(Make(8, -3)->SelectedIx(), 0);
    EXPECT_EQ(Make(8, 5)->SelectedIx(), 5);
}

TEST_F(IconMenu, ArrowsMoveWithWrapWithoutBeepOrStateCall) {
    const size_t beeps = Beeps();
    TIconMenuWin* w = Make(8);
    // Down leaves the bottom of a column for the top of the next, so 6 goes to 1, and 7 returns to
    // 0. Up runs the same path backwards. Eight steps visit all eight icons and end on 0, which
    // lets the next walk use the same window.
    EXPECT_EQ(Walk(w, K::KB_DOWN, 8), (std::vector<int>{0, 2, 4, 6, 1, 3, 5, 7, 0}));
    EXPECT_EQ(Walk(w, K::KB_UP, 8), (std::vector<int>{0, 7, 5, 3, 1, 6, 4, 2, 0}));
    EXPECT_EQ(Walk(w, K::KB_RIGHT, 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(Walk(w, K::KB_LEFT, 2), (std::vector<int>{0, 7, 6}));
    // One column: left and right move like up and down.
    w = Make(3);
    EXPECT_EQ(Walk(w, K::KB_LEFT, 3), (std::vector<int>{0, 2, 1, 0}));
    EXPECT_EQ(Walk(w, K::KB_RIGHT, 3), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(Walk(w, K::KB_DOWN, 3), (std::vector<int>{0, 1, 2, 0}));
    // Into the empty cell of a short last row: nothing happens.
    w = Make(7, 5);
    // Seven icons leave the last cell of the second column empty. Down from 5 would reach icon 7,
    // which does not exist, so the selection stays.
    EXPECT_EQ(Walk(w, K::KB_DOWN, 1), (std::vector<int>{5, 5}));
    EXPECT_EQ(Beeps(), beeps);
    // The selection picture follows.
    m_rec.Clear();
    // Up from 5 goes to 3, one row higher in the same column. The recorder was cleared just
    // before, so the drawing checked below comes from this move alone.
    Press(K::KB_UP);
    Settle();
    EXPECT_TRUE(w->Icon(3)->Selected());
    EXPECT_FALSE(w->Icon(5)->Selected());
    bool picture = false;
    for (const auto& c : m_rec.By(w->Icon(3))) picture |= c.bitmapId == 107;
    EXPECT_TRUE(picture) << m_rec.Describe();
    // Icon 0 took no part in the move and must not be redrawn.
    EXPECT_TRUE(m_rec.By(w->Icon(0)).empty());
}

TEST_F(IconMenu, EmptyGridsTakeEveryKey) {
    TIconMenuWin* w = Make(0);
    for (K::KeyT k : {K::KB_UP, K::KB_DOWN, K::KB_LEFT, K::KB_RIGHT, K::KB_RIGHT_SOFT, K::KB_LEFT_SOFT}) Key(k);
    // The index is 0 even though there is no icon 0, so code that uses it on an empty grid has to
    // check Icon() for null.
    EXPECT_EQ(w->SelectedIx(), 0);
    EXPECT_EQ(w->Icon(0), nullptr);
    EXPECT_EQ(w->Icon(-1), nullptr);
}

TEST_F(IconMenu, TheMainMenuStandInOpensAListOfTheLayoutsTitledWithTheCaption) {
    // The harness starts on the main-menu stand-in.
    auto* menu = dynamic_cast<TIconMenuWin*>(TUiStateMgr::State()->Window());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->IconCount(), 8);
    EXPECT_TRUE(menu->TitleBar()->IsDynamicTitle());
    EXPECT_FALSE(menu->PromptBar()->VisibleLeft());
    EXPECT_EQ(std::wstring(menu->PromptBar()->PromptRight()), L"Select");
    EXPECT_EQ(menu->PromptBar()->Cursor(), TPromptBar::CURSOR_ALL);
    EXPECT_EQ(menu->Color(), 104u);
    Settle();
    EXPECT_NE(m_rec.FindText(L"General Settings"), nullptr);
    Tap(K::KB_DOWN);
    Tap(K::KB_DOWN);
    EXPECT_EQ(menu->SelectedIx(), 4);
    Tap(K::KB_RIGHT_SOFT);
    auto* list = dynamic_cast<TSelectListWin*>(TUiStateMgr::State()->Window());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::wstring(list->TitleBar()->Title()), L"Calibration");
    EXPECT_EQ(list->SelectedIx(), 0);
    // Row 1 is disabled, so one press of down takes the list from row 0 straight to row 2.
    EXPECT_FALSE(list->Enabled(1));
    Tap(K::KB_DOWN);
    EXPECT_EQ(list->SelectedIx(), 2);
    Tap(K::KB_LEFT_SOFT);
    // Going back shows the same window object again, not a new one, which is why the selection is
    // still icon 4.
    EXPECT_EQ(TUiStateMgr::State()->Window(), menu);
    EXPECT_EQ(menu->SelectedIx(), 4);
    EXPECT_EQ(std::wstring(menu->PromptBar()->PromptRight()), L"Select");
}

}  // namespace
