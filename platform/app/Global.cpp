// The global instances, in their construction order. Constructors only set
// members and create time events, except that the sensor-bus UART and the
// power manager claim their GPIO lines here. The program and the tests both
// link this table.
#include "Global.h"
#include "TAlarmFsm.h"
#include "TAlarmLog.h"
#include "TAppCode.h"
#include "TBoard.h"
#include "TBubbler.h"
#include "TDataLog.h"
#include "TDiskManger.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TFlowTotNvRam.h"
#include "TGenSettings.h"
#include "TI2CDriver.h"
#include "TIOFsm.h"
#include "TIntIOFsm.h"
#include "TKbPollDriver.h"
#include "TMfgSettings.h"
#include "TNvDriver.h"
#include "TPgmFile.h"
#include "TPwrMgmtDriver.h"
#include "TRainFsm.h"
#include "TRegisterServer.h"
#include "TSampleDriver.h"
#include "TSampleFsm.h"
#include "TSampleLog.h"
#include "TSensorPwrDriver.h"
#include "TSpiDriver.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"
#include "TSramDriver.h"
#include "TUSBDriver.h"
#include "TUiScreenDownload.h"
#include "TUartDriver.h"

// 0. What the constructors below reach is ready (ZpkBeforeGlobals).
[[maybe_unused]] static const bool readyForGlobalsG = (ZpkBeforeGlobals(), true);

// 1-2. I2C buses 0-2, SPI buses 0-1.
TI2CDriver i2cG[I2C_BUS_COUNT] = {TI2CDriver(I2C_BUS_0), TI2CDriver(I2C_BUS_1), TI2CDriver(I2C_BUS_2)};
TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT] = {TSpiDriver(TSpiDriver::SPI_BUS_0), TSpiDriver(TSpiDriver::SPI_BUS_1)};
// 3. Sensor-bus UART (claims its four lines).
TUartDriver uartG;
// 4. Battery-backed SRAM.
TSramDriver sramG(TSpiDriver::SPI_BUS_0, TSpiDriver::SPI_CS_2);
// 5. Keypad.
TKbPollDriver keyG;
// 6. Sensor-port power.
TSensorPwrDriver sensorPwrG;
// 7. 1 ms time base.
TTimer timerG;
// 8. LCD.
TLcdDriver lcdG;
// 9. Hardware watchdog.
TWdgDriver wdgG;
// 10. USB device link.
TUSBDriver usbG;
// 11. Power management (claims the backup-battery line).
TPwrMgmtDriver pwrMgmtG;
// 12. SPI port expanders.
TSpiPortExpander spiPExpdr[2] = {TSpiPortExpander(TSpiDriver::SPI_CS_1, 2), TSpiPortExpander(TSpiDriver::SPI_CS_2, 3)};
// 13. Sensor-port supply DAC.
TSpiQuadChanDac spiDacG;
// 14. NV items.
TNvDriver nvG;
// 15. Disk manager.
TDiskManger diskG;
// 16. USB drive export and import.
TUSBHostFileSys fSysG;
// 17. Sampler lines (claimed at bring-up).
TSampleDriver sampleG;
// 18. External watchdog.
WdgExtDriver wdgExtG;
// 19. Totalizer NV records.
TFlowTotNvRam flowNvRamG;
// 20. Firmware image receiver.
TAppCode appG;
// 21-33. The active objects.
TSystemFsm sysFsmG;
TIOFsm ioFsmG;
TIdleFsm idleFsmG;
TSensorFsm sensorFsmG;
TUiFsm uiFsmG;
TIntIOFsm intIoFsmG;
TAlarmFsm alarmFsmG;
TRainFsm rainFsmG;
TUSBFsm usbFsmG;
TSerialFsm serialFsmG;
TUSBHostFileSysFsm usbhFsmG;
TSampleFsm sampleFsmG(sampleG);
TDataLogFsm dataLogFsmG;
// 34. Screenshot file.
TUiScreenDownload uiScrnG;
// 35-37. Manufacturing settings, general settings, live program.
TMfgSettings mfgSettingsG;
TGenSettings genSettingsG;
TPgmFile pFileG;
// The language tables (lngMgrG) are built with their manager, so that the
// user interface kit's tests and tools, which link no table of globals, have
// them too; their constructor reaches nothing.
// 38-42. Logs.
TAlarmLog aLogG(sramG);
TDataLog dataLogG(sramG);
TEventLog eLogG(sramG);
TFileLog fLogG(sramG);
TSampleLog sLogG(sramG);
// 43. The RT5300 mirror of the screens (reads the live program).
TBubbler bubblerG;
// The register server behind both slave engines.
TRegisterServer regServerG;
