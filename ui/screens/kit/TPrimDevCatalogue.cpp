/*
 * Turns a device type and argument number into a name, a unit and an editor, with the name's text
 * id from m_devices as the key for every later decision. The tags of the method list are what
 * PopulatePrimDevTypeItems takes, and the tags of its items are the device types.
 * CreatePrimDevArgEditWin builds a selection list for yes/no and unit arguments and a spinner
 * window for the others. GetPrimDevArgData reads such a window back and needs the same type and
 * argument number, since the name decides which window class it expects. The only changing state
 * the calls share is levelUnits.
 */
#include "TPrimDevCatalogue.h"

#include <cmath>
#include <vector>

#include "QAssert.h"
#include "TDataDef.h"
#include "TFixedPointEdit.h"
#include "TLanguageManager.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TTextSpinner.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TPrimDevCatalogue'";

using C = TPrimDevCatalogue;

constexpr ELngMess Id(u32 id) { return static_cast<ELngMess>(id); }

// Texts of the numbers in the standard-size lists.
enum NumberTextT : u32 {
    // An underscore stands for the decimal point. The number of places is part of the text, so
    // N1_0 and N1_00 are separate ids although both parse to 1. GetPrimDevArgSavedIndex reads the
    // value out of the text, so an id must point to a text that is a plain number.
    N1 = 306, N2 = 307, N3 = 308, N4 = 309, N6 = 311, N8 = 313, N9 = 314, N10 = 315, N12 = 317, N15 = 320,
    N16 = 321, N18 = 323, N20 = 325, N21 = 326, N24 = 327, N27 = 328, N30 = 329, N36 = 330, N42 = 331, N48 = 332,
    N54 = 333, N60 = 334, N72 = 335, N84 = 336, N96 = 337, N108 = 338, N120 = 339, N144 = 340, N180 = 341,
    N240 = 342, N300 = 343, N360 = 344, N480 = 345, N600 = 346, N50 = 347, N75 = 348, N100 = 349, N150 = 350,
    N200 = 351, N22_5 = 352, N45 = 353, N90 = 354, N0_4 = 355, N0_6 = 356, N0_8 = 357, N1_0 = 358, N0_50 = 359,
    N0_75 = 360, N1_00 = 361, N1_50 = 362, N2_00 = 363, N2_50 = 364, N3_00 = 365, N4_50 = 366, N3_0 = 367,
    N4_0 = 368,
};

// The numeric editors.
constexpr f32 kLengthMin = 0.01f;
// Also the mark of an ordinary length: a maximum below this one is taken as a real limit in inches
// and is converted with the value, while this one stays 999.99 in whatever unit is shown.
constexpr f32 kLengthMax = 999.99f;
constexpr u8 kLengthPlaces = 2;
constexpr u16 kLengthField = 2;
// In inches, like the start value below, because NumericOf tests the stored value before any
// conversion.
constexpr f32 kPipeMax = 36.0f;
constexpr f32 kPipeStart = 6.0f;
constexpr u16 kPipeField = 1;
constexpr u8 kFinePlaces = 4;
constexpr u16 kFineField = 4;
constexpr f32 kSlopeMin = 0.0001f;
constexpr f32 kSlopeMax = 1.0f;
constexpr f32 kSlopeStart = 0.003f;
constexpr f32 kRoughMin = 0.001f;
constexpr f32 kRoughMax = 0.75f;
constexpr f32 kRoughStart = 0.015f;
// Used on both sides of zero, so a coefficient runs from -999.9999 to 999.9999.
constexpr f32 kCoefLimit = 999.9999f;
constexpr f32 kCoefStart = 1.0f;

TString Text(u32 id) { return TString(lngMgrG.String(Id(id), TLanguageManager::ALL_LINES, 0)); }

bool IsOneOf(PrimDevTypeT t, std::initializer_list<u32> types) {
    for (u32 x : types) {
        if (t == x) return true;
    }
    return false;
}

