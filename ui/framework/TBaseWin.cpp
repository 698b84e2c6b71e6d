/*
 * Turns key messages into the virtual cursor and prompt operations of the derived window and
 * passes their codes on to the current screen state. The prompt bar decides what a key may do at
 * the moment: a refused key beeps instead of calling the operation. The beep is a small state
 * machine driven by a window timer, from idle to sounding to quiet and back. Its state is static,
 * so all windows share one beep, and hiding a window resets it.
 */
#include "TBaseWin.h"

#include "Default_Theme.h"
#include "PegModelDump.h"
#include "PegVScroll.h"
#include "TPromptBar.h"
#include "TTitleBar.h"
#include "TUiFsm.h"
#include "TUiStateMgr.h"

u32 TBaseWin::m_beepState = TBaseWin::BEEP_IDLE;

namespace {

enum KeyCodeT : u32 {
    LEFT_SOFT_PRESS = 0x4000,
    UP_PRESS = 0x4006,
    UP_REPEAT = 0x4008,
    LEFT_PRESS = 0x4009,
    LEFT_REPEAT = 0x400B,
    RIGHT_PRESS = 0x400C,
    RIGHT_REPEAT = 0x400E,
    DOWN_PRESS = 0x400F,
    DOWN_REPEAT = 0x4011,
    RIGHT_SOFT_PRESS = 0x4012,
};

}  // namespace

TBaseWin::TBaseWin(CursorRepeatT mask)
    : PegWindow(PegRect(0, 0, 239, 319), FF_NONE), m_titleBar(nullptr), m_promptBar(nullptr), m_arrowMask(mask) {
    SetColor(Default_Theme_WHITE_Color);
    m_titleBar = new TTitleBar(m_client.left, m_client.top, 0);
    m_promptBar = new TPromptBar(m_client.left, m_client.bottom);
    Add(m_titleBar);
    Add(m_promptBar);
}

// The bars were made by the constructor and are deleted here; Remove takes each off the window
// first.
TBaseWin::~TBaseWin() {
    m_heading.Clear();
    delete Remove(m_titleBar);
    delete Remove(m_promptBar);
    m_titleBar = nullptr;
    m_promptBar = nullptr;
}

PegVScroll* TBaseWin::CreateVScroll() { return PegWindow::CreateVScroll(); }

bool TBaseWin::ValidateData() { return true; }
void TBaseWin::CursorUp() {}
void TBaseWin::CursorDown() {}
void TBaseWin::CursorLeft() {}
void TBaseWin::CursorRight() {}
void TBaseWin::PromptLeftKey() {}
void TBaseWin::PromptRightKey() {}

void TBaseWin::Heading(const TString& text) {
    m_heading.Clear();
    text.Split(m_heading, L'\n');
    Invalidate();
}

void TBaseWin::ClientColor(u32 colorId) {
    SetColor(colorId);
    Invalidate();
}

PegRect TBaseWin::InnerClientRect() const {
    return PegRect(m_client.left, m_client.top + TTitleBar::kHeight, m_client.right,
                   m_client.bottom - TPromptBar::kHeight);
}

// A call outside the idle state is dropped. An arrow key held at a limit therefore beeps once in
// 14 ticks at most (4 sounding, 10 quiet), not once per repeat.
void TBaseWin::Beep() {
    if (m_beepState != BEEP_IDLE) return;
    TUiFsm::Beep(1);
    m_beepState = BEEP_SOUNDING;
    SetTimer(kBeepTimer, kBeepOnTicks, 0);
}

// A refused soft key ends here: unlike a refused arrow, its code does not reach the screen state.
// For a usable one the window acts first, so the state sees the result.
void TBaseWin::SoftKey(bool usable, void (TBaseWin::*prompt)(), u32 code) {
    if (!usable) {
        Beep();
        return;
    }
    (this->*prompt)();
    TUiStateMgr::UserMessage(code);
}

// There are two tests with the same bits: the mask says whether the window handles the arrow at
// all, the prompt bar whether it can move now. With mask 3 (left and right), up (4) neither moves
// nor beeps. The code goes to the screen state in each case.
void TBaseWin::Arrow(u32 bit, void (TBaseWin::*move)(), u32 code) {
    if ((m_arrowMask & bit) != 0) {
        if ((m_promptBar->Cursor() & bit) != 0) {
            (this->*move)();
        } else {
            Beep();
        }
    }
    TUiStateMgr::UserMessage(code);
}

int TBaseWin::Message(const PegMessage& msg) {
    switch (msg.type) {
        case LEFT_SOFT_PRESS:
            SoftKey(m_promptBar->VisibleLeft() && m_promptBar->EnableLeft(), &TBaseWin::PromptLeftKey, msg.type);
            return 0;
        case RIGHT_SOFT_PRESS:
            SoftKey(m_promptBar->VisibleRight() && m_promptBar->EnableRight(), &TBaseWin::PromptRightKey, msg.type);
            return 0;
        case UP_PRESS:
        case UP_REPEAT:
            Arrow(CURSOR_REPEAT_UP, &TBaseWin::CursorUp, msg.type);
            return 0;
        case DOWN_PRESS:
        case DOWN_REPEAT:
            Arrow(CURSOR_REPEAT_DOWN, &TBaseWin::CursorDown, msg.type);
            return 0;
        case LEFT_PRESS:
        case LEFT_REPEAT:
            Arrow(CURSOR_REPEAT_LEFT, &TBaseWin::CursorLeft, msg.type);
            return 0;
        case RIGHT_PRESS:
        case RIGHT_REPEAT:
            Arrow(CURSOR_REPEAT_RIGHT, &TBaseWin::CursorRight, msg.type);
            return 0;
        case PM_TIMER:
            if (msg.iData == kBeepTimer) {
                TUiFsm::Beep(0);
                // The same timer runs twice: its first end starts the quiet time, its second
                // returns to idle.
                if (m_beepState == BEEP_SOUNDING) {
                    m_beepState = BEEP_QUIET;
                    SetTimer(kBeepTimer, kBeepQuietTicks, 0);
                } else {
                    m_beepState = BEEP_IDLE;
                }
            }
            return PegWindow::Message(msg);
        case PM_HIDE:
            PegWindow::Message(msg);
            // With the timer gone nothing would bring the state back to idle, and since it is
            // shared, later beeps in any window would be dropped. So it is reset here.
            KillTimer(kBeepTimer);
            m_beepState = BEEP_IDLE;
            TUiFsm::Beep(0);
            TUiStateMgr::UserMessage(msg.type);
            return 0;
        case PM_SHOW:
            PegThing::Message(msg);
            TUiFsm::Beep(0);
            TUiStateMgr::UserMessage(msg.type);
            return 0;
        default:
            PegWindow::Message(msg);
            TUiStateMgr::UserMessage(msg.type);
            return 0;
    }
}

void TBaseWin::Describe(PegModelItem& item) const {
    item.kind = "base-window";
    for (u32 i = 0; i < m_heading.Count(); ++i) item.texts.push_back(m_heading.SafeString(i));
}
