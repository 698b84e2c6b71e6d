/*
 * Joins the items' texts in order, with no separator between them.
 */
#include "TSpinner.h"

TString TSpinner::JoinedText() const {
    TString s;
    for (unsigned long i = 0; i < m_items.Count(); ++i) s << m_items[i]->String();
    return s;
}
