#pragma once
#include "ELngMess.h"
#include "PrimDevTypeT.h"
#include "TUnit.h"
#include "Types.h"
#include "TextIds.h"

class TBaseWin;
class TNumericWin;
class TPrimaryDevice;
class TSelectListWin;

// The primary devices as the flow settings screens present them: the
// calculation methods, the device types of each method, the names, units
// and program slots of each device's dimensions, and the editor of one
// dimension with its standard-size choices. Lengths are stored in inches,
// standard sizes as the number of their entry, yes/no as 1 or 0 and unit
// choices as the unit's value.
class TPrimDevCatalogue {
public:
    // Text ids of the calculation methods (also the tags of the method list).
    enum MethodT : u32 {
        METHOD_NONE = 0,
        METHOD_FLUME = kTextFlume,
        METHOD_MANNING = kTextManning,
        METHOD_NOZZLE = kTextNozzle,
        METHOD_WEIR = kTextWeir,
        METHOD_AREA_VELOCITY = kTextAreaVelocity,
        METHOD_HEAD_FLOW_TABLE = kTextHeadFlowTable,
        METHOD_LEVEL_AREA = kTextAreaVelocityLvlArea,
        METHOD_POWER_EQUATION = kTextPowerEquation,
    };
    // Text ids of the dimension names.
    enum ArgNameT : u32 {
        ARG_NONE = 0,
        ARG_DIAMETER = kTextDiameter,
        ARG_WIDTH = kTextWidth,
        ARG_HEIGHT = kTextHeight271,
        ARG_TOP_WIDTH = kTextTopWidth,
        ARG_BOTTOM_WIDTH = kTextBottomWidth,
        ARG_THROAT_LENGTH = kTextThroatLength,
        ARG_THROAT_WIDTH = kTextThroatWidth,
        ARG_LENGTH = kTextLength,
        ARG_SIZE = kTextSize278,
        ARG_SLOPE = kTextSlope279,
        ARG_ROUGHNESS = kTextRoughness,
        ARG_HALF_SECTION = kTextHalfSection,
        ARG_CREST_LENGTH = kTextCrestLength,
        ARG_VNOTCH_ANGLE = kTextVNotchAngle,
        ARG_VNOTCH_HEIGHT = kTextVNotchHeight,
        ARG_CREST_WIDTH = kTextCrestWidth,
        ARG_CONTRACTED = kTextContracted,
        ARG_LEVEL_UNIT = kTextLevelUnit,
        ARG_FLOW_UNIT = kTextFlowUnit,
        ARG_COEFFICIENT_A = kTextCoefficientA,
        ARG_COEFFICIENT_B = kTextCoefficientB,
        ARG_COEFFICIENT_C = kTextCoefficientC,
    };
    static constexpr u8 kMaxArgs = 5;

    // The zero-ended standard-size lists; each entry is the text of its number.
    static const ELngMess sizeWeirThelmar[];
    static const ELngMess sizeFlumePalmer[];
    static const ELngMess sizeFlumeLeo[];
    static const ELngMess sizeFlumeHS[];
    static const ELngMess sizeFlumeHM[];
    static const ELngMess sizeFlumeHL[];
    static const ELngMess sizeFlumeRBC[];
    static const ELngMess diaNozKennison[];
    static const ELngMess throatWidth[];
    static const ELngMess angleVNotch[];
    // The unit list of a length editor: {label of the length unit, 0},
    // rewritten by every PopulatePrimDevArgEditSpinner.
    static ELngMess levelUnits[2];

    // 0 for 36 and any value outside the table.
    static ELngMess GetFlowCalcMethod(PrimDevTypeT type);
    // 0 for 4, 34, 36 and any value outside the table.
    static ELngMess GetPrimDevTypeName(PrimDevTypeT type);
    // Null outside 0-36.
    static TPrimaryDevice* GetPrimDevObj(PrimDevTypeT type);
    // The dimensions the screens edit: the device's argument count, but 0
    // for the types whose arguments have no names (4, 34) and for any value
    // outside 0-36, so that a received program never opens a nameless
    // editor.
    static u8 GetPrimDevNumArgs(PrimDevTypeT type);
    // 0 when the type has no argument n.
    static ELngMess GetPrimDevArgName(PrimDevTypeT type, unsigned char n);
    static UmT GetPrimDevArgUnit(PrimDevTypeT type, unsigned char n, UmT lengthUnit);
    // The program slot of shown argument n: a Manning channel keeps its
    // slope in slot 3 and its roughness in slot 4.
    static u8 AdjustPrimDevArgGap(PrimDevTypeT type, unsigned char n);

    static void PopulateFlowCalcMethodItems(TSelectListWin* list);
    // One radio item per type of the method, tagged with the type; another
    // method leaves the list empty.
    static void PopulatePrimDevTypeItems(TSelectListWin* list, unsigned short method);
    // A new window (the caller's) editing argument n from its stored value;
    // null after the assertion for an argument without a name.
    static TBaseWin* CreatePrimDevArgEditWin(PrimDevTypeT type, unsigned char n, float value, UmT lengthUnit);
    // False when argument n has no spinner editor.
    static char PopulatePrimDevArgEditSpinner(TNumericWin* win, PrimDevTypeT type, unsigned char n, float value,
                                              UmT lengthUnit);
    // The edited value: the selected tag of a choice list, the number of a
    // size choice, or the number typed in the unit shown (the caller
    // converts it back to inches).
    static float GetPrimDevArgData(TBaseWin* win, PrimDevTypeT type, unsigned char n);
    // The first entry whose number equals the value, else the default.
    static u16 GetPrimDevArgSavedIndex(const ELngMess* list, unsigned short defaultIndex, float value);

private:
    struct DeviceT {
        u32 name;
        u32 method;
        u32 args[kMaxArgs];
    };
    static const DeviceT m_devices[PD_NUM_TYPES];
};
