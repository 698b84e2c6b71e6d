/*
 * Powers a sensor port up or down through the DAC channel and expander pin that belong to it. On
 * sets the level before the pin switches the supply, and Off closes the DAC channel before
 * switching the pin. Both wait 100 ms after the pin write, and the port's enabled bit changes only
 * if that write succeeded.
 */
#include "TSensorPwrDriver.h"

#include "QAssert.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"
#include "TTimer.h"

u8 TSensorPwrDriver::m_isEnabled = 0;

// The pins are active low: 0 switches a port on, 1 off.
const TSensorPwrDriver::PwrCtrlPinT TSensorPwrDriver::m_pwrCtrlPinMap[4] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}};

namespace {
constexpr const char* kModule = "'TSensorPwrDriver'";
}  // namespace

bool TSensorPwrDriver::On(u8 port, u32 level) {
    if (port > 3 || level == 0) {
        Q_FAIL(kModule);
        return false;
    }
    const TSpiQuadChanDac::ExtDacChanT chan = static_cast<TSpiQuadChanDac::ExtDacChanT>(port);
    spiDacG.Open(chan);
    spiDacG.SetOutput(chan, level);
    const PwrCtrlPinT& p = m_pwrCtrlPinMap[port];
    if (!spiPExpdr[1].Write(static_cast<TSpiPortExpander::PinT>(p.m_pin), p.m_onLevel)) {
        Q_FAIL(kModule);
        return false;
    }
    DelaySoft(kSettleMs);
    m_isEnabled = static_cast<u8>(m_isEnabled | (1u << port));
    return true;
}

bool TSensorPwrDriver::Off(u8 port) {
    if (port > 3) {
        Q_FAIL(kModule);
        return false;
    }
    spiDacG.Close(static_cast<TSpiQuadChanDac::ExtDacChanT>(port));
    const PwrCtrlPinT& p = m_pwrCtrlPinMap[port];
    if (!spiPExpdr[1].Write(static_cast<TSpiPortExpander::PinT>(p.m_pin), p.m_offLevel)) {
        Q_FAIL(kModule);
        return false;
    }
    DelaySoft(kSettleMs);
    m_isEnabled = static_cast<u8>(m_isEnabled & ~(1u << port));
    return true;
}
