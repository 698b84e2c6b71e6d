/*
 * Converts values between units of measure and supplies their labels, both from one constant
 * table. Convert chooses the quantity by the source unit alone and passes the value to that
 * quantity's method. Distance, volume, area and flow take two steps through a shared conversion
 * unit, while velocity, temperature and angle use fixed formulas. Units that do not fit together
 * give the value back unchanged, so a caller cannot tell from the result that nothing was
 * converted.
 */
#include "TUnit.h"

#include <string>
#include <vector>

#include "ELngMess.h"
#include "TLanguageManager.h"

namespace {

enum QuantityT : u8 { Q_NONE, Q_DISTANCE, Q_VELOCITY, Q_TEMPERATURE, Q_ANGLE, Q_VOLUME, Q_AREA, Q_FLOW };

// Factors to and from the conversion unit of the quantity (ft, cf, ft², cfs).
// The pairs are not exact reciprocals; both are used as given so that values
// convert the same way as in the PC software.
struct UnitRow {
    UmT unit;
    u32 textId;
    const char* label;
    QuantityT quantity;
    // Multiplies a value in this unit to reach the conversion unit: 24 in * 0.08333 is 2 ft.
    f64 toConv;
    // Multiplies a value in the conversion unit to reach this one: 2 ft * 12 is 24 in. Rows with 0
    // in both factors must stay out of ViaConversionUnit, which would turn their values into 0.
    f64 fromConv;
};

// Row order carries no meaning, since Find compares ids. The degree labels are split into two
// literals because C and F are hex digits and would otherwise be read as part of the \xB0 escape.
const UnitRow kUnits[] = {
    {UM_MM, 113, "mm", Q_DISTANCE, 0.0032808398950131233, 304.8},
    {UM_M, 114, "m", Q_DISTANCE, 3.280839895013123, 0.3048},
    {UM_FT, 121, "ft", Q_DISTANCE, 1, 1},
    {UM_CM, 134, "cm", Q_DISTANCE, 0.03280839895013123, 30.48},
    {UM_IN, 135, "in", Q_DISTANCE, 0.08333333333333333, 12},
    {UM_MPS, 132, "mps", Q_VELOCITY, 0, 0},
    {UM_FPS, 133, "fps", Q_VELOCITY, 0, 0},
    {UM_DEG_C, 116, "\xC2\xB0" "C", Q_TEMPERATURE, 0, 0},
    {UM_DEG_F, 117, "\xC2\xB0" "F", Q_TEMPERATURE, 0, 0},
    {UM_DEG, 122, "deg", Q_ANGLE, 0, 0},
    {UM_RAD, 1, "", Q_ANGLE, 0, 0},
    {UM_GAL, 137, "gal", Q_VOLUME, 0.1336805462721843, 7.48052},
    {UM_LTR, 138, "ltr", Q_VOLUME, 0.03531466621266132, 28.316847},
    {UM_ML, 141, "ml", Q_VOLUME, 3.531466621266132e-5, 28316.847},
    {UM_AF, 142, "af", Q_VOLUME, 43560.00216057611, 2.295684e-5},
    {UM_CF, 143, "cf", Q_VOLUME, 1, 1},
    {UM_CBM, 144, "cbm", Q_VOLUME, 35.31466247128476, 0.02831685},
    {UM_CM2, 145, "cm\xC2\xB2", Q_AREA, 0.0010763910400489074, 929.0304014},
    {UM_FT2, 146, "ft\xC2\xB2", Q_AREA, 1, 1},
    {UM_IN2, 147, "in\xC2\xB2", Q_AREA, 0.006944444444444444, 144},
    {UM_M2, 148, "m\xC2\xB2", Q_AREA, 10.763910416709722, 0.09290304},
    {UM_GPM, 123, "gpm", Q_FLOW, 0.0022280092592650612, 448.83116883},
    {UM_GPS, 124, "gps", Q_FLOW, 0.1336805552074291, 7.4805195},
    {UM_GPH, 125, "gph", Q_FLOW, 3.713348783339838e-5, 26929.87},
    {UM_MGD, 126, "mgd", Q_FLOW, 1.5472211907414284, 0.64632},
    {UM_LPS, 127, "lps", Q_FLOW, 0.03531566019978069, 28.31605},
    {UM_LPM, 128, "lpm", Q_FLOW, 0.0005885943366630115, 1698.963},
    {UM_LPH, 129, "lph", Q_FLOW, 9.809905611050191e-6, 101937.78},
    {UM_CMS, 130, "cms", Q_FLOW, 35.31572255968357, 0.028316},
    {UM_CFS, 131, "cfs", Q_FLOW, 1, 1},
    {UM_CMH, 139, "cmh", Q_FLOW, 0.009809932556713672, 101.9375},
    {UM_GPD, 140, "gpd", Q_FLOW, 1.547228652543183e-6, 646316.883},
    {UM_AFD, 149, "afd", Q_FLOW, 0.5040322580645161, 1.984},
    {UM_CFM, 150, "cfm", Q_FLOW, 0.016666666666666666, 60},
    {UM_CFH, 151, "cfh", Q_FLOW, 0.0002777777777777778, 3600},
    {UM_CFD, 152, "cfd", Q_FLOW, 1.1574074074074073e-5, 86400},
    {UM_CMM, 153, "cmm", Q_FLOW, 0.5885815185403178, 1.699},
    {UM_CMD, 154, "cmd", Q_FLOW, 0.0004087471898630697, 2446.5},
    {UM_LPD, 156, "lpd", Q_FLOW, 4.087460671270913e-7, 2446506.72},
    {UM_AFH, 157, "afh", Q_FLOW, 12.096871748965716, 0.082666},
    {UM_MA, 115, "mA", Q_NONE, 0, 0},
    {UM_VOLTS, 136, "volts", Q_NONE, 0, 0},
    {UM_NONE, 155, "", Q_NONE, 0, 0},
    {UM_CFT, 959, "cft", Q_NONE, 0, 0},
    {UM_DIMENSIONLESS, 1, "", Q_NONE, 0, 0},
};

const UnitRow* Find(UmT unit) {
    for (const UnitRow& r : kUnits) {
        if (r.unit == unit) return &r;
    }
    return nullptr;
}

// An unknown unit gives Q_NONE, the same answer as a known unit without conversions, such as
// UM_VOLTS.
QuantityT QuantityOf(UmT unit) {
    const UnitRow* r = Find(unit);
    return r ? r->quantity : Q_NONE;
}

// Through the quantity's conversion unit; a factor of 1 is not applied.
f64 ViaConversionUnit(f64 value, UmT from, UmT to, QuantityT q) {
    // This test also guards the pointers below: an unknown unit is Q_NONE, so it cannot match q
    // and Find cannot return null afterwards. That holds only while callers pass a q other than
    // Q_NONE.
    if (from == to || QuantityOf(from) != q || QuantityOf(to) != q) return value;
    const UnitRow* f = Find(from);
    const UnitRow* t = Find(to);
    f64 v = value;
    // For 100 cm to inches, 100 * 0.0328084 gives 3.28084 ft, and 3.28084 * 12 gives about 39.37
    // in.
    if (f->toConv != 1) v = v * f->toConv;
    if (t->fromConv != 1) v = v * t->fromConv;
    return v;
}

const f64 kDegPerRad = 57.29577951;
// 5/9 rounded to single precision and then used in double precision, as the
// PC software does.
const f64 kFiveNinths = static_cast<f64>(static_cast<f32>(5.0 / 9.0));
const f64 kFpsPerMps = 3.280839895013123;
const f64 kMpsPerFps = 0.3048;

}  // namespace

