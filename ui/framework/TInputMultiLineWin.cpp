/*
 * Extends the one-line edit window to two or three labelled spin lines at fixed heights, all
 * attached to the inherited channel. The labels are the strings of the heading, one for each line.
 * ValidateData stores a result per line and Draw turns the failed ones into warning marks, so no
 * mark appears before the first validation.
 */
#include "TInputMultiLineWin.h"

#include "Default_Theme.h"
#include "PegFramework.h"
#include "TIconText.h"

namespace {

constexpr u32 kInstructionText = 793;
constexpr TextStyleT kLabelStyle = static_cast<TextStyleT>(3);
constexpr int kLineHeight = 25;
// The labels end a gap before the spin lines at x 92 (and their box).
constexpr int kLabelLeft = 4;
constexpr int kLabelRight = 87;

}  // namespace

const int TInputMultiLineWin::kLineTop[kLineCount] = {55, 105, 155};

TInputMultiLineWin::TInputMultiLineWin(unsigned short spacing, char threeLines)
    : TInputEntryWin(spacing, 92, 55, 80, 215), m_line2(nullptr), m_line3(nullptr), m_valid{1, 1, 1} {
    SpinLine()->Centering(0);
    SpinLine()->FontID(35);
    m_line2 = AddLine(PegRect(92, kLineTop[1], 215, kLineTop[1] + kLineHeight));
    if (threeLines) m_line3 = AddLine(PegRect(92, kLineTop[2], 215, kLineTop[2] + kLineHeight));
}

TInputMultiLineWin::~TInputMultiLineWin() {
    // These lines are deleted here because the base destructor, which runs next, deletes the
    // channel their spinners point to.
    delete Remove(m_line2);
    m_line2 = nullptr;
    if (m_line3 != nullptr) delete Remove(m_line3);
    m_line3 = nullptr;
}

void TInputMultiLineWin::Spinner2(TSpinner* spinner, unsigned short n) { Attach(m_line2, spinner, n); }

void TInputMultiLineWin::Spinner3(TSpinner* spinner, unsigned short n) {
    if (m_line3 != nullptr) Attach(m_line3, spinner, n);
}

bool TInputMultiLineWin::ValidateData() {
    // The results are stored first and combined last, so a failure does not stop the later checks:
    // if lines one and three fail, m_valid is 0, 1, 0 and both get a mark. An absent second or
    // third spinner counts as valid.
    m_valid[0] = TInputEntryWin::ValidateData() ? 1 : 0;
    m_valid[1] = Spinner2() == nullptr || Spinner2()->Validate() ? 1 : 0;
    m_valid[2] = Spinner3() == nullptr || Spinner3()->Validate() ? 1 : 0;
    Invalidate();
    return m_valid[0] && m_valid[1] && m_valid[2];
}

void TInputMultiLineWin::Draw(const PegRect& invalid) {
    // Skips TInputEntryWin::Draw, which would also draw the heading across the top and its own
    // instruction text.
    TBaseWin::Draw(invalid);
    const int lines = m_line3 != nullptr ? 3 : 2;
    for (int i = 0; i < lines; ++i) {
        TIconText::Draw(this, kLabelStyle, PegRect(kLabelLeft, kLineTop[i], kLabelRight, kLineTop[i] + kLineHeight),
                        Heading().SafeString(static_cast<unsigned long>(i)));
    }
    DrawInstruction(kInstructionText);
    const PegBitmap* mark = PegFramework::Resources().GetBitmap(Default_Theme_WarningIcon_Bitmap);
    for (int i = 0; i < lines && mark != nullptr; ++i) {
        if (!m_valid[i]) Bitmap(PegPoint{kMarkX, kLineTop[i] + 2}, mark);
    }
}
