/*
 * Converts sensor values between a parameter's base unit and the user's preferred one, and formats
 * them as text. Display joins the steps: it converts, lets Number format the result and appends
 * the unit.
 */
#include "TSensorUnits.h"

#include <cmath>

#include "TLanguageManager.h"
#include "TPgmSettings.h"
#include "UiTools.h"

UmT TSensorUnits::BaseUnit(ParamTypeT param) {
    const TDataDef::ParamInfoStruct* i = TDataDef::GetParamInfo(param);
    return i != nullptr ? i->defaultUnit : UmT{};
}

UmT TSensorUnits::UserUnit(const TPgmSettings& pgm, ParamTypeT param) { return pgm.GetUnitPref(param); }

u32 TSensorUnits::Decimals(ParamTypeT param) {
    const TDataDef::ParamInfoStruct* i = TDataDef::GetParamInfo(param);
    // A parameter without an info entry gets 2 decimals.
    return i != nullptr ? i->decimals : 2;
}

TString TSensorUnits::UnitText(UmT unit) {
    return TString(lngMgrG.String(static_cast<ELngMess>(TUnit::GetUnitTextID(unit)), TLanguageManager::ALL_LINES, 0));
}

TString TSensorUnits::Number(f64 v, u32 places) {
    if (!std::isfinite(v)) return TString(L"---");
    // Caps the decimals at 6, whatever the caller asks for.
    return TString(v, static_cast<unsigned long>(places > 6 ? 6 : places));
}

TString TSensorUnits::Display(const TPgmSettings& pgm, ParamTypeT param, f64 base, u32 places) {
    const UmT from = BaseUnit(param);
    const UmT to = UserUnit(pgm, param);
    // Equal units skip the conversion, and so does a value that is not finite, which then shows as
    // dashes followed by the unit.
    const f64 v = (from != to && std::isfinite(base)) ? TUnit::Convert(base, from, to) : base;
    TString s = Number(v, places == kParamDecimals ? Decimals(param) : places);
    s.Append(TString(L" "));
    s.Append(UnitText(to));
    return s;
}

f32 TSensorUnits::ToUser(const TPgmSettings& pgm, ParamTypeT param, f32 base) {
    const UmT to = UserUnit(pgm, param);
    return to == BaseUnit(param) ? base : ConvertFromBaseUnit(param, to, base);
}

// The inverse of ToUser, for a value the user entered; it comes back unchanged when the preferred
// unit is the base unit.
f32 TSensorUnits::ToBase(const TPgmSettings& pgm, ParamTypeT param, f32 user) {
    const UmT from = UserUnit(pgm, param);
    return from == BaseUnit(param) ? user : ConvertToBaseUnit(param, from, user);
}
