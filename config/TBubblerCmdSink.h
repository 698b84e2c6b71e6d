#pragma once
#include "Types.h"

// Where the program's RT5300 setters select the command of the next forced
// query: the RT5300 driver behind bubblerCmdLinkG; the code is also kept
// here.
class TBubblerCmdSink {
public:
    static void SetBubblerDataCmd(u8 code, u8 port);
    // The last code selected (kept whether or not a driver is wired).
    static u8 GetLastCode();
    static void ClearLastCode();
};
