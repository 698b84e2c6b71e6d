/*
 * Draws a summary from stored parts: headings in a success or failure style, a title, and lines
 * shown as label and value pairs or as plain text. The setters only store their part, and Draw
 * places it. The pairs start below the headings or the title and are squeezed to fit, whereas
 * plain lines have a fixed place.
 */
#include "TSummaryWin.h"

#include <algorithm>

#include "PegModelDump.h"

#include "QAssert.h"
#include "TIconText.h"

namespace {

const char* const kModule = "'TSummaryWin'";
constexpr TextStyleT kSuccessStyle = static_cast<TextStyleT>(15);
constexpr TextStyleT kFailureStyle = static_cast<TextStyleT>(16);
constexpr TextStyleT kTitleStyle = static_cast<TextStyleT>(11);
constexpr TextStyleT kLabelStyle = static_cast<TextStyleT>(3);
constexpr TextStyleT kValueStyle = static_cast<TextStyleT>(33);
constexpr TextStyleT kLineStyle = static_cast<TextStyleT>(10);
constexpr int kRowHeight = 25;
constexpr int kLinePitch = 26;
constexpr unsigned long kMaxHeadings = 2;
constexpr unsigned long kMaxPlainLines = 4;

}  // namespace

TSummaryWin::TSummaryWin() : TBaseWin(CURSOR_REPEAT_NONE), m_paired(0), m_headingStyle(0) {}

TSummaryWin::~TSummaryWin() {
    m_headings.Clear();
    m_lines.Clear();
}

void TSummaryWin::Heading(const TString& text) { Heading(text, 1); }

void TSummaryWin::Heading(const TString& text, char style) {
    TStringList lines;
    text.Split(lines, L'\n');
    Heading(lines, style);
}

void TSummaryWin::Heading(const TStringList& lines, char style) {
    m_headings.Set(lines);
    m_headingStyle = style != 0 ? 1 : 0;
    Invalidate();
}

void TSummaryWin::SummaryTitle(const TString& title) {
    m_title = title;
    Invalidate();
}

void TSummaryWin::Summary(const TStringList& lines, char paired) {
    // Pairs are read as label at i and value at i + 1, so an odd count is reported and leaves the
    // summary empty instead of keeping the former lines.
    if (paired != 0 && lines.Count() % 2 != 0) {
        Q_FAIL(kModule);
        m_lines.Clear();
        m_paired = 0;
        return;
    }
    m_lines.Set(lines);
    m_paired = paired != 0 ? 1 : 0;
    Invalidate();
}

void TSummaryWin::Draw(const PegRect& invalid) {
    TBaseWin::Draw(invalid);
    const PegRect inner = InnerClientRect();
    int next = inner.top;  // where the pairs start
    const unsigned long headings = m_headings.Count();
    if (headings > 0) {
        // A single heading sits lower than the first of two: it covers 26 to 51 below the inner
        // top, while two cover 14 to 39 and 40 to 65.
        const int top = inner.top + (headings == 1 ? 26 : 14);
        PegRect r(inner.left, top, inner.right, top + kRowHeight);
        const TextStyleT style = m_headingStyle ? kSuccessStyle : kFailureStyle;
        for (unsigned long i = 0; i < headings && i < kMaxHeadings; ++i) {
            TIconText::Draw(this, style, r, m_headings.SafeString(i));
            r.top += kLinePitch;
            r.bottom += kLinePitch;
        }
        // One heading gives 26 + 25 + 25 = 76 below the inner top, two give 14 + 25 + 50 = 89.
        next = top + kRowHeight + kRowHeight * static_cast<int>(headings);  // the heading box's bottom + 25 a line
    }
    if (!m_title.IsEmpty()) {
        const PegRect r(inner.left, inner.top + 105, inner.right, inner.top + 105 + kRowHeight);
        TIconText::Draw(this, kTitleStyle, r, m_title);
        // Replaces the start taken from the headings: the pairs now begin 130 below the inner top.
        next = r.bottom;
    }
    if (m_paired) {
        // Pairs closer together when they would reach under the prompt bar,
        // never closer than their text; a pair that still does not fit whole
        // is left out.
        const int pairs = static_cast<int>(m_lines.Count() / 2);
        const int text = std::max(TextHeight(TIconText(this, kLabelStyle).FontID()),
                                  TextHeight(TIconText(this, kValueStyle).FontID()));
        // With a text height of 18 and 100 left, 5 pairs get a pitch of 20, while 8 pairs would
        // get 12 and are held at 19. The test for pairs also avoids a division by zero.
        const int pitch = pairs > 0 ? std::max(text + 1, std::min(kRowHeight, (inner.bottom + 1 - next) / pairs)) : 0;
        PegRect r(inner.left + 5, next, inner.right - 5, next + pitch);
        // Only the text has to fit above the bottom edge, not the full pitch.
        for (unsigned long i = 0; i + 1 < m_lines.Count() && r.top + text - 1 <= inner.bottom; i += 2) {
            TIconText::DrawPair(this, kLabelStyle, kValueStyle, r, m_lines.SafeString(i), m_lines.SafeString(i + 1));
            r.top += pitch;
            r.bottom += pitch;
        }
        return;
    }
    // One or two lines start lower than three or four, which need the extra room.
    const int top = inner.top + (m_lines.Count() < 3 ? 155 : 130);
    PegRect r(inner.left + 5, top, inner.right - 5, top + kRowHeight);
    for (unsigned long i = 0; i < m_lines.Count() && i < kMaxPlainLines; ++i) {
        TIconText::Draw(this, kLineStyle, r, m_lines.SafeString(i));
        r.top += kLinePitch;
        r.bottom += kLinePitch;
    }
}

void TSummaryWin::Describe(PegModelItem& item) const {
    TBaseWin::Describe(item);
    item.kind = "summary-window";
    // Lists all headings and lines, including those beyond the limits that Draw applies.
    for (unsigned long i = 0; i < m_headings.Count(); ++i) item.texts.push_back(m_headings.SafeString(i));
    for (unsigned long i = 0; i < m_lines.Count(); ++i) item.texts.push_back(m_lines.SafeString(i));
}
