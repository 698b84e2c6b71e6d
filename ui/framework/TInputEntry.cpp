/*
 * Draws a spinner's items as a row of fields, marks the active one and scrolls when fewer fields
 * are shown than there are items. Draw first brings the item count and the first shown field up to
 * date, then calls Layout if the field edges are stale, and last draws the scroll marks and the
 * fields. The spinner's Sized flag links these steps: whatever changes the widths or the shown
 * range clears it, and Layout sets it once the edges in m_x are valid.
 */
#include "TInputEntry.h"

#include <algorithm>

#include "Default_Theme.h"
#include "PegFramework.h"
#include "PegModelDump.h"
#include "QAssert.h"
#include "TIconText.h"
#include "UiTools.h"

namespace {

const char* const kModule = "'TInputEntry'";

const PegBitmap* Find(u32 id) { return PegFramework::Resources().GetBitmap(id); }

}  // namespace

TInputEntry::TInputEntry(const PegRect& r, char centering, char boxed)
    // 10 px round the line on every side: the arrow marks above and below
    // and the scroll marks left and right lie outside it, and a thing draws
    // only inside its own rectangle.
    : PegThing(PegRect(r.left - kMarkRoom, r.top - kMarkRoom, r.right + kMarkRoom, r.bottom + kMarkRoom), 0, FF_NONE),
      m_spinner(nullptr),
      m_shown(0),
      m_first(0),
      m_itemCount(0),
      m_spacing(kDefaultSpacing),
      m_fontId(kDefaultFont),
      m_line(r),
      m_centering(centering != 0 ? 1 : 0),
      m_boxed(boxed != 0 ? 1 : 0) {}

TInputEntry::~TInputEntry() { delete m_spinner; }

// Takes ownership: the previous spinner is deleted, unless the same one is passed again. An n of 0
// or above the item count shows every item.
void TInputEntry::Spinner(TSpinner* spinner, unsigned short n) {
    if (spinner != m_spinner) delete m_spinner;
    m_spinner = spinner;
    m_first = 0;
    m_x.clear();
    if (m_spinner == nullptr) {
        m_itemCount = 0;
        m_shown = 0;
        return;
    }
    m_spinner->Sized(0);
    m_itemCount = m_spinner->SpinList().Count();
    // More shown fields than items would lay out fields that do not exist.
    m_shown = (n == 0 || n > m_itemCount) ? static_cast<u16>(m_itemCount) : n;
    Invalidate();
}

void TInputEntry::FontID(unsigned int id) {
    // Other fonts are refused and the current one stays; DrawField has styles for just these two
    // choices.
    if (id != 35 && id != 36) {
        Q_FAIL(kModule);
        return;
    }
    m_fontId = id;
    if (m_spinner != nullptr) m_spinner->Sized(0);
    Invalidate();
}

// Moves the shown range as little as possible to include the first active item. With 3 fields
// shown from item 0 and item 4 active, the range starts at 4 - 3 + 1 = 2. Without an active item
// it stays where it is. The caller makes sure that a spinner is set.
void TInputEntry::Scroll() {
    const TTemplateList<TSpinItem>& items = m_spinner->SpinList();
    for (unsigned long i = 0; i < items.Count(); ++i) {
        if (!items[i]->IsActive()) continue;
        u16 first = m_first;
        if (i < first) first = static_cast<u16>(i);
        else if (i >= static_cast<unsigned long>(first) + m_shown) first = static_cast<u16>(i - m_shown + 1);
        if (first != m_first) {
            m_first = first;
            m_spinner->Sized(0);
        }
        return;
    }
}

void TInputEntry::Layout() {
    TTemplateList<TSpinItem>& items = m_spinner->SpinList();
    // One edge more than fields: field i lies between m_x[i] and m_x[i + 1].
    m_x.assign(static_cast<size_t>(m_shown) + 1, m_line.left);
    const u16 group = m_shown != 0 ? items[m_first]->Grouping() : 1;
    TStringList widest;
    for (u16 i = 0; i < m_shown; ++i) {
        TSpinItem* item = items[m_first + i];
        // Measuring the widest strings instead of the current one keeps the fields from shifting
        // while a value spins. From a left edge of 10 with a spacing of 4, widths of 20 and 30
        // give the edges 10, 34 and 68.
        item->WidestStrings(widest);
        int w = 0;
        for (unsigned long s = 0; s < widest.Count(); ++s) w = std::max(w, TextWidth(*widest[s], m_fontId));
        w += m_spacing;
        if (item->Grouping() > group) w += kGroupGap;
        m_x[i + 1] = m_x[i] + w;
    }
    if (m_centering) {
        // A line wider than the client starts at the left and scrolls.
        const int d = std::max(0, CenterIt(m_client.left + 10, m_client.right - 20, m_x[m_shown]));
        for (int& x : m_x) x += d;
    }
    m_spinner->Sized(1);
}

