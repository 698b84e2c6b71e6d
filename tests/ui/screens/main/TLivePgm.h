#pragma once
#include <gtest/gtest.h>

#include "TPgmSettings.h"

// A test's edit of the live program: a copy of it, changed by the test and
// put in place with Apply, as file 23 from a PC puts it (nothing checked).
class TLivePgm {
public:
    TLivePgm();
    TPgmSettings& operator*() { return m_pgm; }
    TPgmSettings* operator->() { return &m_pgm; }
    void Channel(u8 slot, u8 source, u8 sensorType, u8 param);
    void ChanAlarm(u8 slot, u8 logChan, u8 type);
    void SysAlarm(u8 slot, u8 kind);
    void Apply();

private:
    TPgmSettings m_pgm;
};
