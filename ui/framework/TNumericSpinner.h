#pragma once
#include "ELngMess.h"
#include "TFixedPointEdit.h"
#include "TNumberSpinItem.h"
#include "TSpinner.h"
#include "Types.h"

// 0 no unit field, 1 a fixed unit label. 2 (a unit chosen from a list) is
// not offered: no screen uses it, and constructing it is an internal error.
enum SpinnerUnitsT : u32 { SPINNER_UNITS_NONE = 0, SPINNER_UNITS_LABEL = 1, SPINNER_UNITS_LIST = 2 };

// A number edited digit by digit: in fixed-point mode a sign field, digit
// fields, a fixed point, decimals and the unit label over a
// TFixedPointEdit; in integer mode one number field with an optional unit.
class TNumericSpinner : public TSpinner {
public:
    static const wchar_t m_numericChars[];
    static const wchar_t m_signChars[];

    // Fixed-point mode; takes the value. The per-unit tables must be null.
    TNumericSpinner(TFixedPointEdit* value, SpinnerUnitsT kind, const ELngMess* units, const float* minimums,
                    const float* maximums, const unsigned char* places);
    // Integer mode. The per-unit tables must be null.
    TNumericSpinner(unsigned short minimum, unsigned short maximum, unsigned short value, unsigned short minDigits,
                    unsigned short maxDigits, SpinnerUnitsT kind, const ELngMess* units,
                    const unsigned short* minimums, const unsigned short* maximums);
    ~TNumericSpinner() override;

    TString Error() override;
    TString Range() override;
    void BuildSpinList(char force) override;
    char Validate() override;
    float CurrentNumericValue() const override;

    ELngMess CurrentUnitsStringID() const { return m_unitId; }
    bool IsFixedPoint() const { return m_fixedPoint != 0; }
    const TFixedPointEdit* FixedPoint() const { return m_value; }
    void SetValue(unsigned short v);
    void SetNewRange(float minimum, float maximum);
    void SetNewRange(unsigned short minimum, unsigned short maximum);

    // The leading decimal number of a text, read with the C locale's rules
    // (the point is "."); reading stops at the first character that cannot
    // continue it. 0 when there is none.
    static float ParseDecimal(const TString& text);

private:
    u8 m_fixedPoint;
    SpinnerUnitsT m_kind;
    TFixedPointEdit* m_value;
    TNumberSpinItem* m_number;
    ELngMess m_unitId;
    const ELngMess* m_unitList;
};
