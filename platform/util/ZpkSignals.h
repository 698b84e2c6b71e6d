/*
 * Numbers the signals in one unscoped enum, so that a value names the same event wherever it is
 * posted or handled. Just the first enumerator has an explicit value and the rest count up from
 * it, which makes the position in the list the number. The assertions at the end stop the build
 * when an edit shifts that numbering.
 */
#pragma once
#include "QEvt.h"

// The program's one numbering of signals; 0-3 belong to the framework.
enum SignalT : QP::QSignal {
    // The numbers in the comments hold while Q_USER_SIG is 4; another value would move the whole
    // list and fail the assertions below.
    CYCLE_SIG = QP::Q_USER_SIG,  // 4
    MINUTE_SIG,                  // 5
    EXPANDER_IRQ_SIG,            // 6
    KEY_PRESS_SIG,               // 7
    KEY_RELEASE_SIG,             // 8
    KEY_REPEAT_SIG,              // 9
    SENSOR_FRAME_SIG,            // 10
    SLAVE_FRAME_SIG,             // 11
    USB_FRAME_SIG,               // 12
    // Keeps 13 occupied: without it SENSOR_UART_POLL_SIG would drop to 13 and every later signal
    // by one.
    UNUSED_13_SIG,               // 13
    SENSOR_UART_POLL_SIG,        // 14
    SAMPLER_EVENT_SIG,           // 15
    TICK_SIG,                    // 16
    PGM_CHANGED_SIG,             // 17
    GEN_SETTINGS_CHANGED_SIG,    // 18
    SLAVE_PORT_SETTINGS_SIG,     // 19
    MFG_SETTINGS_CHANGED_SIG,    // 20
    EXT_GPIO_TIMER_SIG,          // 21
    IDLE_FLUSH_TIMEOUT_SIG,      // 22
    UI_PUMP_SIG,                 // 23
    UI_TICK_SIG,                 // 24
    REBOOT_SIG,                  // 25
    REBOOT_WAIT_SIG,             // 26
    FILESYS_UPDATE_SIG,          // 27
    UI_START_SIG,                // 28
    WATCHDOG_KICK_SIG,           // 29
    FORCE_QUERY_SIG,             // 30
    SENSOR_QUERY_TIMER_SIG,      // 31
    ALL_PORTS_QUERY_DONE_SIG,    // 32
    PORT_QUERY_DONE_SIG,         // 33
    SENSOR_IDENTIFIED_SIG,       // 34
    SENSOR_CONFIG_CHANGED_SIG,   // 35
    SENSOR_POLL_WAIT_SIG,        // 36
    SENSOR_REPLY_TIMEOUT_SIG,    // 37
    FORCE_QUERY_DELAY_SIG,       // 38
    IDENTIFY_PORT_SIG,           // 39
    IOMODULE_WAKE_SIG,           // 40
    ALARM_WAKE_SIG,              // 41
    USB_DRIVE_DETECT_SIG,        // 42
    USB_HOST_LEAVE_SIG,          // 43
    USB_EXPORT_SUMMARY_SIG,      // 44
    USB_HOST_POLL_SIG,           // 45
    USB_EXPORT_DATA_SIG,         // 46
    USB_EXPORT_SETTINGS_SIG,     // 47
    USB_IMPORT_SETTINGS_SIG,     // 48
    RAIN_TIP_SIG,                // 49
    IO_REFRESH_TIMEOUT_SIG,      // 50
    INTIO_WAKE_SIG,              // 51
    SLAVE_IDLE_TIMEOUT_SIG,      // 52
    // Must stay last, as it is one past the highest signal: a table of this size has indexes 0 to
    // 52.
    MAX_SIG                      // 53: size of the publish-subscribe table
};

static_assert(MAX_SIG == 53, "53 signals");
// The total alone misses an insertion balanced by a removal: one signal added before REBOOT_SIG
// and one dropped after it still give 53, but REBOOT_SIG becomes 26.
static_assert(REBOOT_SIG == 25 && SLAVE_IDLE_TIMEOUT_SIG == 52, "signal numbers are fixed");