// A choice over a standard-size list.
struct ChoiceT {
    // Ends with a zero id, which is how GetPrimDevArgSavedIndex finds the end; the list carries no
    // count.
    const ELngMess* list;
    // A position in the list, not a size, so inserting an entry before it changes the default.
    u16 defaultIndex;
    // Text id of the unit shown beside the number. It has to agree with what GetPrimDevArgUnit
    // returns for the same argument, for example feet for the H flumes.
    u32 label;
};

// The choice editor of the argument, or none.
bool ChoiceOf(PrimDevTypeT type, u32 name, ChoiceT& c) {
    // The same name can be a choice for one device and a typed number for another, so both name
    // and type are tested. Each default is an index: 4 in sizeFlumePalmer is 12 inches, 5 in
    // throatWidth is 12 inches and 4 in angleVNotch is 90 degrees.
    switch (name) {
        case C::ARG_SIZE:
            switch (type) {
                case PD_WEIR_THEL_MAR: c = {C::sizeWeirThelmar, 0, kTextIn}; return true;
                case PD_FLUME_PB: c = {C::sizeFlumePalmer, 4, kTextIn}; return true;
                case PD_FLUME_LEO: c = {C::sizeFlumeLeo, 4, kTextIn}; return true;
                case PD_FLUME_HS: c = {C::sizeFlumeHS, 3, kTextFeet}; return true;
                case PD_FLUME_HM: c = {C::sizeFlumeHM, 2, kTextFeet}; return true;
                case PD_FLUME_HL: c = {C::sizeFlumeHL, 0, kTextFeet}; return true;
                case PD_FLUME_RBC: c = {C::sizeFlumeRBC, 0, kTextMm}; return true;
                default: return false;
            }
        case C::ARG_DIAMETER:
            // Other devices with a diameter take a typed number, so false here sends them on to
            // NumericOf.
            if (type != PD_NOZZ_KEN) return false;
            c = {C::diaNozKennison, 0, kTextIn};
            return true;
        case C::ARG_THROAT_WIDTH:
            if (!IsOneOf(type, {PD_FLUME_PAR, PD_FLUME_MONTANA})) return false;
            c = {C::throatWidth, 5, kTextIn};
            return true;
        case C::ARG_VNOTCH_ANGLE:
            if (!IsOneOf(type, {PD_WEIR_V, PD_WEIR_COMP})) return false;
            c = {C::angleVNotch, 4, kTextDeg};
            return true;
        default:
            return false;
    }
}

// A numeric editor: range, places, active field, with or without the length
// unit, and the start for a stored value it does not take.
struct NumericT {
    f32 minimum;
    f32 maximum;
    u8 places;
    u16 field;
    // True for a value stored in inches: the caller converts it to the unit shown and adds the
    // unit label. False leaves the number as it is, without a unit.
    bool length;
};

// Both v and e are changed: e receives the editor's limits, and v is replaced when the stored
// value is one the editor does not take. False means that this name has no numeric editor for this
// type.
bool NumericOf(PrimDevTypeT type, u32 name, f32& v, NumericT& e) {
    // Preset to an ordinary length, so the length cases below need only return true; slope and
    // roughness replace the whole set.
    e = {kLengthMin, kLengthMax, kLengthPlaces, kLengthField, true};
    switch (name) {
        case C::ARG_DIAMETER:
            if (type == PD_NOZZ_CAL) {
                e.maximum = kPipeMax;
                e.field = kPipeField;
                // Written as a negated comparison so that a NaN also gets the start value; v >
                // kPipeMax would let it through. A stored 40 inches opens at 6.
                if (!(v <= kPipeMax)) v = kPipeStart;
                return true;
            }
            return IsOneOf(type, {PD_AREA_VEL_CIRC, PD_MANNING_CIRC});
        case C::ARG_THROAT_WIDTH:
            // The Parshall and Montana flumes also have a throat width, but ChoiceOf has already
            // taken those.
            return type == PD_FLUME_BRIT_RECT;
        case C::ARG_WIDTH:
        case C::ARG_TOP_WIDTH:
        case C::ARG_HEIGHT:
        case C::ARG_BOTTOM_WIDTH:
        case C::ARG_VNOTCH_HEIGHT:
        case C::ARG_THROAT_LENGTH:
        case C::ARG_LENGTH:
        case C::ARG_CREST_LENGTH:
        case C::ARG_CREST_WIDTH:
            // Only the types that carry these names have them.
            return true;
        case C::ARG_SLOPE:
            e = {kSlopeMin, kSlopeMax, kFinePlaces, kFineField, false};
            if (!(v <= kSlopeMax)) v = kSlopeStart;
            return true;
        case C::ARG_ROUGHNESS:
            e = {kRoughMin, kRoughMax, kFinePlaces, kFineField, false};
            // Both ends are tested here, so a stored 0 opens at 0.015, as does a NaN or anything
            // above 0.75.
            if (!(v >= kRoughMin && v <= kRoughMax)) v = kRoughStart;
            return true;
        default:
            return false;
    }
}

}  // namespace

