/*
 * Builds its fields once, in one of two forms: a row of character fields, or one list choice with
 * an optional label. m_freeText tells the reading methods which form holds, because m_choice is
 * null for free text.
 */
#include "TTextSpinner.h"

#include "TCharSpinItem.h"
#include "TConstSpinItem.h"
#include "TNumericSpinner.h"

const wchar_t TTextSpinner::m_alphaNumChars[] = L" ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

TTextSpinner::TTextSpinner(const TString& text, unsigned short width) : m_freeText(1), m_text(text), m_choice(nullptr) {
    if (m_text.Length() > width) m_text = m_text.Substring(0, width);
    while (m_text.Length() < width) m_text << L' ';
    for (unsigned long i = 0; i < m_text.Length(); ++i) {
        AddItem(new TCharSpinItem(m_alphaNumChars, TString(m_text[i]), L'W', 1));
    }
}

TTextSpinner::TTextSpinner(const ELngMess* list, unsigned short index, ELngMess label)
    : m_freeText(0), m_choice(nullptr) {
    // The index is wrapped here before the item gets it: 5 in a list of three starts at 2, and a
    // null or empty list starts at 0.
    u16 length = 0;
    if (list != nullptr) {
        while (list[length] != 0) ++length;
    }
    m_choice = new TTextSpinItem(list, length == 0 ? 0 : static_cast<u16>(index % length), 1);
    AddItem(m_choice);
    if (label != 0) AddItem(new TConstSpinItem(TTextSpinItem::Text(label), 2));
}

TString TTextSpinner::String() const {
    if (!m_freeText) return m_choice->String();
    TString s = JoinedText();
    s.Trim(' ');
    return s;
}

ELngMess TTextSpinner::CurrentStringID() const {
    return m_choice != nullptr ? m_choice->StringID() : static_cast<ELngMess>(0);
}

float TTextSpinner::CurrentNumericValue() const {
    if (m_freeText) return 0.0f;
    return TNumericSpinner::ParseDecimal(m_choice->String());
}

// Format changes just when a linked choice exists and true is returned; without one, the caller's
// format stands and force alone decides.
bool TTextSpinner::FollowFormat(const TTextSpinner* linked, ELngMess& format, char force) {
    if (linked == nullptr) return force != 0;
    const ELngMess id = linked->CurrentStringID();
    if (!force && id == format) return false;
    format = id;
    return true;
}
