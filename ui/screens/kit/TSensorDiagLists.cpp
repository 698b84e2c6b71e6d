/*
 * Turns a sensor's raw info record into labelled rows of a select list. A constant table per
 * sensor type gives each row its label, byte offset and kind, and Find picks the table. Build
 * checks the record size against it, then walks the rows and formats each field by its kind. Most
 * values come from the record; the current time and the reset source come from elsewhere. A new
 * field normally needs only a table row, a new format also a kind and its case in Build.
 */
#include "TSensorDiagLists.h"

#include <cmath>
#include <cstring>

#include "TBubbler.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSensorUnits.h"
#include "TTimeDate.h"
#include "TUlvex.h"
#include "TextIds.h"
#include "UiTools.h"

namespace {

enum KindT : u8 {
    K_TEXT,        // the text id in arg
    K_CHARS,       // arg characters
    K_HEX_BYTES,   // arg bytes, each as two hex digits
    K_F32,         // arg decimals
    K_F32_CONV,    // converted (param), arg decimals (kParamDecimals: the parameter's)
    K_F32_PIPE,    // as K_F32_CONV, less the in-pipe offset
    K_F32_TEMP_C,  // degrees Celsius, rounded as the editor rounds
    K_F32_UNIT,    // arg decimals, then the text of unit text id param
    K_U8,
    K_U16,
    K_S16,
    K_U32,
    K_U16_PADDED,  // Kir-Van distance count
    K_HEX32,       // "0x" and arg digits
    K_PH_OFFSET,   // f32 as an unsigned whole number, hex 8
    K_FLAG,        // byte at offset: mask arg, texts param (on) / extra (off)
    K_DATE,        // seconds since 2000
    K_TIME_NOW,
    K_F64,
    K_FW_HUNDREDTHS,
    K_BUB_SERIAL,
    K_RESET_SOURCE,
    K_MOUNTING,
    K_RAW_DISTANCES,
};

// The meaning of param and arg depends on the kind: param is a parameter for the converted kinds
// but a text id for K_F32_UNIT and K_FLAG, while arg may be decimals, a length, a digit count, a
// bit mask or a text id.
struct RowT {
    u32 label;
    bool colon;
    KindT kind;
    u16 offset;
    u32 param;
    u32 arg;
    u32 extra;
};

// Not a real number of places: TSensorUnits::Display replaces it with the parameter's own
// decimals.
constexpr u32 kDec = TSensorUnits::kParamDecimals;
// Subtracted before Display converts the value, so it is in the base unit of PARAM_DISTANCE.
constexpr f32 kInPipeOffset = 5.25f;

// Rows stand in display order, not record order. The field that reaches furthest is the flow, 4
// bytes at 68, which ends exactly at the 72 bytes given in kLists.
const RowT kKirvan[] = {
    {kTextSensorType, true, K_TEXT, 0, 0, kTextKirVan, 0},
    {kTextSerial, false, K_CHARS, 10, 0, 12, 0},
    {kTextFirmware, false, K_F32, 6, 0, 2, 0},
    {kTextTime, false, K_TIME_NOW, 0, 0, 0, 0},
    {kTextLevel167, true, K_F32_CONV, 60, PARAM_LEVEL, kDec, 0},
    {kTextVelocity, true, K_F32_CONV, 64, PARAM_VELOCITY, kDec, 0},
    {kTextFlow, true, K_F32_CONV, 68, PARAM_FLOW, kDec, 0},
    {kTextDist, true, K_F32_CONV, 30, PARAM_DISTANCE, kDec, 0},
    {kTextDistCnt, true, K_U16_PADDED, 42, PARAM_DISTANCE_COUNT, 0, 0},
    {kTextSrfVel, true, K_F32_CONV, 26, PARAM_SURFACE_VELOCITY, kDec, 0},
    {kTextSrgLevel, true, K_F32_CONV, 48, PARAM_SURCHARGE_LEVEL, kDec, 0},
    {kTextTemp, true, K_F32_TEMP_C, 44, PARAM_TEMPERATURE, 0, 0},
    {kTextMinDist, true, K_F32_CONV, 34, PARAM_MIN_DISTANCE, 0xFE, 0},  // the velocity's decimals
    {kTextMax, true, K_F32_CONV, 38, PARAM_MAX_DISTANCE, kDec, 0},
    {kTextPMR, true, K_F32_CONV, 52, PARAM_PMR, kDec, 0},
    {kTextNOS, true, K_F32_CONV, 56, PARAM_NOS, kDec, 0},
};
// The flow at 48 takes the last 4 of the record's 52 bytes, so a row placed any further needs a
// larger size in kLists.
const RowT kVuko[] = {
    {kTextSensorType, true, K_TEXT, 0, 0, kTextKirVuko, 0},
    {kTextSerial, false, K_CHARS, 6, 0, 6, 0},
    {kTextFirmware, false, K_F32, 2, 0, 2, 0},
    {kTextTime, false, K_TIME_NOW, 0, 0, 0, 0},
    {kTextLevel167, true, K_F32_CONV, 40, PARAM_LEVEL, kDec, 0},
    {kTextVelocity, true, K_F32_CONV, 44, PARAM_VELOCITY, kDec, 0},
    {kTextFlow, true, K_F32_CONV, 48, PARAM_FLOW, kDec, 0},
    {kTextPointVelocity, true, K_F32_CONV, 24, PARAM_VELOCITY, 2, 0},
    {kTextLevelRaw, true, K_F32_CONV, 28, PARAM_RAW_LEVEL, 2, 0},
    {kTextConduct, true, K_F32_CONV, 32, PARAM_CONDUCTIVITY, 2, 0},
};
// The two 16-bit fields at 36 and 38 differ in sign: the first is shown unsigned, the second
// signed, so 0xFFFF there reads -1.
const RowT kPirel[] = {
    {kTextFirmware, false, K_F32, 2, 0, 2, 0},
    {kTextSerial, false, K_HEX_BYTES, 6, 0, 6, 0},
    {kTextLevel167, true, K_F32_CONV, 40, PARAM_LEVEL, 2, 0},
    {kTextVelocity, true, K_F32_CONV, 44, PARAM_VELOCITY, 2, 0},
    {kTextFlow, true, K_F32_CONV, 48, PARAM_FLOW, kDec, 0},
    {kTextTemp, true, K_F32_CONV, 20, PARAM_TEMPERATURE, 2, 0},
    {kTextLevelRaw, true, K_F32_CONV, 32, PARAM_RAW_LEVEL, 2, 0},
    {kTextBestScale, true, K_U16, 36, 0, 0, 0},
    {kTextBins, true, K_S16, 38, 0, 0, 0},
    {kTextGain, true, K_F32, 24, 0, 2, 0},
    {kTextMeasFlag, true, K_HEX32, 28, 0, 2, 0},
};
// Byte 4 serves twice: its row shows the mounting text, and Build tests it to decide whether the
// K_F32_PIPE and K_RAW_DISTANCES rows lose the in-pipe offset. Byte 30 is both a row of its own
// and the number of raw distances that follow from 31.
const RowT kUlvex[] = {
    {kTextSensorType, true, K_MOUNTING, 4, 0, 0, 0},
    {kTextFirmware, false, K_U8, 5, 0, 0, 0},
    {kTextLevel167, true, K_F32_CONV, 14, PARAM_LEVEL, 2, 0},
    {kTextVelocity, true, K_F32_CONV, 18, PARAM_VELOCITY, 2, 0},
    {kTextFlow, true, K_F32_CONV, 22, PARAM_FLOW, kDec, 0},
    {kTextTemp, true, K_F32_CONV, 6, PARAM_TEMPERATURE, 2, 0},
    {kTextDist, true, K_F32_PIPE, 10, PARAM_DISTANCE, 2, 0},
    {kTextZeroLevel, true, K_F32_PIPE, 26, PARAM_DISTANCE, 2, 0},
    {kTextDistCnt, true, K_U8, 30, 0, 0, 0},
    {kTextDistance, true, K_RAW_DISTANCES, 31, PARAM_DISTANCE, 0, 0},
};
// Four rows share the flag byte at 50, each with its own mask. A value of 0x14 has bits 16 and 4
// set, so it shows kTextGood, kTextEnabled, kTextN4710 and kText60. The date right after it starts
// at the odd offset 51, which is why fields are read through byte helpers and not through cast
// pointers.
const RowT kPh[] = {
    {kTextSensorType, true, K_TEXT, 0, 0, kTextDigitalPH, 0},
    {kTextFirmware, false, K_F32, 2, 0, 2, 0},
    {kTextSerial, true, K_HEX_BYTES, 6, 0, 6, 0},
    {kTextPh, true, K_F32, 12, 0, 2, 0},
    {kTextTemp, true, K_F32_CONV, 16, PARAM_TEMPERATURE, 2, 0},
    {kTextSignal, true, K_F32_UNIT, 20, kTextMv, 0, 0},
    {kTextSize, true, K_U16, 24, 0, 0, 0},
    {kTextLastCALDate, true, K_DATE, 51, 0, 0, 0},
    {kTextSlope, true, K_F32_UNIT, 26, kTextMvPh, 2, 0},
    {kTextPHOffset, true, K_PH_OFFSET, 30, 0, 8, 0},
    {kTextSensorADC, true, K_HEX32, 42, 0, 6, 0},
    {kTextTempADC, true, K_HEX32, 46, 0, 6, 0},
    {kTextElectrodeState, true, K_FLAG, 50, kTextGood, 4, kTextBad},
    {kTextActiveElectrode, true, K_F32_UNIT, 34, kTextM118, 0, 0},
    {kTextRefElectrode, true, K_F32_UNIT, 38, kTextM118, 0, 0},
    {kTextImpedanceStatus, true, K_FLAG, 50, kTextEnabled, 16, kTextDisabled},
    {kTextBufferType, true, K_FLAG, 50, kTextDIN19267, 2, kTextN4710},
    {kTextFreq, true, K_FLAG, 50, kText50, 8, kText60},
};
// The last row has offset 0 but reads nothing from the record; its text comes from bubblerG.
const RowT kBubbler[] = {
    {kTextFirmware, true, K_FW_HUNDREDTHS, 3, 0, 0, 0},
    {kTextDeviceID, true, K_U8, 2, 0, 0, 0},
    {kTextSerialNumber, true, K_BUB_SERIAL, 4, 0, 0, 0},
    {kTextLevel167, true, K_F32_CONV, 50, PARAM_LEVEL, 2, 0},
    {kTextUncalibLevel, true, K_F32_CONV, 38, PARAM_LEVEL, 2, 0},
    {kTextLevelADCCount, true, K_U32, 18, 0, 0, 0},
    {kTextTankADCCount, true, K_U32, 42, 0, 0, 0},
    {kTextLevelGain, true, K_F64, 22, 0, 2, 0},
    {kTextLevelOffset, true, K_F64, 30, 0, 2, 0},
    {kTextLastCALDate, true, K_DATE, 46, 0, 0, 0},
    {kTextResetSource, true, K_RESET_SOURCE, 0, 0, 0, 0},
};

struct ListT {
    SensorTypeT type;
    u16 size;
    const RowT* rows;
    u32 count;
};
#define LIST(T, S, R) {T, S, R, sizeof(R) / sizeof(R[0])}
// The size is what Build demands of a record, so it must cover the end of each field in the rows.
// The row count follows from the array itself, which is why LIST needs the array and not a
// pointer.
const ListT kLists[] = {
    LIST(SENSOR_KIRVAN, 72, kKirvan), LIST(SENSOR_VUKO, 52, kVuko),  LIST(SENSOR_PIREL, 52, kPirel),
    LIST(SENSOR_ULVEX, 134, kUlvex),  LIST(SENSOR_PH, 126, kPh),     LIST(SENSOR_BUBBLER, 58, kBubbler),
};
#undef LIST

const ListT* Find(SensorTypeT type) {
    for (const ListT& l : kLists)
        if (l.type == type) return &l;
    return nullptr;
}

TString Hex(unsigned long v, unsigned long digits) { return TString(TString::Hex(v, digits).c_str()); }

// A fixed-length field need not end in a zero byte. The zeroed buffer supplies the terminator, and
// the copy stops at 15 bytes to leave room for it; a 12-character serial fits whole.
TString Chars(const u8* p, u32 n) {
    char buf[16] = {};
    std::memcpy(buf, p, n < sizeof buf - 1 ? n : sizeof buf - 1);
    return TString(buf);
}

// Copies the bits of the assembled 64-bit integer into the double, which avoids both an unaligned
// read and an aliasing cast.
f64 F64(const u8* p) {
    const u64 v = TLeBytes::GetU64(p);
    f64 d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// The saturated whole number of an offset the sensor sends as a float.
u32 Saturated(f32 v) {
    if (!(v > 0.0f)) return 0;  // negative and not a number
    // As a float this limit rounds to 4294967296. The largest value that reaches the cast is
    // therefore 4294967040, the float just below, and the cast stays defined.
    if (v >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<u32>(v);
}

TString DateOf(u32 secs) {
    TTimeDate t;
    TTimeDate::BuildFromSecsSince2K(t, secs);
    return TString(TTimeDate::DateString(t, genSettingsG.GetTimeDateFormat()));
}

// A label passed in replaces the row's own entirely, so the colon flag has no effect then and the
// caller adds any colon itself.
void Add(TSelectListWin* w, const RowT& r, const TString& value, const TString* label = nullptr) {
    TString l = label != nullptr ? *label : (r.colon ? TSensorText::Label(r.label) : TSensorText::Of(r.label));
    w->AddButton(TSelectButton::DiagnosticItem(l, value, TString()), 0);
}

u32 Places(const RowT& r) {
    // 0xFE borrows the velocity's decimals for a row whose parameter is another one. Any other
    // arg, kDec included, passes through unchanged.
    if (r.arg == 0xFE) return TSensorUnits::Decimals(PARAM_VELOCITY);
    return r.arg;
}

}  // namespace

// Gives the exact size that Build expects for the same type, so a caller can size its buffer from
// it; 0 tells that Build would add nothing.
u16 TSensorDiagLists::RecordSize(SensorTypeT type) {
    const ListT* l = Find(type);
    return l != nullptr ? l->size : 0;
}

void TSensorDiagLists::Build(SensorTypeT type, const u8* rec, u16 size, TSelectListWin* w) {
    const ListT* l = Find(type);
    // This is the one bounds check for the whole loop: the row offsets are used below without
    // another test, so the size must match exactly. On a mismatch the list is left as it was.
    if (l == nullptr || rec == nullptr || size != l->size) return;
    const TPgmSettings& pgm = *TPgmFile::GetPgm();
    // The type is tested first because byte 4 has this meaning only in the SENSOR_ULVEX record.
    const bool inPipe = type == SENSOR_ULVEX && rec[4] == 1;
    for (u32 i = 0; i < l->count; ++i) {
        const RowT& r = l->rows[i];
        const u8* p = rec + r.offset;
        // Meaningful only for kinds whose param is a parameter; the kinds that hold a text id
        // there read r.param directly.
        const auto param = static_cast<ParamTypeT>(r.param);
        switch (r.kind) {
            case K_TEXT: Add(w, r, TSensorText::Of(r.arg)); break;
            case K_CHARS: Add(w, r, Chars(p, r.arg)); break;
            case K_HEX_BYTES: {
                TString s;
                // Keeps the record's byte order: 0x12 followed by 0x34 reads 1234. K_BUB_SERIAL
                // goes the other way.
                for (u32 b = 0; b < r.arg; ++b) s.Append(Hex(p[b], 2));
                Add(w, r, s);
                break;
            }
            case K_F32: Add(w, r, TSensorUnits::Number(TLeBytes::GetF32(p), r.arg)); break;
            case K_F32_CONV: Add(w, r, TSensorUnits::Display(pgm, param, TLeBytes::GetF32(p), Places(r))); break;
            case K_F32_PIPE: {
                // In the pipe a stored 10.0 becomes 4.75 before unit conversion; otherwise the
                // stored value is shown.
                const f32 v = TLeBytes::GetF32(p) - (inPipe ? kInPipeOffset : 0.0f);
                Add(w, r, TSensorUnits::Display(pgm, param, v, r.arg));
                break;
            }
            case K_F32_TEMP_C: {
                // Always in the base unit, rounded as the editor rounds.
                const UmT base = TSensorUnits::BaseUnit(param);
                const f32 v = TLeBytes::GetF32(p);
                // A value that is not finite skips the conversion and reaches Number as it is,
                // which prints the dashes.
                TString s = TSensorUnits::Number(std::isfinite(v) ? ConvertFromBaseUnit(param, base, v) : v,
                                                 TSensorUnits::Decimals(param));
                s.Append(TString(L" "));
                s.Append(TSensorUnits::UnitText(base));
                Add(w, r, s);
                break;
            }
            case K_F32_UNIT: {
                TString s = TSensorUnits::Number(TLeBytes::GetF32(p), r.arg);
                s.Append(TString(L" "));
                s.Append(TSensorText::Of(r.param));
                Add(w, r, s);
                break;
            }
            case K_U8: Add(w, r, TString(static_cast<unsigned long>(p[0]), 1UL)); break;
            case K_U16: Add(w, r, TString(static_cast<unsigned long>(TLeBytes::GetU16(p)), 1UL)); break;
            case K_S16: Add(w, r, TString(static_cast<long>(static_cast<s16>(TLeBytes::GetU16(p))), 1UL)); break;
            case K_U32: Add(w, r, TString(static_cast<unsigned long>(TLeBytes::GetU32(p)), 1UL)); break;
            case K_U16_PADDED: {
                // The count itself is not converted; only the unit text after it follows the
                // user's preference. The second argument comes from PARAM_MAX_DISTANCE, not from
                // the row's own parameter.
                TString s(static_cast<unsigned long>(TLeBytes::GetU16(p)),
                          static_cast<unsigned long>(TSensorUnits::Decimals(PARAM_MAX_DISTANCE)));
                s.Append(TString(L" "));
                s.Append(TSensorUnits::UnitText(TSensorUnits::UserUnit(pgm, param)));
                Add(w, r, s);
                break;
            }
            case K_HEX32: {
                TString s(TString::HEX_PREFIX);
                s.Append(Hex(TLeBytes::GetU32(p), r.arg));
                Add(w, r, s);
                break;
            }
            case K_PH_OFFSET: {
                TString s(TString::HEX_PREFIX);
                // The float is first cut to a whole number, so 12.7 is shown as hex C, not as the
                // float's bit pattern.
                s.Append(Hex(Saturated(TLeBytes::GetF32(p)), r.arg));
                Add(w, r, s);
                break;
            }
            case K_FLAG: Add(w, r, TSensorText::Of((p[0] & r.arg) != 0 ? r.param : r.extra)); break;
            case K_DATE: Add(w, r, DateOf(TLeBytes::GetU32(p))); break;
            case K_TIME_NOW: {
                TTimeDate t;
                // The current time gets the zone offset, unlike the K_DATE rows, which DateOf
                // builds from the stored seconds without one.
                TTimeDate::BuildFromSecsSince2KWithZoneOffset(t, TTimeDate::GetSecondsSince2K());
                Add(w, r, TString(TTimeDate::DateTimeString(t, genSettingsG.GetTimeDateFormat())));
                break;
            }
            case K_F64: Add(w, r, TSensorUnits::Number(F64(p), r.arg)); break;
            // The byte holds hundredths, so 215 shows 2.15; dividing by a double keeps the
            // fraction that integer division would drop.
            case K_FW_HUNDREDTHS: Add(w, r, TSensorUnits::Number(p[0] / 100.0, 2)); break;
            case K_BUB_SERIAL: {
                TString s;
                // Takes the three little-endian words last to first, high byte before low. The six
                // bytes thus come out reversed: 01 02 03 04 05 06 reads 060504030201.
                for (u32 off : {4u, 2u, 0u}) {
                    const u16 word = TLeBytes::GetU16(p + off);
                    s.Append(Hex(word >> 8, 2));
                    s.Append(Hex(word & 0xFF, 2));
                }
                Add(w, r, s);
                break;
            }
            // Chars copies 8 bytes whatever they hold, so GetResetSource must point to at least
            // that many readable bytes.
            case K_RESET_SOURCE: Add(w, r, Chars(reinterpret_cast<const u8*>(bubblerG.GetResetSource()), 8)); break;
            case K_MOUNTING: Add(w, r, TSensorText::Of(p[0] == 0 ? 227 : 228)); break;
            case K_RAW_DISTANCES: {
                // The count comes from the sensor, so it is capped: 50 two-byte values from offset
                // 31 end at 131, inside the 134-byte record. A count of 0 adds no rows.
                const u32 count = rec[30] < kMaxRawDistances ? rec[30] : kMaxRawDistances;
                const u16 model = TLeBytes::GetU16(rec + 2);
                for (u32 n = 1; n <= count; ++n) {
                    // n starts at 1 for the label, so the offset uses n - 1: distance 3 is read at
                    // p + 4.
                    const u16 raw = TLeBytes::GetU16(p + 2 * (n - 1));
                    const f32 v = TUlvex::ConvertDstToInches(model, raw) - (inPipe ? kInPipeOffset : 0.0f);
                    TString label = TSensorText::Of(r.label);
                    label.Append(TString(L" "));
                    label.Append(TString(static_cast<unsigned long>(n), 1UL));
                    label.Append(TString(L":"));
                    Add(w, r, TSensorUnits::Display(pgm, param, v, 2), &label);
                }
                break;
            }
        }
    }
}