// In this and the following lists the order is the order of the spinner, and the default indexes
// in ChoiceOf count on it. The closing Id(0) must stay last, since the search in
// GetPrimDevArgSavedIndex has no other end.
const ELngMess TPrimDevCatalogue::sizeWeirThelmar[] = {Id(N6), Id(N8), Id(N10), Id(N12), Id(N15), Id(0)};
const ELngMess TPrimDevCatalogue::sizeFlumePalmer[] = {Id(N4),  Id(N6),  Id(N8),  Id(N10), Id(N12), Id(N15),
                                                        Id(N18), Id(N21), Id(N24), Id(N27), Id(N30), Id(N36),
                                                        Id(N42), Id(N48), Id(N60), Id(N72), Id(0)};
const ELngMess TPrimDevCatalogue::sizeFlumeLeo[] = {Id(N4),  Id(N6),  Id(N8),  Id(N10), Id(N12), Id(N15),
                                                     Id(N18), Id(N20), Id(N21), Id(N24), Id(N27), Id(N30),
                                                     Id(N36), Id(N42), Id(N48), Id(N54), Id(N60), Id(0)};
const ELngMess TPrimDevCatalogue::sizeFlumeHS[] = {Id(N0_4), Id(N0_6), Id(N0_8), Id(N1_0), Id(0)};
const ELngMess TPrimDevCatalogue::sizeFlumeHM[] = {Id(N0_50), Id(N0_75), Id(N1_00), Id(N1_50), Id(N2_00),
                                                    Id(N2_50), Id(N3_00), Id(N4_50), Id(0)};
const ELngMess TPrimDevCatalogue::sizeFlumeHL[] = {Id(N3_0), Id(N4_0), Id(0)};
const ELngMess TPrimDevCatalogue::sizeFlumeRBC[] = {Id(N50), Id(N75), Id(N100), Id(N150), Id(N200), Id(0)};
const ELngMess TPrimDevCatalogue::diaNozKennison[] = {Id(N6),  Id(N8),  Id(N10), Id(N12), Id(N16),
                                                       Id(N20), Id(N24), Id(N30), Id(N36), Id(0)};
const ELngMess TPrimDevCatalogue::throatWidth[] = {
    Id(N1),  Id(N2),  Id(N3),  Id(N6),   Id(N9),   Id(N12),  Id(N18),  Id(N24),  Id(N30),  Id(N36),  Id(N48),  Id(N60),
    Id(N72), Id(N84), Id(N96), Id(N108), Id(N120), Id(N144), Id(N180), Id(N240), Id(N300), Id(N360), Id(N480), Id(N600),
    Id(0)};
const ELngMess TPrimDevCatalogue::angleVNotch[] = {Id(N22_5), Id(N30), Id(N45), Id(N60), Id(N90), Id(N120), Id(0)};
// Static so that the pointer given to a TNumericSpinner stays valid after the call that built it.
// All length editors share it, so filling a second one changes the label that the first one's
// pointer leads to.
ELngMess TPrimDevCatalogue::levelUnits[2] = {Id(0), Id(0)};

