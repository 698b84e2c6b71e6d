/*
 * Gives other code access to the shared timer, LCD and watchdog drivers and to the system, idle
 * and subsystem objects. The declarations are extern, so including them creates no object and sets
 * no construction order.
 */
#pragma once
// The program's global instances, constructed in Global.cpp in a fixed order.
#include "TIdleFsm.h"
#include "TLcdDriver.h"
#include "TPlaceholderFsm.h"
#include "TSystemFsm.h"
#include "TTimer.h"
#include "TWdgDriver.h"
#include "WdgExtDriver.h"

extern TTimer timerG;
extern TLcdDriver lcdG;
extern TWdgDriver wdgG;
extern WdgExtDriver wdgExtG;

extern TSystemFsm sysFsmG;
extern TPlaceholderFsm ioFsmG;
extern TIdleFsm idleFsmG;
extern TPlaceholderFsm sensorFsmG;
extern TPlaceholderFsm uiFsmG;
extern TPlaceholderFsm intIoFsmG;
extern TPlaceholderFsm alarmFsmG;
extern TPlaceholderFsm rainFsmG;
extern TPlaceholderFsm usbFsmG;
extern TPlaceholderFsm serialFsmG;
extern TPlaceholderFsm usbhFsmG;
extern TPlaceholderFsm sampleFsmG;
extern TPlaceholderFsm dataLogFsmG;
