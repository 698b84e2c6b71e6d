// The keypad test, the display test and the brightness editor on the UI
// object: names of the keys, the checkerboard's colours on the LCD, the
// level's steps and beeps.
#include "TBrightnessEditWin.h"
#include "TDisplayDiagWin.h"
#include "TKeypadDiagWin.h"
#include "TLcdDriver.h"
#include "TTitleBar.h"
#include "TListHarness.h"
#include "TUiStateInputScreen.h"

namespace {

using K = TKbPollDriver;

// The tests open a window, send keys and then ask whether its screen is still the current state.
// Pictures are judged by the recorded draw calls or by the pixels that reached the LCD.
class DiagWin : public TListHarness {
protected:
    // A screen without callbacks on the window, above the main menu.
    template <class W>
    W* Open(W* w) {
        m_state = new TUiStateInputScreen(w, nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(TUiStateMgr::State(m_state));
        Settle();
        return w;
    }
    // The pointer is only compared, never dereferenced, so this can be asked after the screen has
    // left.
    bool Shown() const { return TUiStateMgr::State() == m_state; }
    // Counts whole-text matches since the recorder was last cleared, so a text drawn twice gives 2
    // and a trailing blank, as in "Menu ", matters.
    size_t Drawn(const std::wstring& text) const {
        size_t n = 0;
        for (const auto& c : m_rec.Texts()) n += c.text == text;
        return n;
    }
    TUiState* m_state = nullptr;
};

// The left soft key comes first, third and last in the list, each time after another key or none,
// so the window stays open. The extra press after the loop is the second in a row and closes it.
TEST_F(DiagWin, KeypadNamesEachPressAndLeavesOnTheSecondLeftSoftKeyInARow) {
    TKeypadDiagWin* w = Open(new TKeypadDiagWin());
    EXPECT_EQ(std::wstring(w->TitleBar()->Title()), L"Keypad");
    EXPECT_EQ(w->TitleBar()->LeftIconID(), 96u);
    EXPECT_FALSE(w->PromptBar()->VisibleRight());
    const struct {
        K::KeyT key;
        const wchar_t* name;
    } presses[] = {{K::KB_LEFT_SOFT, L"Left Soft Key"}, {K::KB_UP, L"Up Arrow"}, {K::KB_LEFT_SOFT, L"Left Soft Key"},
                   {K::KB_STATUS, L"Status"},          {K::KB_MENU, L"Menu "},   {K::KB_RIGHT_SOFT, L"Right Soft Key"},
                   {K::KB_RIGHT, L"Right Arrow"},      {K::KB_DOWN, L"Down Arrow"}, {K::KB_LEFT, L"Left Arrow"},
                   {K::KB_LEFT_SOFT, L"Left Soft Key"}};
    const size_t beeps = Beeps();
    for (const auto& p : presses) {
        m_rec.Clear();
        Key(p.key);
        EXPECT_TRUE(Shown()) << p.name;
        EXPECT_EQ(Drawn(p.name), 1u) << p.name << "\n" << m_rec.Describe();
    }
    // None of the ten keys may be refused with a beep, the arrows and the hidden right soft key
    // included.
    EXPECT_EQ(Beeps(), beeps);
    Key(K::KB_LEFT_SOFT);
    EXPECT_FALSE(Shown());
}

TEST_F(DiagWin, AHeldKeyIsNamedOnce) {
    Open(new TKeypadDiagWin());
    // Cleared only once, so the count at the end covers the press, the three repeats and the
    // release together.
    m_rec.Clear();
    Press(K::KB_DOWN);
    Settle();
    for (int i = 0; i < 3; ++i) {
        Repeat(K::KB_DOWN);
        Settle();
    }
    Release(K::KB_DOWN);
    Settle();
    EXPECT_EQ(Drawn(L"Down Arrow"), 1u);
}

TEST_F(DiagWin, DisplayTestShowsTheColourPairsEverySecondAndAnyKeyLeaves) {
    TDisplayDiagWin* w = Open(new TDisplayDiagWin());
    // Squares of 20 x 20 over the whole screen, bars included.
    const struct {
        u16 even;
        u16 odd;
    } pictures[] = {{0xFFFF, 0x0000}, {0x0000, 0xB800}, {0xB800, 0x05E0}};
    // A square has the even colour when its column plus row is even. Pixel (239, 319) is in column
    // 11, row 15, sum 26, so even; (130, 310) is in column 6, row 15, sum 21, so odd.
    for (const auto& p : pictures) {
        EXPECT_EQ(lcdG.GetPixel(0, 0), p.even);
        EXPECT_EQ(lcdG.GetPixel(20, 0), p.odd);
        EXPECT_EQ(lcdG.GetPixel(19, 19), p.even);
        EXPECT_EQ(lcdG.GetPixel(239, 319), p.even);  // column 11, row 15
        EXPECT_EQ(lcdG.GetPixel(130, 310), p.odd);   // the prompt bar's place
        // One tick short of the period the picture must still stand; the single tick after it
        // brings the next pair, which the next round checks.
        PegTicks(TDisplayDiagWin::kColourTicks - 1);
        Settle();
        EXPECT_EQ(lcdG.GetPixel(0, 0), p.even);
        PegTicks(1);
        Settle();
    }
    // The title's clock never repaints a band in other colours.
    PegTicks(80);
    Settle();
    // (200, 10) is in the title's band, column 10, row 0; (180, 30) is below it, column 9, row 1.
    // Both sums are even, so the colours match whichever pair is showing.
    EXPECT_EQ(lcdG.GetPixel(200, 10), lcdG.GetPixel(180, 30)) << int(w->Step());
    Key(K::KB_UP);
    EXPECT_FALSE(Shown());
}

// From 50, five steps right reach 100 and the sixth is refused with a beep. A start outside the
// range is brought to the limit by the first key: 150 goes to 100 and 0 to 10. From 0 a step right
// is a real step to 10, so it is silent, while a step left beeps.
TEST_F(DiagWin, BrightnessStepsByTenBetweenTenAndOneHundred) {
    const struct {
        unsigned char start;
        K::KeyT key;
        int presses;
        u8 level;
        size_t beeps;
    } cases[] = {{50, K::KB_RIGHT, 5, 100, 0}, {50, K::KB_RIGHT, 6, 100, 1}, {100, K::KB_LEFT, 9, 10, 0},
                 {100, K::KB_LEFT, 10, 10, 1}, {0, K::KB_LEFT, 1, 10, 1},     {150, K::KB_RIGHT, 1, 100, 1},
                 {0, K::KB_RIGHT, 1, 10, 0}};
    for (const auto& c : cases) {
        TBrightnessEditWin* w = Open(new TBrightnessEditWin(c.start));
        const size_t beeps = Beeps();
        for (int i = 0; i < c.presses; ++i) Key(c.key);
        EXPECT_EQ(w->GetBrightness(), c.level) << int(c.start) << " " << c.presses;
        EXPECT_EQ(Beeps() - beeps, c.beeps) << int(c.start) << " " << c.presses;
        Key(K::KB_LEFT_SOFT);
        EXPECT_FALSE(Shown());
    }
}

// An opening level of 150 is shown as 100%, but 0 stays 0% and is not raised to 10. The gauge's
// right edge fits 19 + 2 x level: 30 gives 79 and 100 gives 219.
TEST_F(DiagWin, BrightnessShowsItsLevelOnTheGauge) {
    const struct {
        unsigned char start;
        const wchar_t* text;
        int gaugeRight;
    } cases[] = {{0, L"0%", -1}, {150, L"100%", 219}, {30, L"30%", 79}};
    for (const auto& c : cases) {
        TBrightnessEditWin* w = Open(new TBrightnessEditWin(c.start));
        m_rec.Clear();
        w->Invalidate();
        Settle();
        EXPECT_NE(m_rec.FindText(c.text), nullptr) << m_rec.Describe();
        // Keeps the edge of the last gauge bitmap drawn; -1 remains when none is drawn, as at 0%.
        int right = -1;
        for (const auto& b : m_rec.Bitmaps())
            if (b.bitmapId == 121) right = b.rect.right;
        EXPECT_EQ(right, c.gaugeRight);
        EXPECT_EQ(w->Color(), 112u);
        EXPECT_EQ(std::wstring(w->TitleBar()->Title()), L"Brightness");
        Key(K::KB_LEFT_SOFT);
    }
}

}  // namespace
