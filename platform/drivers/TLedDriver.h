#pragma once
#include "TPwmDriver.h"
#include "Types.h"

class GPIO;

// The multi-colour status LED behind three PWM channels. Each LED function
// is one colour; the system object flashes one of them to show the unit's
// state.
class TLedDriver {
public:
    enum LedFnT : u32 { LED_ALL_WELL = 0, LED_ALARM = 1, LED_PGM_MISMATCH = 2, LED_BACKUP_BATT_LOW = 3, LED_NONE = 4 };
    static constexpr u32 ledDutyCycleInPct = 40;

    TLedDriver();
    virtual ~TLedDriver();
    TLedDriver(const TLedDriver&) = delete;
    TLedDriver& operator=(const TLedDriver&) = delete;

    bool Init();
    bool On(LedFnT fn, char unused = 0);
    bool Off(LedFnT fn, char unused = 0);
    bool IsOn(LedFnT fn) const { return fn < 32 && (m_onFlags & (1u << fn)) != 0; }

    static TPwmDriver m_led[3];

private:
    // Sets fn's channels (to its colour, or dark), darkening first, on a
    // change of function, the channels fn leaves dark.
    bool Apply(LedFnT fn, bool light, u32& lastFn);

    u8 m_onFlags;
    GPIO* m_gpio;
};
