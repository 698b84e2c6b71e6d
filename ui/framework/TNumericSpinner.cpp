/*
 * Edits a number as a row of spin fields, in one of two modes fixed by the constructor. In
 * fixed-point mode the owned TFixedPointEdit supplies the start value, limits, decimals and unit;
 * BuildSpinList turns them into fields, and CurrentNumericValue reads the typed number back by
 * parsing the fields' joined text, leaving the stored value as it was. In integer mode a single
 * number item holds both value and limits. m_value is null in integer mode and m_number is null in
 * fixed-point mode, so methods test m_fixedPoint before touching either.
 */
#include "TNumericSpinner.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "QAssert.h"
#include "TCharSpinItem.h"
#include "TConstSpinItem.h"
#include "TStringList.h"
#include "TTextSpinItem.h"

namespace {

const char* const kModule = "'TNumericSpinner'";

constexpr u32 TEXT_TOO_SMALL = 30;
constexpr u32 TEXT_TOO_LARGE = 31;
constexpr u32 TEXT_RANGE = 71;

TString Filled(u32 id, const TString& a) {
    TString t = TTextSpinItem::Text(static_cast<ELngMess>(id));
    t.Replace(a);
    return t;
}

// The unit goes on the upper end alone: 1, 20 and the unit "m" give the arguments "1" and "20 m".
// An empty unit adds no space either.
TString RangeText(const TString& lo, const TString& hi, const TString& unit) {
    TStringList args;
    args.Add(new TString(lo));
    TString upper(hi);
    if (!unit.IsEmpty()) upper << L" " << unit;
    args.Add(new TString(upper));
    TString t = TTextSpinItem::Text(static_cast<ELngMess>(TEXT_RANGE));
    t.Replace(args);
    return t;
}

}  // namespace

const wchar_t TNumericSpinner::m_numericChars[] = L"0123456789";
const wchar_t TNumericSpinner::m_signChars[] = L"+-";

TNumericSpinner::TNumericSpinner(TFixedPointEdit* value, SpinnerUnitsT kind, const ELngMess* units,
                                 const float* minimums, const float* maximums, const unsigned char* places)
    : m_fixedPoint(1), m_kind(kind), m_value(value), m_number(nullptr), m_unitId(static_cast<ELngMess>(0)),
      m_unitList(units) {
    if (m_value == nullptr || kind == SPINNER_UNITS_LIST || minimums != nullptr || maximums != nullptr ||
        places != nullptr) {
        // After the failure report the spinner still has to work: a zero range replaces a null
        // value, so later uses of m_value need no null test, and the refused unit mode becomes
        // none.
        Q_FAIL(kModule);
        if (m_value == nullptr) m_value = new TFixedPointEdit(0.0f, 0.0f, 0.0f, 0, TString());
        m_kind = SPINNER_UNITS_NONE;
    }
    // This id only answers CurrentUnitsStringID; the label field takes its text from the value's
    // own Units(). With no units table the id stays 0.
    if (m_kind == SPINNER_UNITS_LABEL && units != nullptr) m_unitId = units[0];
    BuildSpinList(1);
}

TNumericSpinner::TNumericSpinner(unsigned short minimum, unsigned short maximum, unsigned short value,
                                 unsigned short minDigits, unsigned short maxDigits, SpinnerUnitsT kind,
                                 const ELngMess* units, const unsigned short* minimums,
                                 const unsigned short* maximums)
    : m_fixedPoint(0), m_kind(kind), m_value(nullptr), m_number(nullptr), m_unitId(static_cast<ELngMess>(0)),
      m_unitList(units) {
    if (kind == SPINNER_UNITS_LIST || minimums != nullptr || maximums != nullptr) {
        Q_FAIL(kModule);
        m_kind = SPINNER_UNITS_NONE;
    }
    // The pointer is kept beside the item list because the limits and the value are read and set
    // through it directly.
    m_number = new TNumberSpinItem(minimum, maximum, value, minDigits, maxDigits, 1);
    AddItem(m_number);
    if (m_kind != SPINNER_UNITS_NONE && units != nullptr) {
        m_unitId = units[0];
        // Group 2: the label stands apart from the number.
        if (m_kind == SPINNER_UNITS_LABEL) AddItem(new TConstSpinItem(TTextSpinItem::Text(m_unitId), 2));
    }
}

TNumericSpinner::~TNumericSpinner() {
    ClearItems();
    // Null in integer mode, where the delete does nothing.
    delete m_value;
}

