/*
 * Paints a two-colour board and changes its colours by timer. Showing the window starts a
 * repeating timer, each tick of it only invalidates, and Draw paints the current pair and then
 * moves m_step on. Hiding stops the timer, and a listed key press is turned into one user message.
 */
#include "TDisplayDiagWin.h"

#include "TTitleBar.h"
#include "TUiStateMgr.h"

namespace {

constexpr u32 kLeftSoftPress = 0x4000;
constexpr u32 kKeyPresses[] = {0x4000, 0x4003, 0x4006, 0x4009, 0x400C, 0x400F, 0x4012, 0x4015};

}  // namespace

const u8 TDisplayDiagWin::m_testColours[kSteps] = {15, 0, 1, 2, 4, 11, 5, 6, 3, 7, 9, 10, 12, 13, 14, 8};

TDisplayDiagWin::TDisplayDiagWin() : TBaseWin(CURSOR_REPEAT_NONE), m_step(0) {}

TDisplayDiagWin::~TDisplayDiagWin() = default;

int TDisplayDiagWin::Message(const PegMessage& msg) {
    switch (msg.type) {
        case PM_SHOW:
            PegWindow::Message(msg);
            // No bars: the title's clock redraw would repaint part of the
            // board in the next colours.
            TitleBar()->KillTimer(TTitleBar::kClockTimer);
            SetTimer(kColourTimer, kColourTicks, kColourTicks);
            return 0;
        case PM_HIDE:
            PegWindow::Message(msg);
            KillTimer(kColourTimer);
            return 0;
        case PM_TIMER:
            if (msg.iData == kColourTimer) Invalidate();
            return TBaseWin::Message(msg);
        default:
            break;
    }
    for (u32 key : kKeyPresses) {
        if (msg.type == key) {
            TUiStateMgr::UserMessage(kLeftSoftPress);
            return 0;
        }
    }
    return PegWindow::Message(msg);
}

// The invalid area is ignored: as the step moves with each call, a partial repaint would mix two
// pairs.
void TDisplayDiagWin::Draw(const PegRect&) {
    const u32 a = m_testColours[m_step];
    // At step 15 the second colour wraps to entry 0, giving 8 and 15.
    const u32 b = m_testColours[(m_step + 1) % kSteps];
    // The far edges are inclusive: a difference of 239 gives 12 squares, 240 a thirteenth.
    for (int j = 0; j * kSquare <= m_client.bottom - m_client.top; ++j) {
        for (int i = 0; i * kSquare <= m_client.right - m_client.left; ++i) {
            const u32 c = (i + j) % 2 == 0 ? a : b;
            const int x = m_client.left + i * kSquare, y = m_client.top + j * kSquare;
            Rectangle(PegRect(x, y, x + kSquare - 1, y + kSquare - 1), PegBrush(c, c, PegBrush::BF_FILL, 0));
        }
    }
    m_step = static_cast<u8>((m_step + 1) % kSteps);
}