// Widths of trapezoids and the British flume are named by the slot the
// equations read: bottom width in 0 and top width in 2; throat width in 0
// and throat length in 2.
const TPrimDevCatalogue::DeviceT TPrimDevCatalogue::m_devices[PD_NUM_TYPES] = {
    {kTextCircular, METHOD_AREA_VELOCITY, {ARG_DIAMETER}},
    {kTextRectangular, METHOD_AREA_VELOCITY, {ARG_WIDTH, ARG_HEIGHT}},
    {kTextTrapezoidal, METHOD_AREA_VELOCITY, {ARG_BOTTOM_WIDTH, ARG_HEIGHT, ARG_TOP_WIDTH}},
    {kTextUShaped, METHOD_AREA_VELOCITY, {ARG_WIDTH, ARG_HEIGHT}},
    {0, METHOD_LEVEL_AREA, {}},
    {kTextVNotch, METHOD_WEIR, {ARG_VNOTCH_ANGLE}},
    {kTextContractedRectangle, METHOD_WEIR, {ARG_CREST_LENGTH}},
    {kTextNonContractedRect, METHOD_WEIR, {ARG_CREST_LENGTH}},
    {kTextCipolletti, METHOD_WEIR, {ARG_CREST_LENGTH}},
    {kTextCompoundVNotch, METHOD_WEIR, {ARG_VNOTCH_ANGLE, ARG_VNOTCH_HEIGHT, ARG_CREST_WIDTH, ARG_CONTRACTED}},
    {kTextThelMar, METHOD_WEIR, {ARG_SIZE}},
    {kTextKennison, METHOD_NOZZLE, {ARG_DIAMETER, ARG_HALF_SECTION}},
    {kTextCaliforniaPipe, METHOD_NOZZLE, {ARG_DIAMETER}},
    {kTextParshall, METHOD_FLUME, {ARG_THROAT_WIDTH}},
    {kTextPalmerBowlus, METHOD_FLUME, {ARG_SIZE}},
    {kTextLeopoldLagco, METHOD_FLUME, {ARG_SIZE}},
    {kTextHSmall, METHOD_FLUME, {ARG_SIZE}},
    {kTextHMedium, METHOD_FLUME, {ARG_SIZE}},
    {kTextHLarge, METHOD_FLUME, {ARG_SIZE}},
    {kTextMontana, METHOD_FLUME, {ARG_THROAT_WIDTH}},
    {kTextBritishRectangle, METHOD_FLUME, {ARG_THROAT_WIDTH, ARG_WIDTH, ARG_THROAT_LENGTH}},
    {kTextSanDimas, METHOD_FLUME, {ARG_WIDTH}},
    {kTextTrapezoidal1245, METHOD_FLUME, {}},
    {kTextTrapezoidal245, METHOD_FLUME, {}},
    {kTextTrapezoidal860, METHOD_FLUME, {}},
    {kTextTrapezoidalSmall60, METHOD_FLUME, {}},
    {kTextTrapezoidalLarge60, METHOD_FLUME, {}},
    {kTextTrapezoidalXLarge60, METHOD_FLUME, {}},
    {kTextRBC, METHOD_FLUME, {ARG_SIZE}},
    {kTextCutthroat, METHOD_FLUME, {ARG_WIDTH, ARG_LENGTH}},
    {kTextCircular, METHOD_MANNING, {ARG_DIAMETER, ARG_SLOPE, ARG_ROUGHNESS}},
    {kTextRectangular, METHOD_MANNING, {ARG_WIDTH, ARG_HEIGHT, ARG_SLOPE, ARG_ROUGHNESS}},
    {kTextUShaped, METHOD_MANNING, {ARG_WIDTH, ARG_HEIGHT, ARG_SLOPE, ARG_ROUGHNESS}},
    {kTextTrapezoidal, METHOD_MANNING, {ARG_BOTTOM_WIDTH, ARG_HEIGHT, ARG_TOP_WIDTH, ARG_SLOPE, ARG_ROUGHNESS}},
    {0, METHOD_HEAD_FLOW_TABLE, {}},
    {kTextPowerEquation1290, METHOD_POWER_EQUATION,
     {ARG_COEFFICIENT_A, ARG_COEFFICIENT_B, ARG_COEFFICIENT_C, ARG_LEVEL_UNIT, ARG_FLOW_UNIT}},
    {0, METHOD_NONE, {}},
};

