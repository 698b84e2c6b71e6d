/*
 * Lets other code reach the shared drivers and active objects by name, without owning or creating
 * them. The order of these declarations has no effect on construction, which follows the
 * definitions in Global.cpp. The list is partial: alarmFsmG and rainFsmG, for example, are defined
 * there but not declared here, although the headers of their classes are included.
 */
#pragma once
// The program's global instances, constructed in Global.cpp in a fixed order.
#include "TAlarmFsm.h"
#include "TDataLogFsm.h"
#include "TIdleFsm.h"
#include "TKbPollDriver.h"
#include "TLcdDriver.h"
#include "TIOFsm.h"
#include "TIntIOFsm.h"
#include "TPlaceholderFsm.h"
#include "TPwrMgmtDriver.h"
#include "TRainFsm.h"
#include "TSampleDriver.h"
#include "TSampleFsm.h"
#include "TSensorFsm.h"
#include "TSensorPwrDriver.h"
#include "TSerialFsm.h"
#include "TSystemFsm.h"
#include "TTimer.h"
#include "TUSBDriver.h"
#include "TUSBFsm.h"
#include "TUSBHostFileSys.h"
#include "TUSBHostFileSysFsm.h"
#include "TUiFsm.h"
#include "TUartDriver.h"
#include "TWdgDriver.h"
#include "WdgExtDriver.h"

extern TUartDriver uartG;
extern TKbPollDriver keyG;
extern TSensorPwrDriver sensorPwrG;
extern TTimer timerG;
extern TLcdDriver lcdG;
extern TWdgDriver wdgG;
extern TUSBDriver usbG;
extern TPwrMgmtDriver pwrMgmtG;
extern WdgExtDriver wdgExtG;

extern TSystemFsm sysFsmG;
extern TIOFsm ioFsmG;
extern TIdleFsm idleFsmG;
extern TSensorFsm sensorFsmG;
extern TUiFsm uiFsmG;
extern TIntIOFsm intIoFsmG;
extern TUSBFsm usbFsmG;
extern TSerialFsm serialFsmG;
extern TUSBHostFileSysFsm usbhFsmG;
extern TSampleFsm sampleFsmG;
extern TDataLogFsm dataLogFsmG;