// Rebuilds the fields from the stored value, so digits typed since the last build are dropped.
// Integer mode and a zero force leave the fields alone.
void TNumericSpinner::BuildSpinList(char force) {
    if (!m_fixedPoint || !force) return;
    ClearItems();
    const u16 places = m_value->Places();
    std::wstring t = TString(m_value->Value(), places);
    // Index 0 must hold a sign, since the padding goes in at index 1 and the digit loop starts
    // there.
    if (t.empty() || t[0] != L'-') t.insert(0, 1, L'+');
    // Digits() counts decimals too; the sign adds one character and a point another. With 4 digits
    // and 2 places, 1.5 becomes "+1.50", is one short of the required 6, and is padded to
    // "+01.50".
    const size_t required = static_cast<size_t>(m_value->Digits()) + (places == 0 ? 1 : 2);
    if (t.size() < required) t.insert(1, required - t.size(), L'0');
    if (!t.empty() && t.back() == L'.') t.pop_back();

    // A range wholly below zero gets a fixed minus, one that starts below zero and reaches zero or
    // more gets an editable sign, and one without negative values gets no sign field.
    if (m_value->Maximum() < 0.0f) {
        AddItem(new TConstSpinItem(TString(L"-"), 1));
    } else if (m_value->Minimum() < 0.0f) {
        AddItem(new TCharSpinItem(m_signChars, TString(t[0]), L'0', 1));
    }
    size_t i = 1;
    for (; i < t.size() && t[i] != L'.'; ++i) AddItem(new TCharSpinItem(m_numericChars, TString(t[i]), L'0', 1));
    if (places != 0) {
        AddItem(new TConstSpinItem(TString(L"."), 1));
        // The first increment steps over the point, which already has its own constant field.
        for (++i; i < t.size(); ++i) AddItem(new TCharSpinItem(m_numericChars, TString(t[i]), L'0', 1));
    }
    if (m_kind == SPINNER_UNITS_LABEL) AddItem(new TConstSpinItem(m_value->Units(), 1));
}

// For "-03.25" the mantissa becomes 325 with 2 decimals, which gives 3.25 and then -3.25. Since
// reading stops at the first character that does not fit, a unit after the number does no harm.
float TNumericSpinner::ParseDecimal(const TString& text) {
    const std::wstring& s = text;
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
    // The digits as one whole number and a count of decimals, divided once:
    // no locale takes part and the nearest float comes out.
    double mantissa = 0.0;
    int decimals = 0;
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) mantissa = mantissa * 10.0 + (s[i] - L'0');
    if (i < s.size() && s[i] == L'.') {
        for (++i; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i, ++decimals) {
            mantissa = mantissa * 10.0 + (s[i] - L'0');
        }
    }
    const double whole = mantissa / std::pow(10.0, decimals);
    return static_cast<float>(negative ? -whole : whole);
}

float TNumericSpinner::CurrentNumericValue() const {
    // A float holds each 16-bit integer exactly, so the comparisons in Validate lose nothing by
    // the conversion.
    if (!m_fixedPoint) return m_number != nullptr ? static_cast<float>(m_number->Value()) : 0.0f;
    return ParseDecimal(JoinedText());
}

// Both limits belong to the valid range, in either mode.
char TNumericSpinner::Validate() {
    const float v = CurrentNumericValue();
    if (!m_fixedPoint) return v >= m_number->Min() && v <= m_number->Max() ? 1 : 0;
    return (v < m_value->Minimum() || v > m_value->Maximum()) ? 0 : 1;
}

// Integer mode has no message, even when Validate fails. In fixed-point mode the limit that was
// passed is shown with the value's own number of decimals, and a number in range gives an empty
// text.
TString TNumericSpinner::Error() {
    if (!m_fixedPoint) return TString();
    const float v = CurrentNumericValue();
    if (v < m_value->Minimum()) return Filled(TEXT_TOO_SMALL, TString(m_value->Minimum(), m_value->Places()));
    if (v > m_value->Maximum()) return Filled(TEXT_TOO_LARGE, TString(m_value->Maximum(), m_value->Places()));
    return TString();
}

TString TNumericSpinner::Range() {
    if (!m_fixedPoint) {
        const TString unit = m_unitId != 0 ? TTextSpinItem::Text(m_unitId) : TString();
        return RangeText(TString(m_number->Min(), 0UL), TString(m_number->Max(), 0UL), unit);
    }
    // The unit comes from the value here, whether or not m_kind shows a label field.
    return RangeText(TString(m_value->Minimum(), m_value->Places()), TString(m_value->Maximum(), m_value->Places()),
                     m_value->Units());
}

void TNumericSpinner::SetValue(unsigned short v) {
    if (m_fixedPoint) return;
    m_number->Value(v);
}

// Validate, Error and Range work with the new limits at once, but the existing fields stay until
// BuildSpinList runs with a non-zero force.
void TNumericSpinner::SetNewRange(float minimum, float maximum) {
    if (!m_fixedPoint) return;
    m_value->SetRange(minimum, maximum);
    m_value->DigitAdjust();
}

void TNumericSpinner::SetNewRange(unsigned short minimum, unsigned short maximum) {
    if (m_fixedPoint) return;
    m_number->Max(maximum);
    m_number->Min(minimum);
}
