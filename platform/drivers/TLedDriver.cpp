/*
 * Drives a three-channel PWM LED from a table that gives each LED function the channels to darken
 * and the channels to light. On and Off both go through Apply, each with its own remembered
 * function, and change the flag bits only when Apply succeeds. Init has to come first, since a
 * channel that has not been opened refuses duty changes.
 */
#include "TLedDriver.h"

#include "GPIO.h"

TPwmDriver TLedDriver::m_led[3] = {
    TPwmDriver(TPwmDriver::PWM_UNIT_1, TPwmDriver::PWM_CHAN_0, TPwmDriver::PWM_POLARITY_INVERSED, 1000, 0),
    TPwmDriver(TPwmDriver::PWM_UNIT_0, TPwmDriver::PWM_CHAN_1, TPwmDriver::PWM_POLARITY_INVERSED, 1000, 0),
    TPwmDriver(TPwmDriver::PWM_UNIT_1, TPwmDriver::PWM_CHAN_1, TPwmDriver::PWM_POLARITY_INVERSED, 1000, 0),
};

namespace {

struct Step {
    u8 channel;
    u8 duty;  // percent when lit
};

struct FnColour {
    Step dark[2];  // the channels the function leaves dark, in order
    u8 darkCount;
    Step lit[2];   // its own channels, in order
    u8 litCount;
};

const FnColour kColours[4] = {
    {{{0, 0}, {2, 0}}, 2, {{1, TLedDriver::ledDutyCycleInPct}, {0, 0}}, 1},
    {{{1, 0}, {2, 0}}, 2, {{0, TLedDriver::ledDutyCycleInPct}, {0, 0}}, 1},
    {{{1, 0}, {0, 0}}, 2, {{2, TLedDriver::ledDutyCycleInPct}, {0, 0}}, 1},
    {{{2, 0}, {0, 0}}, 1, {{0, TLedDriver::ledDutyCycleInPct}, {1, 11}}, 2},
};

// One memory per direction, so flashing a single function writes its dark channels once for On and
// once for Off, then only the lit ones.
u32 lastOnFn = TLedDriver::LED_NONE;
u32 lastOffFn = TLedDriver::LED_NONE;

}  // namespace

TLedDriver::TLedDriver() : m_onFlags(0), m_gpio(nullptr) {}

TLedDriver::~TLedDriver() { delete m_gpio; }

bool TLedDriver::Init() {
    for (TPwmDriver& ch : m_led) {
        if (!ch.Open()) return false;
    }
    if (m_gpio == nullptr) m_gpio = new GPIO(GPIO::BANK_1, 6, GPIO::DIR_OUT, GPIO::VALUE_LOW);
    return true;
}

bool TLedDriver::Apply(LedFnT fn, bool light, u32& lastFn) {
    if (fn > LED_BACKUP_BATT_LOW) return false;
    // The check above keeps LED_NONE (4) from indexing past the four rows.
    const FnColour& c = kColours[fn];
    const bool change = fn != lastFn;
    if (change) {
        lastFn = fn;
        for (u8 i = 0; i < c.darkCount; ++i) {
            if (!m_led[c.dark[i].channel].ChangeDutyCycle(0)) return false;
        }
    }
    for (u8 i = 0; i < c.litCount; ++i) {
        // LED_BACKUP_BATT_LOW sets channel 0 to 40 percent and channel 1 to 11; Off sets both to
        // 0.
        if (!m_led[c.lit[i].channel].ChangeDutyCycle(light ? c.lit[i].duty : 0)) return false;
    }
    return true;
}

bool TLedDriver::On(LedFnT fn, char) {
    if (!Apply(fn, true, lastOnFn)) return false;
    m_onFlags = static_cast<u8>(m_onFlags | (1u << fn));
    return true;
}

bool TLedDriver::Off(LedFnT fn, char) {
    if (!Apply(fn, false, lastOffFn)) return false;
    m_onFlags = static_cast<u8>(m_onFlags & ~(1u << fn));
    return true;
}
