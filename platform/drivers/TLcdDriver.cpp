#include "TLcdDriver.h"

bool TLcdDriver::Init(const unsigned short*) {
    m_initialised = true;
    return true;
}

void TLcdDriver::ClearScreen(char) {}

void TLcdDriver::InfoMsg(u16, u16, const char*) {}

void TLcdDriver::ErrorMsg(u16, u16, const char*) {}
