/*
 * Lays out and draws one cell of an icon menu. The static helpers compute a cell's rectangle from
 * the number of icons, before any cell exists; the object itself keeps a bitmap id, a text id and
 * the selected flag. Draw paints from back to front, and a bitmap that is not found or an empty
 * caption is left out without affecting the rest.
 */
#include "TMenuIcon.h"

#include "Default_Theme.h"
#include "PegFramework.h"
#include "PegModelDump.h"
#include "TIconText.h"
#include "TLanguageManager.h"
#include "TString.h"
#include "UiTools.h"

namespace {
constexpr u32 kSelectedBitmap = 107;
constexpr int kIconTop = 8;
constexpr int kCaptionAbove = 20;  // the caption's top above the cell's bottom
// Font 32 centred, in the text colour and in white on the selection.
constexpr TextStyleT kCaption = static_cast<TextStyleT>(31);
constexpr TextStyleT kCaptionSelected = static_cast<TextStyleT>(32);
}  // namespace

TMenuIcon::TMenuIcon(const PegRect& rect, unsigned int bitmapId, ELngMess text)
    : PegThing(rect, 0, FF_NONE), m_bitmapId(bitmapId), m_text(text), m_selected(0) {
    SetColor(Default_Theme_WHITE_Color);
}

TMenuIcon::~TMenuIcon() = default;

int TMenuIcon::Columns(int count) { return count < 5 ? 1 : (count <= 8 ? 2 : 3); }

// Cells are w pixels wide with a one-pixel gap, and the margin halves what is left over. For 6
// icons k is 2, w is 118 and the margin is 1, so icon 3 starts at left + 120 and top + 67.
PegRect TMenuIcon::CellRect(int count, int ix, int left, int top) {
    const int k = Columns(count);
    const int w = (239 - k) / k;
    const int margin = (241 - (w + 1) * k) / 2;
    const int x = left + margin + (ix % k) * (w + 1), y = top + (ix / k) * kRowStep;
    return PegRect(x, y, x + w - 1, y + kCellHeight - 1);
}

void TMenuIcon::Selected(char on) {
    // Reduced to 0 or 1 before comparing, so a different nonzero value is no change and causes no
    // redraw.
    const u8 v = on != 0 ? 1 : 0;
    if (v == m_selected) return;
    m_selected = v;
    Invalidate();
}

void TMenuIcon::Draw(const PegRect& invalid) {
    if (!invalid.Overlaps(m_rect)) return;
    // The fill also wipes the selection picture of an earlier draw, which would otherwise stay
    // after the cell is deselected.
    Rectangle(m_rect, PegBrush(m_color, m_color, PegBrush::BF_FILL, 0));
    const PegResourceManager& res = PegFramework::Resources();
    if (m_selected != 0) {
        const PegBitmap* sel = res.GetBitmap(kSelectedBitmap);
        if (sel != nullptr) {
            Bitmap(PegPoint{CenterIt(m_rect.left, m_rect.right, sel->width), CenterIt(m_rect.top, m_rect.bottom, sel->height)},
                   sel);
        }
    }
    const PegBitmap* icon = res.GetBitmap(m_bitmapId);
    if (icon != nullptr) Bitmap(PegPoint{CenterIt(m_rect.left, m_rect.right, icon->width), m_rect.top + kIconTop}, icon);
    // Looked up by id at each draw, so the caption follows what the language manager returns at
    // that time.
    const TString caption(lngMgrG.String(m_text, TLanguageManager::ALL_LINES, 0));
    if (caption.IsEmpty()) return;
    // One line in the cell's width, in an ellipsis when the caption is wider.
    const int top = m_rect.bottom - kCaptionAbove;
    TIconText::Draw(this, m_selected != 0 ? kCaptionSelected : kCaption,
                    PegRect(m_rect.left, top, m_rect.right, top + TextHeight(Default_Theme_Fr08R) - 1), caption);
}

void TMenuIcon::Describe(PegModelItem& item) const {
    item.kind = "menu-icon";
    item.selected = m_selected != 0;
    // This is the whole caption, even where Draw shortens it.
    item.texts.push_back(lngMgrG.String(m_text, TLanguageManager::ALL_LINES, 0));
}
