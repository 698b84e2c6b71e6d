#pragma once
#include "TDataDef.h"
#include "TString.h"
#include "TUnit.h"
#include "Types.h"

class TPgmSettings;

// Values stored in their parameter's base unit, as the user sees them. Two
// paths on purpose: menus and value lists convert plainly (TUnit::Convert);
// editors round as the entry does (ConvertFromBaseUnit / ConvertToBaseUnit).
class TSensorUnits {
public:
    static constexpr u32 kParamDecimals = 0xFF;  // places: the parameter's own

    static UmT BaseUnit(ParamTypeT param);
    static UmT UserUnit(const TPgmSettings& pgm, ParamTypeT param);
    static u32 Decimals(ParamTypeT param);
    static TString UnitText(UmT unit);
    // The base value in the program's unit, with places decimals
    // (kParamDecimals: the parameter's), a blank and the unit; a value that
    // is not a finite number shows "---".
    static TString Display(const TPgmSettings& pgm, ParamTypeT param, f64 base, u32 places = 2);
    // A plain number with places decimals, "---" when not finite.
    static TString Number(f64 v, u32 places);
    // The editor's path: base to the user unit and back, rounded.
    static f32 ToUser(const TPgmSettings& pgm, ParamTypeT param, f32 base);
    static f32 ToBase(const TPgmSettings& pgm, ParamTypeT param, f32 user);
};
