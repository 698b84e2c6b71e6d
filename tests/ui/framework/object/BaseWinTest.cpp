// The base window's key routing and beep, the title bar and the prompt bar.
#include "Default_Theme.h"
#include "L16Screen.h"
#include "PegFramework.h"
#include "TLcdDriver.h"
#include "TSysClock.h"
#include "TTitleBar.h"
#include "TUiHarness.h"
#include "TUiStateMgr.h"

namespace {

using Log = std::vector<std::string>;

// A pending state deleted tells that a key ended in a transition request.
class TMarker : public TUiState {
public:
    explicit TMarker(Log& log) : TUiState(nullptr), m_log(log) {}
    ~TMarker() override { m_log.push_back("transition"); }

private:
    Log& m_log;
};

// Logs the cursor and prompt operations the window routes; while it handles
// a key a marker state is pending.
class TRecWin : public TBaseWin {
public:
    TRecWin(CursorRepeatT mask, Log& log) : TBaseWin(mask), m_log(log) {}
    int Message(const PegMessage& msg) override {
        if (msg.type >= 0x4000 && msg.type <= 0x4017) TUiStateMgr::AddState(new TMarker(m_log));
        return TBaseWin::Message(msg);
    }
    void CursorUp() override { m_log.push_back("win:Up"); }
    void CursorDown() override { m_log.push_back("win:Down"); }
    void CursorLeft() override { m_log.push_back("win:Left"); }
    void CursorRight() override { m_log.push_back("win:Right"); }
    void PromptLeftKey() override { m_log.push_back("win:PromptLeft"); }
    void PromptRightKey() override { m_log.push_back("win:PromptRight"); }

private:
    Log& m_log;
};

class TWinState : public TUiState {
public:
    TWinState(TBaseWin* w, Log& log) : TUiState(w), m_log(log) {}
    TUiState* LeftSoftkeyButton() override {
        m_log.push_back("state:Left");
        return nullptr;
    }
    TUiState* RightSoftkeyButton() override {
        m_log.push_back("state:Right");
        return nullptr;
    }

private:
    Log& m_log;
};

class BaseWin : public TUiHarness {
protected:
    void SetUp() override {
        TUiHarness::SetUp();
        Start();
    }
    // Shows a window with the mask on top of the main menu.
    TRecWin* Show(CursorRepeatT mask) {
        TRecWin* w = new TRecWin(mask, m_log);
        EXPECT_TRUE(TUiStateMgr::State(new TWinState(w, m_log)));
        Settle();
        m_log.clear();
        return w;
    }
    size_t Beeps() const {
        size_t n = 0;
        for (const auto& l : BeeperLog()) n += l.back() == '1';
        return n;
    }
    // One key press (or repeat) through the UI object.
    void Key(TKbPollDriver::KeyT k, bool repeat = false) {
        if (repeat) {
            Repeat(k);
        } else {
            Press(k);
        }
        Settle();
    }
    // The frozen clock in the default zone (UTC-7), seconds shown.
    bool TitleEndsWith(const std::wstring& end) const {
        for (const auto& c : m_rec.Texts()) {
            if (c.text.size() >= end.size() && c.text.compare(c.text.size() - end.size(), end.size(), end) == 0)
                return true;
        }
        return false;
    }
    Log m_log;
};

TEST_F(BaseWin, ArrowsMoveByMaskAndPromptCursorElseBeepAndAlwaysReachTheState) {
    struct Case {
        CursorRepeatT mask;
        TPromptBar::CursorT cursor;
        TKbPollDriver::KeyT key;
        bool repeat;
        const char* moved;  // null: no move
        bool beep;
    } cases[] = {
        {CURSOR_REPEAT_ALL, TPromptBar::CURSOR_ALL, TKbPollDriver::KB_UP, false, "win:Up", false},
        {CURSOR_REPEAT_ALL, TPromptBar::CURSOR_ALL, TKbPollDriver::KB_DOWN, true, "win:Down", false},
        {CURSOR_REPEAT_ALL, TPromptBar::CURSOR_LEFT_RIGHT, TKbPollDriver::KB_UP, false, nullptr, true},
        {CURSOR_REPEAT_ALL, TPromptBar::CURSOR_LEFT_RIGHT, TKbPollDriver::KB_LEFT, true, "win:Left", false},
        {CURSOR_REPEAT_ALL, TPromptBar::CURSOR_UP_DOWN_RIGHT, TKbPollDriver::KB_RIGHT, false, "win:Right", false},
        {CURSOR_REPEAT_LEFT, TPromptBar::CURSOR_ALL, TKbPollDriver::KB_UP, false, nullptr, false},
        {CURSOR_REPEAT_NONE, TPromptBar::CURSOR_NONE, TKbPollDriver::KB_DOWN, false, nullptr, false},
    };
    for (const Case& c : cases) {
        TRecWin* w = Show(c.mask);
        w->PromptBar()->Cursor(c.cursor);
        const size_t beeps = Beeps();
        Key(c.key, c.repeat);
        Log expected;
        if (c.moved) expected.push_back(c.moved);
        expected.push_back("transition");
        EXPECT_EQ(m_log, expected) << int(c.mask) << "/" << int(c.cursor) << "/" << int(c.key);
        EXPECT_EQ(Beeps(), beeps + (c.beep ? 1 : 0)) << int(c.mask) << "/" << int(c.cursor) << "/" << int(c.key);
        // Past the beep and its quiet period.
        PegTicks(TBaseWin::kBeepOnTicks);
        Settle();
        PegTicks(TBaseWin::kBeepQuietTicks);
        Settle();
    }
}

TEST_F(BaseWin, SoftKeysWorkOnlyWithAVisibleEnabledLabelAndRefusalsBeepOncePerQuietPeriod) {
    TRecWin* w = Show(CURSOR_REPEAT_NONE);
    const size_t beeps = Beeps();
    // Labels start hidden: both keys beep, the state is not called.
    Key(TKbPollDriver::KB_LEFT_SOFT);
    Key(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(Beeps(), beeps + 1);  // the second refusal fell in the same 1.4 s
    // Still inside the quiet period (4 + 10 toolkit ticks): dropped.
    PegTicks(TBaseWin::kBeepOnTicks);
    Settle();
    PegTicks(TBaseWin::kBeepQuietTicks - 1);
    Settle();
    Key(TKbPollDriver::KB_LEFT_SOFT);
    EXPECT_EQ(Beeps(), beeps + 1);
    PegTicks(1);
    Settle();
    EXPECT_EQ(TBaseWin::BeepState(), TBaseWin::BEEP_IDLE);
    w->PromptBar()->PromptRight(TString(L"OK"));
    w->PromptBar()->EnableRight(0);
    Key(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(Beeps(), beeps + 2);
    w->PromptBar()->EnableRight(1);
    Key(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(m_log, (Log{"transition", "transition", "transition", "transition", "win:PromptRight",
                          "state:Right", "transition"}));
}

TEST_F(BaseWin, PromptBarPixelsAndTheScreenshotColoursOfTheLcd) {
    TRecWin* w = Show(CURSOR_REPEAT_NONE);
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    Settle();
    const L16Screen& s = *PegFramework::Screen();
    EXPECT_EQ(s.Pixel(5, 300), 0x1988);
    EXPECT_EQ(s.Pixel(101, 296), 0xFFFF);
    EXPECT_EQ(s.Pixel(138, 318), 0xFFFF);
    EXPECT_EQ(s.Pixel(102, 296), 0x1988);
    EXPECT_EQ(s.Pixel(120, 150), 0xFFFF);  // the window's white
    // The driver copied what changed into the LCD.
    EXPECT_EQ(lcdG.GetPixel(5, 300), 0x1988);
    EXPECT_EQ(lcdG.GetPixel(101, 300), 0xFFFF);
    bool arrow = false;
    for (const auto& c : m_rec.Bitmaps()) arrow |= c.bitmapId == Default_Theme_CursorUpDown_Bitmap;
    EXPECT_TRUE(arrow);
}

TEST_F(BaseWin, TitleClockLineShowsMainsIconOrSupplyVoltageAndRedrawsEveryEightSeconds) {
    TRecWin* w = Show(CURSOR_REPEAT_NONE);
    w->TitleBar()->ShowDynamicTitle(1);
    m_rec.Clear();
    Settle();
    auto drew = [this](u32 id) {
        for (const auto& c : m_rec.Bitmaps())
            if (c.bitmapId == id) return true;
        return false;
    };
    EXPECT_TRUE(drew(Default_Theme_BatteryAC_Bitmap));
    EXPECT_FALSE(drew(Default_Theme_USB_Icon_Bitmap));
    EXPECT_TRUE(TitleEndsWith(L" 3:00:00A")) << m_rec.Describe();
    fakeClockLineG.status = IClockLine::UnitStatusT{true, 3, 12.64f};
    TSysClock::Advance(8);
    m_rec.Clear();
    PegTicks(TTitleBar::kClockTicks - 1);
    Settle();
    EXPECT_EQ(m_rec.FindText(L"12.6V"), nullptr);
    PegTicks(1);
    Settle();
    EXPECT_NE(m_rec.FindText(L"12.6V"), nullptr) << m_rec.Describe();
    EXPECT_FALSE(drew(Default_Theme_BatteryAC_Bitmap));
    EXPECT_TRUE(drew(Default_Theme_USB_Icon_Bitmap));
    EXPECT_TRUE(TitleEndsWith(L" 3:00:08A")) << m_rec.Describe();
    // The clock's place ends before the USB icon at x 171.
    for (const auto& c : m_rec.Texts()) {
        if (c.rect.top > 24 || c.text == L"12.6V") continue;
        EXPECT_LT(c.box.right, 171) << m_rec.Describe();
        EXPECT_LT(c.rect.right, 171) << m_rec.Describe();
    }
    // The USB icon moved the clock's end: the bar was drawn whole. The next
    // tick copies only the changed part of the bar, the seconds' last digit.
    TSysClock::Advance(8);
    PegTicks(TTitleBar::kClockTicks);
    Settle();
    EXPECT_TRUE(TitleEndsWith(L" 3:00:16A")) << m_rec.Describe();
    EXPECT_TRUE(PegRect(0, 0, 239, 24).Contains(PegFramework::Screen()->LastCopied()));
    EXPECT_GT(PegFramework::Screen()->LastCopied().left, 0);
    fakeClockLineG.status = IClockLine::UnitStatusT{false, 0, 0.0f};
}

TEST_F(BaseWin, HeadingSplitsAtLineFeeds) {
    TRecWin* w = Show(CURSOR_REPEAT_NONE);
    w->Heading(TString(L"one\ntwo\nthree"));
    EXPECT_EQ(w->Heading().Count(), 3u);
    EXPECT_EQ(w->InnerClientRect(), PegRect(0, 25, 239, 294));
}

}  // namespace
