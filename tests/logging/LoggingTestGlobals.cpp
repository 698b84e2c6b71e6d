// The program's globals that the logging library reaches, for tests that
// run without the program's table of global instances, and the framework's
// application callbacks. Shared by every test of this directory: add
// further globals here, constructed as in the program.
#include "TAlarmLog.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TSampleLog.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSpiDriver.h"
#include "TSramDriver.h"
#include "TSystemFsm.h"
#include "TUSBDriver.h"
#include "qpcpp.h"

TSpiDriver spiG[TSpiDriver::SPI_BUS_COUNT] = {TSpiDriver(TSpiDriver::SPI_BUS_0), TSpiDriver(TSpiDriver::SPI_BUS_1)};
TSramDriver sramG(TSpiDriver::SPI_BUS_0, TSpiDriver::SPI_CS_2);
TUSBDriver usbG;
TMfgSettings mfgSettingsG;
TGenSettings genSettingsG;
TPgmFile pFileG;
TAlarmLog aLogG(sramG);
TDataLog dataLogG(sramG);
TEventLog eLogG(sramG);
TFileLog fLogG(sramG);
TSampleLog sLogG(sramG);

void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }

// The system object's reboot acknowledgements, without the system object.
std::mutex TSystemFsm::m_rebootLock;
u32 TSystemFsm::m_rebootFlag = 0;

void TSystemFsm::IncrementRebootCounter() {
    std::lock_guard<std::mutex> g(m_rebootLock);
    ++m_rebootFlag;
}

u32 TSystemFsm::RebootCount() {
    std::lock_guard<std::mutex> g(m_rebootLock);
    return m_rebootFlag;
}
