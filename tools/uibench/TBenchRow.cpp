/*
 * Paints the whole row on each draw: the background first, then label and value over it, then the
 * children.
 */
#include "TBenchRow.h"

#include "TIconText.h"
#include "UiTools.h"

TBenchRow::TBenchRow(int index)
    : PegButton(PegRect(0, 0, 239, 24)), m_label(L"Channel "), m_value(static_cast<float>(index) * 12.25f, 2) {
    // Labels count from one but values from zero, so index 3 shows Channel 4 with 36.75.
    m_label << TString(static_cast<long>(index + 1), 1);
    SetColor(100);
}

void TBenchRow::Draw(const PegRect& invalid) {
    const PegRect r = Rect();
    if (IsSelected()) {
        RoundedRect(this, r, PegBrush(108, 108, PegBrush::BF_FILL, 1), 5, 0);
    } else {
        Rectangle(r, PegBrush(100, 100, PegBrush::BF_FILL, 0));
    }
    // The text styles switch with the selection, as the fill behind them does.
    const unsigned left = IsSelected() ? 40 : 4, right = IsSelected() ? 36 : 34;
    TIconText::Draw(this, static_cast<TextStyleT>(left), PegRect(r.left + 4, r.top, r.left + 140, r.bottom), m_label);
    TIconText::Draw(this, static_cast<TextStyleT>(right), PegRect(r.left + 140, r.top, r.right - 20, r.bottom), m_value);
    PegButton::DrawChildren(invalid);
}
