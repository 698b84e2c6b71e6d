/*
 * Edits the program as one step: Store copies it, lets the callback change the copy and applies
 * the copy only if the callback agrees. The volume helpers convert between gallons and the units
 * in m_volumeUnits, the table IsVolumeUnit checks against.
 */
#include "TUiPgmStore.h"

#include <memory>

#include "TPgmFile.h"
#include "TUiText.h"

const UmT TUiPgmStore::m_volumeUnits[5] = {UM_GAL, UM_LTR, UM_AF, UM_CF, UM_CBM};

bool TUiPgmStore::Store(const std::function<bool(TPgmSettings&)>& edit) {
    std::unique_ptr<TPgmSettings> copy(new TPgmSettings(0));
    TPgmFile::CopyPgm(copy.get());
    // A refused edit drops the copy, which unique_ptr frees on every path.
    if (!edit(*copy)) return false;
    return TPgmFile::SetPgm(copy.get());
}

bool TUiPgmStore::IsVolumeUnit(u32 unit) {
    for (UmT u : m_volumeUnits) {
        if (u == unit) return true;
    }
    return false;
}

TString TUiPgmStore::VolumeUnitText(u32 unit) {
    if (!IsVolumeUnit(unit)) return TString::DASHS;
    return TUiText::Of(TUnit::GetUnitTextID(static_cast<UmT>(unit)));
}

f64 TUiPgmStore::FromGallons(f64 gallons, u32 unit) {
    // An unknown unit returns the number unconverted, so VolumeText tests the unit first.
    if (!IsVolumeUnit(unit) || unit == UM_GAL) return gallons;
    return TUnit::Convert(gallons, UM_GAL, static_cast<UmT>(unit));
}

f64 TUiPgmStore::ToGallons(f64 value, u32 unit) {
    if (!IsVolumeUnit(unit) || unit == UM_GAL) return value;
    return TUnit::Convert(value, static_cast<UmT>(unit), UM_GAL);
}

TString TUiPgmStore::VolumeText(f64 gallons, u32 unit, unsigned long places) {
    if (!IsVolumeUnit(unit)) return TString::DASHS;
    return TString(FromGallons(gallons, unit), places);
}