f64 TUnit::Convert(f64 value, UmT from, UmT to) {
    if (from == to || from == UM_NONE || to == UM_NONE || from == UM_DIMENSIONLESS || to == UM_DIMENSIONLESS) {
        return value;
    }
    // Only the source is looked at here; the chosen method checks the target. UM_FT to UM_GPM goes
    // to ConvertDistance, which finds a flow unit as target and returns the value as it came.
    switch (QuantityOf(from)) {
    case Q_DISTANCE: return ConvertDistance(value, from, to);
    case Q_VELOCITY: return ConvertVelocity(value, from, to);
    case Q_TEMPERATURE: return ConvertTemperature(value, from, to);
    case Q_ANGLE: return ConvertAngular(value, from, to);
    case Q_VOLUME: return ConvertVolume(value, from, to);
    case Q_AREA: return ConvertArea(value, from, to);
    case Q_FLOW: return ConvertFlow(value, from, to);
    case Q_NONE: break;
    }
    return value;
}

f64 TUnit::ConvertDistance(f64 value, UmT from, UmT to) { return ViaConversionUnit(value, from, to, Q_DISTANCE); }
f64 TUnit::ConvertVolume(f64 value, UmT from, UmT to) { return ViaConversionUnit(value, from, to, Q_VOLUME); }
f64 TUnit::ConvertArea(f64 value, UmT from, UmT to) { return ViaConversionUnit(value, from, to, Q_AREA); }
f64 TUnit::ConvertFlow(f64 value, UmT from, UmT to) { return ViaConversionUnit(value, from, to, Q_FLOW); }

f64 TUnit::ConvertVelocity(f64 value, UmT from, UmT to) {
    if (from == UM_MPS && to == UM_FPS) return value * kFpsPerMps;
    if (from == UM_FPS && to == UM_MPS) return value * kMpsPerFps;
    return value;
}

f64 TUnit::ConvertTemperature(f64 value, UmT from, UmT to) {
    // Working from left to right keeps the division in floating point, where a bracketed 9 / 5
    // would be the integer 1. 100 °C gives 900, then 180, then 212 °F.
    if (from == UM_DEG_C && to == UM_DEG_F) return value * 9 / 5 + 32;
    // The offset comes off before scaling. Because of the single-precision factor, 212 °F gives
    // about 100.000005 °C, so a round trip is not exact.
    if (from == UM_DEG_F && to == UM_DEG_C) return (value - 32) * kFiveNinths;
    return value;
}

f64 TUnit::ConvertAngular(f64 value, UmT from, UmT to) {
    // 180 deg / 57.29577951 gives about 3.14159 rad.
    if (from == UM_DEG && to == UM_RAD) return value / kDegPerRad;
    if (from == UM_RAD && to == UM_DEG) return value * kDegPerRad;
    return value;
}

u32 TUnit::GetUnitTextID(UmT unit) {
    const UnitRow* r = Find(unit);
    // Ids do not lead back to one unit: UM_RAD and UM_DIMENSIONLESS share text id 1.
    return r ? r->textId : 0;
}

StdString TUnit::GetUnitText(UmT unit) {
    const UnitRow* r = Find(unit);
    if (!r) return StdString();
    // From the English table; before the tables are loaded (start-up, tools)
    // the label kept here, which is the same text.
    std::vector<std::wstring> languages;
    // The list is asked for on every call, so labels switch to the table's text as soon as a
    // language is present.
    lngMgrG.Languages(languages);
    if (languages.empty()) return StdString(r->label);
    return StdString(lngMgrG.GetUTF8String(static_cast<ELngMess>(r->textId), 0));
}