// The type is used directly as the row number of m_devices, here and in the other lookups, so the
// rows must stay in the order of PrimDevTypeT.
ELngMess TPrimDevCatalogue::GetFlowCalcMethod(PrimDevTypeT type) {
    return type < PD_NUM_TYPES ? Id(m_devices[type].method) : Id(0);
}

ELngMess TPrimDevCatalogue::GetPrimDevTypeName(PrimDevTypeT type) {
    return type < PD_NUM_TYPES ? Id(m_devices[type].name) : Id(0);
}

TPrimaryDevice* TPrimDevCatalogue::GetPrimDevObj(PrimDevTypeT type) { return TSensor::GetPrimaryDeviceObj(type); }

u8 TPrimDevCatalogue::GetPrimDevNumArgs(PrimDevTypeT type) {
    // Excluded by hand because the count below comes from the device object, which knows nothing
    // of the names in m_devices.
    if (type == PD_AREA_VEL_LVL_AREA || type == PD_HEAD_FLOW) return 0;
    const TPrimaryDevice* d = type < PD_NUM_TYPES ? GetPrimDevObj(type) : nullptr;
    // The count and the names have separate sources. If a device reported more arguments than its
    // row names, the extra ones would read as ARG_NONE and end in the assertion of
    // CreatePrimDevArgEditWin.
    return d != nullptr ? d->GetNumArgs() : 0;
}

ELngMess TPrimDevCatalogue::GetPrimDevArgName(PrimDevTypeT type, unsigned char n) {
    if (type >= PD_NUM_TYPES || n >= kMaxArgs) return Id(0);
    // Entries a row leaves out are zero-initialized, so an argument past the last named one gives
    // ARG_NONE. Type 0 names only a diameter, so n = 1 returns 0.
    return Id(m_devices[type].args[n]);
}

// Devices sold in standard sizes have a fixed unit whatever lengthUnit says: a Kennison nozzle is
// in inches, an RBC flume in millimetres. Typed lengths follow lengthUnit, and slope, roughness,
// coefficients and yes/no arguments fall to the dimensionless default.
UmT TPrimDevCatalogue::GetPrimDevArgUnit(PrimDevTypeT type, unsigned char n, UmT lengthUnit) {
    switch (static_cast<u32>(GetPrimDevArgName(type, n))) {
        case ARG_DIAMETER:
            return type == PD_NOZZ_KEN ? UM_IN : lengthUnit;
        case ARG_WIDTH:
        case ARG_HEIGHT:
        case ARG_TOP_WIDTH:
        case ARG_BOTTOM_WIDTH:
        case ARG_THROAT_LENGTH:
        case ARG_LENGTH:
        case ARG_CREST_LENGTH:
        case ARG_VNOTCH_HEIGHT:
        case ARG_CREST_WIDTH:
            return lengthUnit;
        case ARG_THROAT_WIDTH:
            return IsOneOf(type, {PD_FLUME_PAR, PD_FLUME_MONTANA}) ? UM_IN : lengthUnit;
        case ARG_SIZE:
            if (IsOneOf(type, {PD_WEIR_THEL_MAR, PD_FLUME_PB, PD_FLUME_LEO})) return UM_IN;
            if (IsOneOf(type, {PD_FLUME_HS, PD_FLUME_HM, PD_FLUME_HL})) return UM_FT;
            if (type == PD_FLUME_RBC) return UM_MM;
            return UM_DIMENSIONLESS;
        case ARG_VNOTCH_ANGLE:
            return UM_DEG;
        default:
            return UM_DIMENSIONLESS;
    }
}

