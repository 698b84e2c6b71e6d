#pragma once
#include <mutex>

#include "Types.h"

// The 240 x 320 LCD (minimal stand-in: no drawing yet).
class TLcdDriver {
public:
    bool Init(const unsigned short* startImage);
    void ClearScreen(char noLock);
    void InfoMsg(u16 x, u16 y, const char* text);
    void ErrorMsg(u16 x, u16 y, const char* text);

private:
    std::mutex m_lock;
    bool m_initialised = false;
};
