#pragma once
#include "ELngMess.h"
#include "TString.h"
#include "Types.h"

// A decimal value with its allowed range, its decimal places (0-7) and its
// unit text, and the digit count of the widest allowed value.
class TFixedPointEdit {
public:
    static constexpr u16 kMaxPlaces = 7;

    // The minimum is rounded up and the maximum down to the places grid.
    TFixedPointEdit(float value, float minimum, float maximum, unsigned char places, TString units);
    virtual ~TFixedPointEdit();

    float Minimum() const { return m_min; }
    float Maximum() const { return m_max; }
    float Value() const { return m_value; }
    u16 Places() const { return m_places; }
    u16 Digits() const { return m_digits; }
    TString Units() const { return m_units; }

    // Taken as given (no rounding), then Coerce.
    void SetRange(float minimum, float maximum);
    void Value(float v);
    void Places(unsigned short places) { m_places = places; }
    void Digits(unsigned short digits) { m_digits = digits; }
    void Units(TString units) { m_units = units; }
    void Units(ELngMess id);

    // Not a number becomes the minimum; then clamped. True when clamped.
    char Coerce();
    // Digits of the larger of |minimum| and |maximum| at the places.
    u16 DigitAdjust();
    // Decimal digits of |v| x 10^places rounded (0 for 0).
    static u16 DigitCount(float v, unsigned long places);
    // v on the places grid: up for a minimum, down (roundDown set) for a
    // maximum.
    static float RoundingOff(float v, unsigned char places, char roundDown);

private:
    float m_min;
    float m_max;
    float m_value;
    u16 m_places;
    TString m_units;
    u16 m_digits;
};
