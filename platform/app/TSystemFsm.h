#pragma once
#include <mutex>

#include "TLedDriver.h"
#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

// The first and highest active object: brings the unit up, then keeps house
// (100 ms tick, one-second clock, supply and file-system upkeep, watchdog
// keep-alive) and carries out the orderly reboot.
class TSystemFsm : public QP::QActive {
public:
    // Every active object acknowledges a reboot once it has shut down.
    static constexpr u32 kActiveObjects = 13;

    TSystemFsm();

    static void IncrementRebootCounter();
    static u32 RebootCount();
    void HandleRTC();
    // Once a second: logging silent for more than two hours (the sensor
    // object's last logging time) is recorded once, as
    // events 61 and 62.
    static void WatchLogging();
    // Whether the program's logged channels match the connected equipment;
    // also sets or clears the status word's mismatch flag.
    static bool CkPgm();
    // All 16 pins of both SPI port expanders become outputs at their start levels.
    static bool CfgUnusedExtPortPins();

    static QP::QState InitState(TSystemFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TSystemFsm* const me, QP::QEvt const* const e);

private:
    void KickWatchdogs();
    void OnTick();
    void OnSecond();

    QP::QTimeEvt m_tickEvt;
    QP::QTimeEvt m_watchdogEvt;
    QP::QTimeEvt m_rebootWaitEvt;
    TRebootAck m_rebootAck;

    u16 m_oneSecActivityCounter;
    u16 m_fileSysUpdate;
    u16 m_pwrReader;
    u16 m_ledPacer;
    u8 m_lastMinute;
    bool m_minuteKnown;  // the first clock step has noted the minute

    static TLedDriver m_led;

    static std::mutex m_rebootLock;
    static u32 m_rebootFlag;
};
