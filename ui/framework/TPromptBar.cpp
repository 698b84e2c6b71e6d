/*
 * Paints the bar with a label at each side and an arrow picture in the box between them. The
 * setters change a label, a flag or the cursor and invalidate the bar; Draw then repaints all of
 * it from that state. Left and right share the same helpers, which work on whichever Label they
 * are given.
 */
#include "TPromptBar.h"

#include "Default_Theme.h"
#include "PegFramework.h"
#include "PegModelDump.h"
#include "TIconText.h"
#include "TLanguageManager.h"
#include "UiTools.h"

namespace {

constexpr int kBoxWidth = 39;

struct CursorIcon {
    u32 cursor;
    u32 bitmapId;
};
// A cursor value without an entry, such as CURSOR_NONE, leaves the box empty. Each value appears
// once, so at most one picture is drawn.
const CursorIcon kCursorIcons[] = {
    {TPromptBar::CURSOR_LEFT, Default_Theme_CursorLeft_Bitmap},
    {TPromptBar::CURSOR_RIGHT, Default_Theme_CursorRight_Bitmap},
    {TPromptBar::CURSOR_LEFT_RIGHT, Default_Theme_CursorLeftRight_Bitmap},
    {TPromptBar::CURSOR_UP, Default_Theme_CursorUp_Bitmap},
    {TPromptBar::CURSOR_DOWN, Default_Theme_CursorDown_Bitmap},
    {TPromptBar::CURSOR_UP_DOWN, Default_Theme_CursorUpDown_Bitmap},
    {TPromptBar::CURSOR_UP_DOWN_RIGHT, Default_Theme_CursorUpDownRight_Bitmap},
    {TPromptBar::CURSOR_ALL, Default_Theme_CursorAll_Bitmap},
};

}  // namespace

// Edges are inclusive, hence the + 1: a bottom of 319 gives a top of 295 and so 25 rows, and left
// to left + 239 is 240 columns.
TPromptBar::TPromptBar(int left, int bottom)
    : PegThing(PegRect(left, bottom - kHeight + 1, left + 239, bottom)), m_cursor(CURSOR_NONE) {
    SetColor(Default_Theme_BAR_Color);
}

TPromptBar::~TPromptBar() = default;

// Setting a text also shows the label, so a caller that wants it hidden must call VisibleLeft or
// VisibleRight with 0 afterwards. The enabled flag is not touched.
void TPromptBar::Set(Label& l, const TString& text) {
    l.label = text;
    l.visible = 1;
    Invalidate();
}

void TPromptBar::PromptLeft(const TString& label) { Set(m_left, label); }
void TPromptBar::PromptRight(const TString& label) { Set(m_right, label); }

void TPromptBar::PromptLeft(ELngMess id) {
    m_left.textId = id;
    // The text is looked up once and stored; after a change of language the prompt has to be set
    // again to follow it.
    Set(m_left, TString(lngMgrG.String(id, TLanguageManager::ALL_LINES, 0)));
}

void TPromptBar::PromptRight(ELngMess id) {
    m_right.textId = id;
    Set(m_right, TString(lngMgrG.String(id, TLanguageManager::ALL_LINES, 0)));
}

void TPromptBar::Cursor(CursorT c) {
    m_cursor = c;
    Invalidate();
}

void TPromptBar::SetFlag(u8& flag, char on) {
    flag = on != 0 ? 1 : 0;
    Invalidate();
}

void TPromptBar::VisibleLeft(char on) { SetFlag(m_left.visible, on); }
void TPromptBar::VisibleRight(char on) { SetFlag(m_right.visible, on); }
void TPromptBar::EnableLeft(char on) { SetFlag(m_left.enabled, on); }
void TPromptBar::EnableRight(char on) { SetFlag(m_right.enabled, on); }

// For a client area from 0 to 239 this is (239 - 39) / 2 = 100, so the box runs from 100 to 139.
int TPromptBar::BoxLeft() const { return (m_client.left + m_client.right - kBoxWidth) / 2; }

// A disabled label is still drawn, in its own style; only a hidden one is left out.
void TPromptBar::DrawLabel(const Label& l, const PegRect& r) {
    if (l.visible == 0) return;
    TIconText::Draw(this, l.enabled != 0 ? TEXT_STYLE_SOFTKEY : TEXT_STYLE_SOFTKEY_DISABLED, r, l.label);
}

void TPromptBar::Draw(const PegRect&) {
    // The fill covers the whole bar, so it must come before the lines, the arrow and the labels.
    Rectangle(m_rect, PegBrush(m_color, m_color, PegBrush::BF_FILL, 0));
    const int x0 = BoxLeft();
    const int x1 = x0 + kBoxWidth;
    const PegBrush white(Default_Theme_WHITE_Color, Default_Theme_WHITE_Color, PegBrush::BF_NONE, 1);
    Line(x0 + 1, m_rect.top, x0 + 1, m_rect.bottom, white);
    Line(x1 - 1, m_rect.top, x1 - 1, m_rect.bottom, white);
    for (const CursorIcon& c : kCursorIcons) {
        if (c.cursor != m_cursor) continue;
        const PegBitmap* b = PegFramework::Resources().GetBitmap(c.bitmapId);
        if (b != nullptr) {
            Bitmap(PegPoint{CenterIt(x0, x1, b->width), CenterIt(m_rect.top + 1, m_rect.bottom, b->height)}, b);
        }
    }
    DrawLabel(m_left, PegRect(m_client.left, m_rect.top, x0, m_rect.bottom));
    DrawLabel(m_right, PegRect(x1, m_rect.top, m_client.right, m_rect.bottom));
}

// Two texts are added in all cases, left then right, with an empty one for a hidden label, so a
// reader can tell the sides by position.
void TPromptBar::Describe(PegModelItem& item) const {
    item.kind = "prompt-bar";
    item.texts.push_back(m_left.visible != 0 ? static_cast<const std::wstring&>(m_left.label) : std::wstring());
    item.texts.push_back(m_right.visible != 0 ? static_cast<const std::wstring&>(m_right.label) : std::wstring());
}