// The shift closes the distance between shown and stored positions when a channel has fewer than
// three dimensions. A circular one shows diameter, slope, roughness as 0, 1, 2, and the last two
// go to 3 and 4. A rectangular or U-shaped one has two dimensions, so 2 and 3 become 3 and 4. A
// trapezoid has three and already fits.
u8 TPrimDevCatalogue::AdjustPrimDevArgGap(PrimDevTypeT type, unsigned char n) {
    if (type == PD_MANNING_CIRC && (n == 1 || n == 2)) return static_cast<u8>(n + 2);
    if ((type == PD_MANNING_RECT || type == PD_MANNING_USHAPE) && (n == 2 || n == 3)) return static_cast<u8>(n + 1);
    return n;
}

void TPrimDevCatalogue::PopulateFlowCalcMethodItems(TSelectListWin* list) {
    if (list == nullptr) return;
    list->ClearList();
    // The order here is the order on the screen. The level-area and head-flow-table methods are
    // not offered, matching PopulatePrimDevTypeItems, which has no types for them.
    for (u32 m : {METHOD_AREA_VELOCITY, METHOD_FLUME, METHOD_MANNING, METHOD_NOZZLE, METHOD_WEIR,
                  METHOD_POWER_EQUATION}) {
        list->AddButton(TSelectButton::RadioButtonItem(Text(m)), m);
    }
}

void TPrimDevCatalogue::PopulatePrimDevTypeItems(TSelectListWin* list, unsigned short method) {
    if (list == nullptr) return;
    list->ClearList();
    static const std::vector<u32> kNone;
    // The numbers in these lists are row numbers of m_devices, in the order shown: kWeir begins
    // with 8, Cipolletti, and ends with 5, the V-notch. Renumbering PrimDevTypeT means renumbering
    // them too.
    static const std::vector<u32> kAreaVelocity = {0, 1, 2, 3};
    static const std::vector<u32> kFlume = {20, 29, 18, 17, 16, 15, 19, 14, 13, 28, 21, 22, 23, 24, 26, 25, 27};
    static const std::vector<u32> kManning = {30, 31, 33, 32};
    static const std::vector<u32> kNozzle = {12, 11};
    static const std::vector<u32> kWeir = {8, 9, 6, 7, 10, 5};
    static const std::vector<u32> kPower = {35};
    // Every branch names a static vector of the same type, so the reference binds to the list
    // itself and no copy is made.
    const std::vector<u32>& types = method == METHOD_AREA_VELOCITY     ? kAreaVelocity
                                    : method == METHOD_FLUME           ? kFlume
                                    : method == METHOD_MANNING         ? kManning
                                    : method == METHOD_NOZZLE          ? kNozzle
                                    : method == METHOD_WEIR            ? kWeir
                                    : method == METHOD_POWER_EQUATION  ? kPower
                                                                       : kNone;
    for (u32 t : types) list->AddButton(TSelectButton::RadioButtonItem(Text(m_devices[t].name)), t);
}

u16 TPrimDevCatalogue::GetPrimDevArgSavedIndex(const ELngMess* list, unsigned short defaultIndex, float value) {
    if (list == nullptr) return defaultIndex;
    for (u16 i = 0; list[i] != 0; ++i) {
        // The comparison is exact: in angleVNotch a stored 90 gives index 4, but 89.99 matches
        // nothing and gives the default. The text is parsed on each pass, so the lists need no
        // second table of values.
        if (TNumericSpinner::ParseDecimal(Text(list[i])) == value) return i;
    }
    return defaultIndex;
}

