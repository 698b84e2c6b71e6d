#pragma once
#include "Types.h"

// Switches the supply of the four sensor ports: the quad DAC sets each
// port's level and a pin of SPI expander 1 switches it.
class TSensorPwrDriver {
public:
    struct PwrCtrlPinT {
        u32 m_pin;
        u8 m_onLevel;
        u8 m_offLevel;
    };
    static constexpr u32 kSettleMs = 100;

    bool On(u8 port, u32 level);
    bool Off(u8 port);
    static bool IsEnabled(u8 port) { return port < 4 && (m_isEnabled & (1u << port)) != 0; }

    static const PwrCtrlPinT m_pwrCtrlPinMap[4];

private:
    static u8 m_isEnabled;
};
