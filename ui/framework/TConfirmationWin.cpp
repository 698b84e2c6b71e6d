#include "TConfirmationWin.h"

#include "Default_Theme.h"
#include "PegModelDump.h"
#include "TIconText.h"
#include "TPromptBar.h"

namespace {
constexpr u32 kTextCancel = 14;
constexpr u32 kTextOk = 13;
constexpr TextStyleT kPlainStyle = static_cast<TextStyleT>(10);
constexpr TextStyleT kStrongStyle = static_cast<TextStyleT>(11);
constexpr TextStyleT kHeadingStyle = static_cast<TextStyleT>(12);
constexpr int kLinePitch = 26;
}  // namespace

TConfirmationWin::TConfirmationWin() : TBaseWin(CURSOR_REPEAT_NONE) {
    ClientColor(Default_Theme_HEADING_Color);
    PromptBar()->PromptLeft(static_cast<ELngMess>(kTextCancel));
    PromptBar()->PromptRight(static_cast<ELngMess>(kTextOk));
    PromptBar()->VisibleLeft(1);
    PromptBar()->VisibleRight(1);
}

TConfirmationWin::TConfirmationWin(const TString& heading, const TString& message) : TConfirmationWin() {
    Heading(heading);
    ConfirmationMsg(message);
}

TConfirmationWin::~TConfirmationWin() { m_message.Clear(); }

void TConfirmationWin::Heading(const TString& heading) { m_heading = heading; }

void TConfirmationWin::ConfirmationMsg(const TString& message) {
    TStringList lines;
    message.Split(lines, L'\n');
    ConfirmationMsg(lines);
}

void TConfirmationWin::ConfirmationMsg(const TStringList& lines) {
    m_message.Clear();
    for (unsigned long i = 0; i < lines.Count(); ++i) m_message.Add(new TTaggedString(*lines[i], 0));
    PadTop();
}

void TConfirmationWin::ConfirmationMsg(const TTemplateList<TTaggedString>& lines) {
    m_message.Clear();
    for (unsigned long i = 0; i < lines.Count(); ++i) m_message.Add(new TTaggedString(*lines[i]));
    PadTop();
}

void TConfirmationWin::PadTop() {
    const unsigned long n = m_message.Count();
    if (n > 5) return;
    const int blanks = n < 4 ? 2 : 1;
    for (int i = 0; i < blanks; ++i) m_message.Add(new TTaggedString(TString(L" "), 0), 0);
}

void TConfirmationWin::Draw(const PegRect& invalid) {
    TBaseWin::Draw(invalid);
    const PegRect inner = InnerClientRect();
    const PegRect box(inner.left + 10, inner.top + 10, inner.right - 10, inner.bottom - 10);
    Rectangle(box, PegBrush(Default_Theme_LIGHT_GREY_Color, Default_Theme_WHITE_Color, PegBrush::BF_FILL, 1));
    TIconText::Draw(this, kHeadingStyle, PegRect(box.left + 5, box.top + 15, box.right - 5, box.top + 40), m_heading);
    int top = box.top + 40;
    for (unsigned long i = 0; i < m_message.Count() && i < static_cast<unsigned long>(kMaxLines); ++i) {
        const TTaggedString* line = m_message[i];
        const TextStyleT style = line->Tag() == 1 ? kStrongStyle : kPlainStyle;
        TIconText::Draw(this, style, PegRect(box.left + 5, top, box.right - 5, top + 25), *line);
        top += kLinePitch;
    }
}

void TConfirmationWin::Describe(PegModelItem& item) const {
    item.kind = "confirmation-window";
    item.texts.push_back(m_heading);
    for (unsigned long i = 0; i < m_message.Count(); ++i) item.texts.push_back(*m_message[i]);
}
