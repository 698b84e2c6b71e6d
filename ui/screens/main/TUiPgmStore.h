#pragma once
#include <functional>

#include "TPgmSettings.h"
#include "TString.h"
#include "Types.h"

// How the settings screens store program fields: each store takes a fresh
// copy of the live program, changes only the fields the user chose and
// applies that copy. No screen keeps a copy that could later undo what a
// PC wrote through file 23 meanwhile.
class TUiPgmStore {
public:
    // False when the edit refuses its value or the program does not verify;
    // the live program is then unchanged.
    static bool Store(const std::function<bool(TPgmSettings&)>& edit);

    // The five volume units in list order (gal, ltr, af, cf, cbm).
    static const UmT m_volumeUnits[5];
    static bool IsVolumeUnit(u32 unit);
    // The unit's text, or "---" for a value outside the volume units.
    static TString VolumeUnitText(u32 unit);
    // A volume in gallons shown in the unit with the given decimals; "---"
    // when the unit is not a volume unit.
    static TString VolumeText(f64 gallons, u32 unit, unsigned long places);
    static f64 FromGallons(f64 gallons, u32 unit);
    static f64 ToGallons(f64 value, u32 unit);
};
