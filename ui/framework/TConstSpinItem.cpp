/*
 * The current text is handed out as the one width candidate.
 */
#include "TConstSpinItem.h"

TConstSpinItem::TConstSpinItem(const TString& text, unsigned short grouping) : TSpinItem(grouping), m_text(text) {}

void TConstSpinItem::WidestStrings(TStringList& out) {
    out.Clear();
    out.Add(new TString(m_text));
}
