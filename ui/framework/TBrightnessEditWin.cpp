/*
 * Edits a percentage in steps of 10. The base window turns the arrow keys into CursorLeft and
 * CursorRight, both of which go through Level; it keeps the value in range and asks for a redraw,
 * and Draw shows it as a bar and as text. The result stays in the window until it is fetched with
 * GetBrightness.
 */
#include "TBrightnessEditWin.h"

#include "Default_Theme.h"
#include "Default_Theme_Bitmaps.h"
#include "TIconText.h"
#include "TLanguageManager.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TTitleBar.h"
#include "TextIds.h"

namespace {
constexpr TextStyleT kLineStyle = static_cast<TextStyleT>(10);
constexpr TextStyleT kLevelStyle = static_cast<TextStyleT>(11);

}  // namespace

// Only the upper limit is applied to the starting level, so 0 stays 0 until a key is pressed:
// right then gives 10, left beeps and also gives 10.
TBrightnessEditWin::TBrightnessEditWin(unsigned char level)
    : TBaseWin(static_cast<CursorRepeatT>(CURSOR_REPEAT_LEFT | CURSOR_REPEAT_RIGHT)),
      m_level(static_cast<u8>(level > kHighest ? kHighest : level)) {
    SetColor(Default_Theme_EDITOR_Color);
    TitleBar()->Title(static_cast<ELngMess>(kTextBrightness));
    TitleBar()->LeftIconID(Default_Theme_SETTINGS_SMALL_Bitmap);
    PromptBar()->PromptLeft(static_cast<ELngMess>(kTextCancel));
    PromptBar()->PromptRight(static_cast<ELngMess>(kTextOk));
    PromptBar()->VisibleLeft(1);
    PromptBar()->VisibleRight(1);
    // The base window moves only if both its arrow mask and this prompt bar setting hold the key's
    // bit.
    PromptBar()->Cursor(TPromptBar::CURSOR_LEFT_RIGHT);
    std::vector<std::wstring> lines;
    lngMgrG.Strings(static_cast<ELngMess>(kTextPressToAdjustDisplay), lines, 2, 0);
    Heading().Set(lines);
}

TBrightnessEditWin::~TBrightnessEditWin() = default;

// Signed: from 0 a step down is below the lowest level, not a wrap.
void TBrightnessEditWin::Level(int level) {
    if (level < kLowest || level > kHighest) {
        Beep();
        level = level < kLowest ? kLowest : kHighest;
    }
    m_level = static_cast<u8>(level);
    Invalidate();
}

void TBrightnessEditWin::CursorLeft() { Level(static_cast<int>(m_level) - kStep); }

void TBrightnessEditWin::CursorRight() { Level(static_cast<int>(m_level) + kStep); }

void TBrightnessEditWin::Draw(const PegRect& invalid) {
    TBaseWin::Draw(invalid);
    TIconText::Draw(this, kLineStyle, PegRect(0, 60, 239, 85), Heading(), 2);
    TProgressWin::DrawBar(this, m_level);
    const PegRect inner = InnerClientRect();
    TString text(static_cast<long>(m_level), 1);
    text << L"%";
    TIconText::Draw(this, kLevelStyle, PegRect(inner.left, inner.top + 156, inner.right, inner.top + 181), text);
}
