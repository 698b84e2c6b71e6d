#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "Default_Theme.h"
#include "L16Screen.h"
#include "PegDrawRecorder.h"
#include "PegFramework.h"
#include "PegPresentationManager.h"
#include "PegWindow.h"

// The toolkit with the user interface's resources on a memory screen, a
// white full-screen window to draw on and a draw recorder.
class TUiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs f(window) as the window's drawing and redraws the screen.
    template <class F>
    void Paint(F f);
    uint16_t Px(int x, int y) const { return PegFramework::Screen()->Pixel(x, y); }

    class PaintWin;
    PaintWin* m_win = nullptr;
    PegDrawRecorder m_rec;
};

class TUiFixture::PaintWin : public PegWindow {
public:
    PaintWin() : PegWindow(PegRect(0, 0, 239, 319)) { SetColor(Default_Theme_WHITE_Color); }
    void Draw(const PegRect& invalid) override {
        PegWindow::Draw(invalid);
        if (m_paint) m_paint(*this);
    }
    std::function<void(PegThing&)> m_paint;
};

template <class F>
void TUiFixture::Paint(F f) {
    m_win->m_paint = f;
    m_rec.Clear();
    m_win->Invalidate();
    PegFramework::Presentation()->Update();
}