void TInputEntry::Draw(const PegRect& invalid) {
    (void)invalid;
    if (m_spinner == nullptr) return;
    TTemplateList<TSpinItem>& items = m_spinner->SpinList();
    // The spinner's list can change length after it was set; the row then starts over at the first
    // item with every item shown.
    if (items.Count() != m_itemCount) {
        m_itemCount = items.Count();
        m_shown = static_cast<u16>(m_itemCount);
        m_first = 0;
        m_spinner->Sized(0);
    }
    // Has to run before Layout, because the edges are computed for the items from m_first on.
    Scroll();
    if (m_first + m_shown > m_itemCount) {
        m_first = static_cast<u16>(m_itemCount - m_shown);
        m_spinner->Sized(0);
    }
    // The size check also covers a new spinner, for which m_x was emptied.
    if (!m_spinner->Sized() || m_x.size() != static_cast<size_t>(m_shown) + 1) Layout();

    const u32 background = Parent() != nullptr ? Parent()->Color() : Color();
    Rectangle(m_client, PegBrush(background, background, PegBrush::BF_FILL, 1));

    const int midY = (m_client.top + m_client.bottom) / 2;
    if (m_first > 0) {
        const PegBitmap* b = Find(Default_Theme_Indicator_Left_Bitmap);
        // Both scroll marks lie in the 10 pixels just outside the row's outer edges, within the
        // margin the constructor added.
        if (b != nullptr) Bitmap(PegPoint{m_x[0] - 10, midY - b->height / 2}, b);
    }
    if (static_cast<u32>(m_first) + m_shown < m_itemCount) {
        const PegBitmap* b = Find(Default_Theme_Indicator_Right_Bitmap);
        if (b != nullptr) Bitmap(PegPoint{m_x[m_shown] + 10 - b->width, midY - b->height / 2}, b);
    }
    for (u16 i = 0; i < m_shown; ++i) DrawField(items[m_first + i], i);
}

void TInputEntry::DrawField(TSpinItem* item, int i) {
    const u32 background = Parent() != nullptr ? Parent()->Color() : Color();
    const PegBrush brush = m_boxed ? PegBrush(Default_Theme_SELECTION_Color, background, PegBrush::BF_FILL, 1)
                                   : PegBrush(Default_Theme_SELECTION_Color, Default_Theme_SELECTION_Color,
                                              PegBrush::BF_FILL, 0);
    const PegRect r(m_x[i], m_line.top, m_x[i + 1], m_line.bottom);
    // A boxed field has its frame in either state; an unboxed one gets a rounded rectangle only
    // while active.
    if (m_boxed) RoundedRect(this, r, brush, 5, 0);
    TString text = item->String();
    if (item->IsActive()) {
        RoundedRect(this, r, brush, 5, 0);
        const int mid = (r.left + r.right) / 2;
        if (const PegBitmap* up = Find(Default_Theme_Indicator_Up_Bitmap)) {
            Bitmap(PegPoint{mid - up->width / 2, r.top - 10}, up);
        }
        if (const PegBitmap* down = Find(Default_Theme_Indicator_Down_Bitmap)) {
            Bitmap(PegPoint{mid - down->width / 2, CenterIt(r.bottom + 5, r.bottom + 10, down->height)}, down);
        }
    } else if (item->CanSpin() && text == L" ") {
        // Makes a blank position that can be spun visible; the active field needs no underscore,
        // as its highlight shows where it is.
        text = TString(L"_");
    }
    const bool big = m_fontId == 36;
    // Active fields take colour 100 (styles 2 and 13), the others 99 (styles 0 and 10). These
    // styles are all centred, which puts the text in the middle of its field.
    const u32 style = item->IsActive() ? (big ? 2 : 13) : (big ? 0 : 10);
    TIconText::Draw(this, static_cast<TextStyleT>(style), r, text);
}

// Lists the items outside the shown range too, with the active ones in square brackets.
void TInputEntry::Describe(PegModelItem& item) const {
    item.kind = "spin-line";
    if (m_spinner == nullptr) return;
    const TTemplateList<TSpinItem>& items = m_spinner->SpinList();
    for (unsigned long i = 0; i < items.Count(); ++i) {
        TString t = const_cast<TSpinItem*>(items[i])->String();
        item.texts.push_back(items[i]->IsActive() ? L"[" + static_cast<const std::wstring&>(t) + L"]"
                                                  : static_cast<std::wstring>(t));
    }
}
