/*
 * Shows a heading and a message in a box and offers cancel and OK on the soft keys. Each form of
 * the message ends up as a list of tagged lines, which PadTop then moves down if they are few;
 * Draw picks a line's style by its tag. With no arrows in the mask, the arrow keys do nothing in
 * the window itself.
 */
#include "TConfirmationWin.h"

#include "PegModelDump.h"

#include "Default_Theme.h"
#include "TIconText.h"
#include "TPromptBar.h"
#include "TextIds.h"

namespace {
constexpr TextStyleT kHeadingStyle = static_cast<TextStyleT>(12);
constexpr TextStyleT kLineStyle = static_cast<TextStyleT>(10);
constexpr TextStyleT kEmphasisStyle = static_cast<TextStyleT>(11);
constexpr int kBoxInset = 10;
constexpr int kLinePitch = 26;

}  // namespace

TConfirmationWin::TConfirmationWin() : TBaseWin(CURSOR_REPEAT_NONE) {
    SetColor(Default_Theme_HEADING_Color);
    PromptBar()->PromptLeft(static_cast<ELngMess>(kTextCancel));
    PromptBar()->PromptRight(static_cast<ELngMess>(kTextOk));
    PromptBar()->VisibleLeft(1);
    PromptBar()->VisibleRight(1);
}

TConfirmationWin::TConfirmationWin(const TString& heading, const TString& message) : TConfirmationWin() {
    Heading(heading);
    ConfirmationMsg(message);
}

TConfirmationWin::~TConfirmationWin() { m_lines.Clear(); }

// This heading is a single text of its own, apart from the heading lines of the base window;
// Describe reports both.
void TConfirmationWin::Heading(const TString& heading) {
    m_heading = heading;
    Invalidate();
}

void TConfirmationWin::ConfirmationMsg(const TString& message) {
    TStringList lines;
    message.Split(lines, L'\n');
    ConfirmationMsg(lines);
}

void TConfirmationWin::ConfirmationMsg(const TStringList& lines) {
    m_lines.Clear();
    for (unsigned long i = 0; i < lines.Count(); ++i) m_lines.Add(new TTaggedString(*lines[i], 0));
    PadTop();
}

void TConfirmationWin::ConfirmationMsg(const TTemplateList<TTaggedString>& lines) {
    m_lines.Clear();
    // The lines are copied with their tags, so emphasis is kept, while the plain list above gives
    // each line tag 0.
    for (unsigned long i = 0; i < lines.Count(); ++i) m_lines.Add(new TTaggedString(*lines[i]));
    PadTop();
}

void TConfirmationWin::PadTop() {
    const unsigned long n = m_lines.Count();
    // Blank lines go in at index 0 to move a short message down: up to 3 lines get two, 4 or 5 get
    // one, 6 or more none. So 3 lines become 5, and 5 become 6.
    const int blanks = n < 4 ? 2 : n <= 5 ? 1 : 0;
    for (int i = 0; i < blanks; ++i) m_lines.Add(new TTaggedString(TString(L" "), 0), 0);
    Invalidate();
}

void TConfirmationWin::Draw(const PegRect& invalid) {
    TBaseWin::Draw(invalid);
    const PegRect inner = InnerClientRect();
    const PegRect box(inner.left + kBoxInset, inner.top + kBoxInset, inner.right - kBoxInset,
                      inner.bottom - kBoxInset);
    Rectangle(box, PegBrush(Default_Theme_LIGHT_GREY_Color, Default_Theme_WHITE_Color, PegBrush::BF_FILL, 1));
    // The row spans 26 pixels, from 15 to 40 inclusive, the same as kLinePitch, so rows touch
    // without overlapping.
    PegRect r(box.left + 5, box.top + 15, box.right - 5, box.top + 40);
    TIconText::Draw(this, kHeadingStyle, r, m_heading);
    for (unsigned long i = 0; i < m_lines.Count() && i < kMaxLines; ++i) {
        r.top += kLinePitch;
        r.bottom += kLinePitch;
        const TTaggedString& line = *m_lines[i];
        TIconText::Draw(this, line.Tag() == kEmphasised ? kEmphasisStyle : kLineStyle, r, line);
    }
}

void TConfirmationWin::Describe(PegModelItem& item) const {
    TBaseWin::Describe(item);
    item.kind = "confirmation-window";
    if (!m_heading.IsEmpty()) item.texts.push_back(m_heading);
    for (unsigned long i = 0; i < m_lines.Count(); ++i) item.texts.push_back(*m_lines[i]);
}