// Tries the standard-size choice first, then the coefficients, then the other numbers. The value
// comes in as stored, and lengths are converted only after their limits have been checked in
// inches. A zero result leaves the window without a new spinner.
char TPrimDevCatalogue::PopulatePrimDevArgEditSpinner(TNumericWin* win, PrimDevTypeT type, unsigned char n,
                                                      float value, UmT lengthUnit) {
    if (win == nullptr) return 0;
    const u32 lengthLabel = TUnit::GetUnitTextID(lengthUnit);
    // Set before the kind of editor is known, so even a call that ends in a size choice or returns
    // 0 rewrites the shared label.
    levelUnits[0] = Id(lengthLabel);
    levelUnits[1] = Id(0);
    // Sizes and lengths cannot be negative. The untouched value is kept for the coefficients
    // below.
    f32 v = value < 0.0f ? 0.0f : value;
    const u32 name = GetPrimDevArgName(type, n);
    ChoiceT choice{};
    if (ChoiceOf(type, name, choice)) {
        // A stored value that is not in the list shows the default size instead, with no sign to
        // the user that it differs.
        const u16 ix = GetPrimDevArgSavedIndex(choice.list, choice.defaultIndex, v);
        win->Spinner(new TTextSpinner(choice.list, ix, Id(choice.label)), 0);
        win->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
        return 1;
    }
    NumericT e{};
    if (name == ARG_COEFFICIENT_A || name == ARG_COEFFICIENT_B || name == ARG_COEFFICIENT_C) {
        // The stored value itself: a coefficient may be negative.
        e = {-kCoefLimit, kCoefLimit, kFinePlaces, kFineField, false};
        // A NaN fails both comparisons and so opens at 1, like a value out of range.
        v = (value >= -kCoefLimit && value <= kCoefLimit) ? value : kCoefStart;
    } else if (!NumericOf(type, name, v, e)) {
        return 0;
    }
    // Choices never get here, since their numbers stay in the fixed unit of the list. Slope,
    // roughness and coefficients have length false and are skipped.
    if (e.length && lengthUnit != UM_IN) {
        v = static_cast<f32>(TUnit::Convert(v, UM_IN, lengthUnit));
        // Keeps the California pipe limit the same physical size: 36 inches becomes 3 when the
        // unit is feet, and a start of 6 inches becomes 0.5. The minimum is not converted and
        // stays 0.01 in the unit shown.
        if (e.maximum < kLengthMax) e.maximum = static_cast<f32>(TUnit::Convert(e.maximum, UM_IN, lengthUnit));
    }
    const TString unitText = e.length ? Text(lengthLabel) : TString();
    auto* fp = new TFixedPointEdit(v, e.minimum, e.maximum, e.places, unitText);
    // The unit mode and the unit list go together: both are given for a length, and neither for a
    // plain number.
    win->Spinner(new TNumericSpinner(fp, e.length ? SPINNER_UNITS_LABEL : SPINNER_UNITS_NONE,
                                     e.length ? levelUnits : nullptr, nullptr, nullptr, nullptr),
                 0);
    win->ActiveSpinIndex(e.field);
    win->ShowRange(1);
    win->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    return 1;
}

