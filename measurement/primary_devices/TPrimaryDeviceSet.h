/*
 * Owns a full collection of measuring devices and hands them out by type number through the common
 * base class. The devices are direct members, so they live exactly as long as the set, and a
 * pointer from Get must not outlive it. A caller picks a device with Get, configures it with Init
 * and then computes. The settings stay in the device until its next Init.
 */
#pragma once
#include "TAreaVelCirc.h"
#include "TAreaVelRect.h"
#include "TAreaVelTrap.h"
#include "TAreaVelUshape.h"
#include "TAreaVelLvlArea.h"
#include "TWeirV.h"
#include "TWeirCr.h"
#include "TWeirNoCr.h"
#include "TWeirTrapCIP.h"
#include "TWeirComp.h"
#include "TWeirThelMar.h"
#include "TNozzKen.h"
#include "TNozzCal.h"
#include "TFlumePar.h"
#include "TFlumePB.h"
#include "TFlumeLeo.h"
#include "TFlumeHS.h"
#include "TFlumeHM.h"
#include "TFlumeHL.h"
#include "TFlumeMontana.h"
#include "TFlumeBritRect.h"
#include "TFlumeSanDimas.h"
#include "TFlumeTrap12Inch45Deg.h"
#include "TFlumeTrap2Inch45Deg.h"
#include "TFlumeTrap8Inch60Deg.h"
#include "TFlumeTrapSmall60Deg.h"
#include "TFlumeTrapLarge60Deg.h"
#include "TFlumeTrapXLarge60Deg.h"
#include "TFlumeRBC.h"
#include "TFlumeCutThroat.h"
#include "TManningCirc.h"
#include "TManningRect.h"
#include "TManningUShape.h"
#include "TManningTrap.h"
#include "THeadFlow.h"
#include "PowerEquation.h"
#include "TPdNone.h"

// One device of each type, 0 to 36. A port computes through a set of its own,
// so two ports of one type never configure the same object.
class TPrimaryDeviceSet {
public:
    TPrimaryDeviceSet();
    // A copied table would still point at the devices of the source set, so copying is ruled out.
    TPrimaryDeviceSet(const TPrimaryDeviceSet&) = delete;
    TPrimaryDeviceSet& operator=(const TPrimaryDeviceSet&) = delete;

    // The device of the type; nullptr for any other value.
    TPrimaryDevice* Get(u32 type);

private:
    TAreaVelCirc m_areaVelCirc;
    TAreaVelRect m_areaVelRect;
    TAreaVelTrap m_areaVelTrap;
    TAreaVelUshape m_areaVelUshape;
    TAreaVelLvlArea m_areaVelLvlArea;
    TWeirV m_weirV;
    TWeirCr m_weirCr;
    TWeirNoCr m_weirNoCr;
    TWeirTrapCIP m_weirTrapCIP;
    TWeirComp m_weirComp;
    TWeirThelMar m_weirThelMar;
    // The rating tables are static, so each set adds only a selection, not another copy of the
    // rows.
    TNozzKen m_nozzKen;
    TNozzCal m_nozzCal;
    TFlumePar m_flumePar;
    TFlumePB m_flumePB;
    TFlumeLeo m_flumeLeo;
    TFlumeHS m_flumeHS;
    TFlumeHM m_flumeHM;
    TFlumeHL m_flumeHL;
    TFlumeMontana m_flumeMontana;
    TFlumeBritRect m_flumeBritRect;
    TFlumeSanDimas m_flumeSanDimas;
    TFlumeTrap12Inch45Deg m_flumeTrap12Inch45Deg;
    TFlumeTrap2Inch45Deg m_flumeTrap2Inch45Deg;
    TFlumeTrap8Inch60Deg m_flumeTrap8Inch60Deg;
    TFlumeTrapSmall60Deg m_flumeTrapSmall60Deg;
    TFlumeTrapLarge60Deg m_flumeTrapLarge60Deg;
    TFlumeTrapXLarge60Deg m_flumeTrapXLarge60Deg;
    TFlumeRBC m_flumeRBC;
    TFlumeCutThroat m_flumeCutThroat;
    TManningCirc m_manningCirc;
    TManningRect m_manningRect;
    // Its area calculation stores an angle that the flow calculation reads, so even computing
    // changes the object.
    TManningUShape m_manningUShape;
    TManningTrap m_manningTrap;
    THeadFlow m_headFlow;
    PowerEquation m_powerEquation;
    // Gives a port without a device an object to call like any other, with no special case.
    TPdNone m_pdNone;
    // Indexed by type number and filled by the constructor. The pointers refer to the members
    // above and own nothing.
    TPrimaryDevice* m_byType[PD_NUM_TYPES];
};
