/*
 * Keeps a float inside a range whose limits the constructor moves inward onto the decimal grid.
 * Changing the value or the range ends in Coerce, so the value is clamped at once. The digit count
 * is separate state: after the constructor, only DigitAdjust derives it anew from the limits and
 * places.
 */
#include "TFixedPointEdit.h"

#include <algorithm>
#include <cmath>

#include "TLanguageManager.h"
#include "UiTools.h"

namespace {

float Step(unsigned places) { return static_cast<float>(std::pow(10.0, -static_cast<double>(places))); }

}  // namespace

TFixedPointEdit::TFixedPointEdit(float value, float minimum, float maximum, unsigned char places, TString units)
    : m_min(RoundingOff(minimum, places, 0)),
      m_max(RoundingOff(maximum, places, 1)),
      m_value(value),
      m_places(std::min<u16>(places, kMaxPlaces)),
      m_units(units),
      m_digits(0) {
    Coerce();
    DigitAdjust();
}

TFixedPointEdit::~TFixedPointEdit() {}

void TFixedPointEdit::SetRange(float minimum, float maximum) {
    m_min = minimum;
    m_max = maximum;
    Coerce();
}

void TFixedPointEdit::Value(float v) {
    m_value = v;
    Coerce();
}

void TFixedPointEdit::Units(ELngMess id) { m_units = TString(lngMgrG.String(id, TLanguageManager::ALL_LINES, 0)); }

char TFixedPointEdit::Coerce() {
    // Both comparisons below are false for not a number, so it must be replaced first.
    if (std::isnan(m_value)) m_value = m_min;
    if (m_value > m_max) {
        m_value = m_max;
        return 1;
    }
    if (m_value < m_min) {
        m_value = m_min;
        return 1;
    }
    return 0;
}

u16 TFixedPointEdit::DigitAdjust() {
    m_digits = DigitCount(std::max(std::fabs(m_max), std::fabs(m_min)), m_places);
    return m_digits;
}

u16 TFixedPointEdit::DigitCount(float v, unsigned long places) {
    const unsigned p = static_cast<unsigned>(std::min<unsigned long>(places, kMaxPlaces));
    // 64 bits: at 7 places |v| x 10^7 passes 2^32 from |v| = 430 on.
    const double scaled = std::floor(std::fabs(static_cast<double>(v)) * std::pow(10.0, p) + 0.5);
    // Written as a negation so that not a number also ends here; 1.8e19 stays below 2^64, which
    // has 20 digits.
    if (!(scaled < 1.8e19)) return 20;
    u64 n = static_cast<u64>(scaled);
    u16 count = 0;
    for (; n != 0; n /= 10) ++count;
    return count;
}

float TFixedPointEdit::RoundingOff(float v, unsigned char places, char roundDown) {
    const unsigned char p = static_cast<unsigned char>(std::min<unsigned>(places, kMaxPlaces));
    float r = RoundFloat(v, p, 1);
    if (roundDown) {
        // If 1.239 comes back as 1.24, a maximum steps down to 1.23; the second rounding puts the
        // difference back on the grid.
        if (r > v) r = RoundFloat(r - Step(p), p, 0);
    } else if (r < v) {
        r = RoundFloat(r + Step(p), p, 0);
    }
    return r;
}
