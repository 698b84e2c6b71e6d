/*
 * Draws the entry window around a spinner and reports whether the typed number is acceptable. The
 * setters store their text or flag and invalidate the window; Draw then puts the screen together
 * from that state and from the spinner, so a live footer shows the typed number as it is at that
 * redraw. ValidateData leaves the judgement to the spinner and keeps its error text for drawing
 * until the next validation.
 */
#include "TNumericWin.h"

#include "QAssert.h"
#include "TIconText.h"
#include "TNumericSpinner.h"
#include "TStringList.h"
#include "TTextSpinItem.h"

namespace {

const char* const kModule = "'TNumericWin'";
constexpr TextStyleT kPlainStyle = static_cast<TextStyleT>(10);
constexpr TextStyleT kErrorStyle = static_cast<TextStyleT>(26);
constexpr int kLinePitch = 26;

TextStyleT HeadingStyle(u8 flag) { return flag ? TEXT_STYLE_HEADING : kPlainStyle; }

}  // namespace

TNumericWin::TNumericWin(char twoHeadings)
    : TInputEntryWin(6, 10, 130, 160, 239),
      m_headingStyle{1, 1},
      m_showRange(0),
      m_error(0),
      m_twoHeadings(twoHeadings != 0 ? 1 : 0),
      m_convert(nullptr) {
    // The two-heading form starts with exactly two empty entries, one for each heading row, in
    // place of what the list held before.
    if (m_twoHeadings) {
        Heading().Clear();
        Heading().Add(new TString());
        Heading().Add(new TString());
    }
}

TNumericWin::~TNumericWin() {}

void TNumericWin::ShowRange(char on) {
    m_showRange = on != 0 ? 1 : 0;
    Invalidate();
}

void TNumericWin::SetHeading(HeaderLineT line, const TString& text, char style) {
    if (line >= HEADER_COUNT) {
        Q_FAIL(kModule);
        return;
    }
    while (Heading().Count() <= line) Heading().Add(new TString());
    *Heading()[line] = text;
    m_headingStyle[line] = style != 0 ? 1 : 0;
    Invalidate();
}

// A text with fewer lines leaves the remaining footers untouched: two lines replace footers 0 and
// 1, and footer 2 stays as it was.
void TNumericWin::SetFooter(const TString& text) {
    TStringList lines;
    text.Split(lines, L'\n');
    for (u32 i = 0; i < FOOTER_COUNT && i < lines.Count(); ++i) SetFooter(static_cast<FooterLineT>(i), *lines[i]);
}

void TNumericWin::SetFooter(FooterLineT line, const TString& text) {
    if (line >= FOOTER_COUNT) {
        Q_FAIL(kModule);
        return;
    }
    m_footers[line].text = text;
    m_footers[line].visible = 1;
    Invalidate();
}

void TNumericWin::SetFooter(FooterLineT line, const TString& text, float value, char live, ConvertFuncT convert) {
    if (line >= FOOTER_COUNT) {
        Q_FAIL(kModule);
        return;
    }
    // The plain overload must run first: it overwrites the stored text, to which the placeholder
    // is then appended.
    SetFooter(line, text);
    FooterInfoT& f = m_footers[line];
    f.text << L" = {0} ";
    f.value = value;
    f.hasValue = 1;
    f.live = live != 0 ? 1 : 0;
    // One function serves the whole window; passing null keeps the one already set.
    if (convert != nullptr) m_convert = convert;
}

// Fills the placeholder in a copy, so the stored text can be filled again with the next typed
// number. A live footer with 1.5 stored and 2.25 typed shows 3.75; without a spinner the typed
// part counts as 0. Converted values get four decimals, the others two.
TString TNumericWin::FooterText(FooterLineT line) const {
    const FooterInfoT& f = m_footers[line];
    TString text = f.text;
    if (!f.hasValue) return text;
    const TSpinner* spinner = Spinner();
    const float typed = spinner != nullptr ? spinner->CurrentNumericValue() : 0.0f;
    if (!f.live) text.Replace(TString(f.value, 2UL));
    else if (m_convert != nullptr) text.Replace(TString(m_convert(typed), 4UL));
    else text.Replace(TString(f.value + typed, 2UL));
    const TNumericSpinner* numeric = dynamic_cast<const TNumericSpinner*>(spinner);
    if (numeric != nullptr && numeric->CurrentUnitsStringID() != 0) {
        text << TTextSpinItem::Text(numeric->CurrentUnitsStringID());
    }
    return text;
}

// Rows are 25 high at a pitch of 26. Two footers from 226 end at 277; three start at 201, just
// under the range line, and end at 278.
int TNumericWin::FooterTop() const {
    int visible = 0;
    for (const FooterInfoT& f : m_footers) visible += f.visible;
    return visible < 3 ? 226 : 201;
}

bool TNumericWin::ValidateData() {
    if (Spinner() == nullptr) return Q_FAIL(kModule);
    // The old error goes before the new check. Draw looks at this flag and not at the text, so an
    // earlier message left in m_errorText does not show after a success.
    m_error = 0;
    Invalidate();
    if (Spinner()->Validate()) return true;
    m_error = 1;
    m_errorText = Spinner()->Error();
    return false;
}

void TNumericWin::Draw(const PegRect& invalid) {
    TBaseWin::Draw(invalid);
    if (m_twoHeadings) {
        for (u32 i = 0; i < HEADER_COUNT; ++i) {
            TStringList lines;
            // Each of the two rows shows just the first line of its heading, the second row 30
            // pixels below the first.
            Heading().SafeString(i).Split(lines, L'\n');
            const PegRect r(kHeadingRect.left, kHeadingRect.top + 30 * static_cast<int>(i), kHeadingRect.right,
                            kHeadingRect.bottom + 30 * static_cast<int>(i));
            TIconText::Draw(this, HeadingStyle(m_headingStyle[i]), r, lines.SafeString(0));
        }
    } else {
        TIconText::Draw(this, TEXT_STYLE_HEADING, kHeadingRect, Heading(), 2);
    }
    if (m_error) {
        const PegRect r = m_twoHeadings ? PegRect(0, 100, 239, 120) : PegRect(0, 90, 239, 110);
        TIconText::Draw(this, kErrorStyle, r, m_errorText);
    }
    if (Spinner() != nullptr && m_showRange) TIconText::Draw(this, kPlainStyle, PegRect(0, 176, 239, 201), Spinner()->Range());
    int top = FooterTop();
    for (u32 i = 0; i < FOOTER_COUNT; ++i) {
        // A hidden footer takes no row, so the visible ones close up: footer 2 alone is drawn at
        // 226.
        if (!m_footers[i].visible) continue;
        TIconText::Draw(this, kPlainStyle, PegRect(0, top, 239, top + 25), FooterText(static_cast<FooterLineT>(i)));
        top += kLinePitch;
    }
}
