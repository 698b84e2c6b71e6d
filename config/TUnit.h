#pragma once
#include "StdString.h"
#include "Types.h"

// Unit-of-measure ids. The values are stored in one byte in the program and
// exchanged with the PC software, so they are fixed.
enum UmT : u32 {
    UM_MM = 12,
    UM_M = 13,
    UM_MA = 18,
    UM_DEG_C = 25,
    UM_DEG_F = 26,
    UM_FT = 43,
    UM_DEG = 44,
    UM_GPM = 67,
    UM_GPS = 68,
    UM_GPH = 69,
    UM_MGD = 70,
    UM_LPS = 71,
    UM_LPM = 72,
    UM_LPH = 73,
    UM_CMS = 74,
    UM_CFS = 75,
    UM_MPS = 76,
    UM_FPS = 77,
    UM_CM = 78,
    UM_IN = 80,
    UM_VOLTS = 82,
    UM_GAL = 90,
    UM_LTR = 91,
    UM_CMH = 93,
    UM_GPD = 94,
    UM_ML = 95,
    UM_AF = 96,
    UM_CF = 97,
    UM_CBM = 98,
    UM_CM2 = 99,
    UM_FT2 = 100,
    UM_IN2 = 101,
    UM_M2 = 102,
    UM_AFD = 103,
    UM_CFM = 104,
    UM_CFH = 105,
    UM_CFD = 106,
    UM_CMM = 107,
    UM_CMD = 108,
    UM_NONE = 114,
    UM_LPD = 124,
    UM_AFH = 125,
    UM_CFT = 126,
    UM_DIMENSIONLESS = 143,
    UM_RAD = 144,
};

// Unit system of the program: selects the default display units and the
// offered unit lists.
enum UnitSysT : u32 {
    UNIT_SYS_US = 0,
    UNIT_SYS_METRIC = 1,
};

// Conversions between units of one quantity. Values are kept in the base unit
// of their parameter and converted only for display, entry and export.
class TUnit {
public:
    static f64 Convert(f64 value, UmT from, UmT to);
    static f64 ConvertDistance(f64 value, UmT from, UmT to);
    static f64 ConvertVelocity(f64 value, UmT from, UmT to);
    static f64 ConvertFlow(f64 value, UmT from, UmT to);
    static f64 ConvertTemperature(f64 value, UmT from, UmT to);
    static f64 ConvertVolume(f64 value, UmT from, UmT to);
    static f64 ConvertArea(f64 value, UmT from, UmT to);
    static f64 ConvertAngular(f64 value, UmT from, UmT to);

    // Label text id; 0 for a unit the program does not know.
    static u32 GetUnitTextID(UmT unit);
    // The English label (language id 0), UTF-8 encoded.
    static StdString GetUnitText(UmT unit);
};