// Chooses the window class from the argument's name. GetPrimDevArgData repeats this grouping with
// its casts, so an argument moved to another kind of window here must be moved there as well.
TBaseWin* TPrimDevCatalogue::CreatePrimDevArgEditWin(PrimDevTypeT type, unsigned char n, float value,
                                                     UmT lengthUnit) {
    const u32 name = GetPrimDevArgName(type, n);
    switch (name) {
        case ARG_NONE:
            Q_FAIL(kModule);
            return nullptr;
        case ARG_LEVEL_UNIT:
        case ARG_FLOW_UNIT: {
            auto* w = new TSelectListWin(0);
            TString heading(L" \nSelect ");
            heading << Text(name == ARG_LEVEL_UNIT ? kTextLevel167 : kTextFlow) << L" " << Text(kTextUnit);
            w->Heading(heading);
            std::vector<UmT> units;
            // Only the units of the live program's unit system are offered. Each item's tag is the
            // unit's own value, which is what GetPrimDevArgData later returns as a float.
            TDataDef::GetParamSupportedUnits(name == ARG_LEVEL_UNIT ? PARAM_LEVEL : PARAM_FLOW,
                                             TPgmFile::GetPgm()->GetUnitSystem(), units);
            for (UmT u : units) w->AddButton(TSelectButton::RadioButtonItem(Text(TUnit::GetUnitTextID(u))), u);
            w->Checked(0, 1);
            w->SelectedIx(0);
            return w;
        }
        case ARG_HALF_SECTION:
        case ARG_CONTRACTED: {
            auto* w = new TSelectListWin(0);
            std::vector<std::wstring> texts;
            lngMgrG.Strings(Id(kTextSelectMode), texts, 3, 0);
            TString heading(L" ");
            for (size_t i = 0; i < texts.size(); ++i) {
                TString line(texts[i]);
                // The first line is taken as it is; the name replaces the placeholder in the later
                // lines only.
                if (i > 0) line.Replace(Text(name));
                heading << L"\n" << line;
            }
            w->Heading(heading);
            w->AddButton(TSelectButton::RadioButtonItem(Text(kTextYes)), 1);
            w->AddButton(TSelectButton::RadioButtonItem(Text(kTextNo)), 0);
            // The position is the reverse of the tag, because Yes comes first: a stored 1 checks
            // item 0 and a stored 0 checks item 1. Any other non-zero value counts as Yes.
            const int checked = value == 0.0f ? 1 : 0;
            w->Checked(checked, 1);
            w->SelectedIx(checked);
            return w;
        }
        // These two add the power-law text below the name. Coefficient C uses the general heading
        // of the default branch but the same spinner range.
        case ARG_COEFFICIENT_A:
        case ARG_COEFFICIENT_B: {
            auto* w = new TNumericWin(0);
            TString heading(L"Enter ");
            heading << Text(name) << L"\n" << Text(kTextPowerLaw);
            w->Heading(heading);
            if (!PopulatePrimDevArgEditSpinner(w, type, n, value, lengthUnit)) Q_FAIL(kModule);
            return w;
        }
        default: {
            auto* w = new TNumericWin(0);
            std::vector<std::wstring> texts;
            lngMgrG.Strings(Id(kTextEnterValue), texts, 2, 0);
            TString heading;
            for (size_t i = 0; i < texts.size(); ++i) {
                TString line(texts[i]);
                // Unlike the yes/no heading, every line has the name put in.
                line.Replace(Text(name));
                if (i > 0) heading << L"\n";
                heading << line;
            }
            w->Heading(heading);
            // Zero here means that m_devices names a dimension which neither ChoiceOf nor
            // NumericOf accepts for this type, so a new row or name has to be added to one of them
            // too.
            if (!PopulatePrimDevArgEditSpinner(w, type, n, value, lengthUnit)) Q_FAIL(kModule);
            return w;
        }
    }
}

float TPrimDevCatalogue::GetPrimDevArgData(TBaseWin* win, PrimDevTypeT type, unsigned char n) {
    if (win == nullptr) {
        Q_FAIL(kModule);
        return 0.0f;
    }
    switch (static_cast<u32>(GetPrimDevArgName(type, n))) {
        case ARG_NONE:
            return 0.0f;
        case ARG_HALF_SECTION:
        case ARG_CONTRACTED:
        case ARG_LEVEL_UNIT:
        case ARG_FLOW_UNIT: {
            // A window of another class gives null, so a type or n that does not match the window
            // ends in the assertion and 0 instead of a wrong read.
            auto* list = dynamic_cast<TSelectListWin*>(win);
            if (list == nullptr) {
                Q_FAIL(kModule);
                return 0.0f;
            }
            return static_cast<float>(list->SelectedTag());
        }
        default: {
            auto* edit = dynamic_cast<TInputEntryWin*>(win);
            // The spinner is tested as well, because a window whose filling failed in
            // CreatePrimDevArgEditWin has been given none.
            if (edit == nullptr || edit->Spinner() == nullptr) {
                Q_FAIL(kModule);
                return 0.0f;
            }
            // One call serves both kinds of spinner, the size choice and the typed number. A
            // length comes back in the unit that was shown, so 0.5 typed in feet is returned as
            // 0.5, not as 6.
            return edit->Spinner()->CurrentNumericValue();
        }
    }
}
