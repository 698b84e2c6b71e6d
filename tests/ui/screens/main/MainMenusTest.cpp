#include <functional>

#include "L16Screen.h"
#include "PegFramework.h"
#include "TBaseWin.h"
#include "TKeyScript.h"
#include "TLcdDriver.h"
#include "TTitleBar.h"
#include "TUiStateMainMenu.h"
#include "TUiStateMgr.h"
#include "UiLinks.h"

namespace {

class MainMenus : public TKeyScript {};

TTitleBar::UnitStatusT unitG{false, 0, 0.0f};

// The clock line with the date format of the wired one and the supply of unitG.
class TUnitClockLine : public IClockLine {
public:
    explicit TUnitClockLine(IClockLine* wired) : m_wired(wired) {}
    TimeDateFormatT DateFormat() override { return m_wired != nullptr ? m_wired->DateFormat() : TimeDateFormatT{}; }
    UnitStatusT UnitStatus() override { return unitG; }

private:
    IClockLine* m_wired;
};

std::vector<u16> Lcd() {
    std::vector<u16> px;
    for (s16 y = 0; y < 320; ++y)
        for (s16 x = 0; x < 240; ++x) px.push_back(lcdG.GetPixel(x, y));
    return px;
}

TEST_F(MainMenus, StartsOnTheGridWithTheFirstEntrySelected) {
    const TScreenView v = Screen();
    EXPECT_EQ(v.kind, "icon-menu-window");
    EXPECT_TRUE(v.dynamicTitle);
    ASSERT_EQ(v.icons.size(), 8u);
    EXPECT_EQ(v.SelectedIcon(), 0);
    EXPECT_EQ(v.left, "");
    EXPECT_EQ(v.right, "Select");
}

TEST_F(MainMenus, AnIndexOutsideTheGridCountsAsTheFirstEntry) {
    EXPECT_EQ(TUiStateMainMenu::EntryText(9), 3u);
    EXPECT_EQ(TUiStateMainMenu::EntryText(-1), 3u);
    EXPECT_EQ(TUiStateMainMenu::EntryText(7), 9u);
}

TEST_F(MainMenus, ReviewDataListsTheTwoViewersAndGoesBack) {
    Keys(">x5 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Review Data");
    EXPECT_EQ(v.Tags(), (std::vector<long>{441, 1048}));
    EXPECT_EQ(v.SelectedTag(), 441);
    EXPECT_EQ(v.left, "Back");
    Keys("L");
    EXPECT_EQ(Screen().SelectedIcon(), 5);
    EXPECT_EQ(Taps(), (std::vector<std::string>{"right", "right", "right", "right", "right", "right-soft",
                                                "left-soft"}));
}

// The idle grid: a UI tick draws only the part of the clock line that
// changed, and the LCD then holds what a redraw of the whole window gives.
TEST_F(MainMenus, AUiTickRedrawsOnlyWhatChangedOnTheClockLineAndTheScreenMatchesAWholeRedraw) {
    IClockLine* wired = clockLineLinkG.Provider();
    TUnitClockLine unitLine(wired);
    clockLineLinkG.Wire(&unitLine);
    TBaseWin* w = TUiStateMgr::State()->Window();
    w->Invalidate();
    Settle();
    L16Screen& screen = *PegFramework::Screen();
    struct StepT {
        const char* script;
        TTitleBar::UnitStatusT unit;
        u64 most;  // pixels copied at most; 0: none
    };
    const u64 bar = 240 * TTitleBar::kHeight;
    const StepT steps[] = {
        {"~1", {false, 0, 0.0f}, 0},              // nothing changed
        {"+1s ~1", {false, 0, 0.0f}, bar / 8},    // the last digit of the seconds
        {"~1", {false, 3, 12.64f}, bar / 3},      // on battery: the supply area
        {"~1", {false, 3, 12.61f}, 0},            // the same 12.6V
        {"+1s ~1", {true, 3, 12.71f}, bar},       // the USB icon shortens the clock's place: all of it
        {"+59s ~1", {true, 0, 0.0f}, bar},        // a new minute, back on mains
    };
    for (const StepT& st : steps) {
        SCOPED_TRACE(st.script);
        unitG = st.unit;
        const u64 copied = screen.Statistics().pixelsCopied;
        Keys(st.script);
        const u64 now = screen.Statistics().pixelsCopied;
        EXPECT_EQ(now != copied, st.most != 0);
        EXPECT_LE(now - copied, st.most);
        if (st.most != 0) {
            EXPECT_LE(screen.LastCopied().bottom, TTitleBar::kHeight - 1);
        }
        const std::vector<u16> ticked = Lcd();
        w->Invalidate();
        Settle();
        EXPECT_TRUE(ticked == Lcd());
    }
    clockLineLinkG.Wire(wired);
    unitG = TTitleBar::UnitStatusT{false, 0, 0.0f};
}

// An idle screen leaves the pump disarmed: no framework tick finds it armed.
// A key, a UI tick that changes the clock line and a toolkit timer each arm
// it; the first message goes one tick later, the next 70 ms after it, and
// the LCD then holds what a redraw of the whole window gives.
TEST_F(MainMenus, TheIdlePumpStaysDisarmedAndAKeyAUiTickOrAToolkitTimerArmsIt) {
    IClockLine* wired = clockLineLinkG.Provider();
    TUnitClockLine unitLine(wired);
    clockLineLinkG.Wire(&unitLine);
    TBaseWin* w = TUiStateMgr::State()->Window();
    // Framework ticks that find the pump armed.
    auto armedTicks = [this](u32 n) {
        u32 armed = 0;
        for (u32 i = 0; i < n; ++i) {
            Ticks(1);
            armed += m_ui.IsPumpArmed() ? 1 : 0;
        }
        return armed;
    };
    struct CaseT {
        const char* what;
        std::function<void()> act;
    };
    const CaseT cases[] = {
        {"key", [this] { Press(TKbPollDriver::KB_RIGHT); }},
        {"UI tick",
         [this] {
             StepClockMs(1000);
             for (u32 n = 0; n < TUiFsm::kUiTickTicks && !m_ui.IsPumpArmed(); ++n) Ticks(1);
         }},
        // The system object's count of toolkit ticks wakes the object.
        {"toolkit timer",
         [this] {
             unitG = TTitleBar::UnitStatusT{false, 3, 12.64f};
             PegTicks(TTitleBar::kClockTicks);
             Run();
         }},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.what);
        // Idle: two seconds of UI ticks, nothing changes, no toolkit tick.
        EXPECT_EQ(armedTicks(4 * TUiFsm::kUiTickTicks), 0u);
        const std::vector<u16> before = Lcd();
        c.act();
        ASSERT_TRUE(m_ui.IsPumpArmed());
        Pump();
        EXPECT_FALSE(m_ui.IsPumpArmed());
        const std::vector<u16> drawn = Lcd();
        EXPECT_FALSE(drawn == before);
        w->Invalidate();
        Settle();
        EXPECT_TRUE(drawn == Lcd());
    }
    // A press goes one tick after it, its release 70 ms after the press.
    EXPECT_EQ(armedTicks(TUiFsm::kPumpTicks), 0u);
    Press(TKbPollDriver::KB_LEFT);
    Release(TKbPollDriver::KB_LEFT);
    ASSERT_EQ(QueuedToolkitMessages(), 2u);
    Ticks(1);
    EXPECT_EQ(QueuedToolkitMessages(), 1u);
    Ticks(TUiFsm::kPumpTicks - 1);
    EXPECT_EQ(QueuedToolkitMessages(), 1u);
    Ticks(1);
    EXPECT_EQ(QueuedToolkitMessages(), 0u);
    clockLineLinkG.Wire(wired);
    unitG = TTitleBar::UnitStatusT{false, 0, 0.0f};
}

}  // namespace
