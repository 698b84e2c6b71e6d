/*
 * Builds a lookup from type number to device over the set's own members. The constructor fills it
 * once; Get then only checks the range and indexes.
 */
#include "TPrimaryDeviceSet.h"

TPrimaryDeviceSet::TPrimaryDeviceSet() {
    TPrimaryDevice* const all[] = {
        &m_areaVelCirc,
        &m_areaVelRect,
        &m_areaVelTrap,
        &m_areaVelUshape,
        &m_areaVelLvlArea,
        &m_weirV,
        &m_weirCr,
        &m_weirNoCr,
        &m_weirTrapCIP,
        &m_weirComp,
        &m_weirThelMar,
        &m_nozzKen,
        &m_nozzCal,
        &m_flumePar,
        &m_flumePB,
        &m_flumeLeo,
        &m_flumeHS,
        &m_flumeHM,
        &m_flumeHL,
        &m_flumeMontana,
        &m_flumeBritRect,
        &m_flumeSanDimas,
        &m_flumeTrap12Inch45Deg,
        &m_flumeTrap2Inch45Deg,
        &m_flumeTrap8Inch60Deg,
        &m_flumeTrapSmall60Deg,
        &m_flumeTrapLarge60Deg,
        &m_flumeTrapXLarge60Deg,
        &m_flumeRBC,
        &m_flumeCutThroat,
        &m_manningCirc,
        &m_manningRect,
        &m_manningUShape,
        &m_manningTrap,
        &m_headFlow,
        &m_powerEquation,
        &m_pdNone,
    };
    // Compares the counts only; a type listed twice would pass and leave another slot unset.
    static_assert(sizeof all / sizeof all[0] == PD_NUM_TYPES, "one device per type");
    // Each device is filed under the type it reports, so the list order does not matter.
    for (TPrimaryDevice* d : all) m_byType[d->GetType()] = d;
}

// The type is unsigned, so a negative number converted to it becomes large and yields nullptr.
TPrimaryDevice* TPrimaryDeviceSet::Get(u32 type) { return type < PD_NUM_TYPES ? m_byType[type] : nullptr; }
