#pragma once
#include "Types.h"

// Where the program's RT5300 setters select the command of the next forced
// query. The RT5300 driver connects its own selection operation; until it
// does, the code is only kept here.
class TBubblerCmdSink {
public:
    typedef void (*CmdFn)(u8 code, u8 port);

    static void SetBubblerDataCmd(u8 code, u8 port);
    static void Connect(CmdFn fn);
    // The last code selected (kept whether or not a driver is connected).
    static u8 GetLastCode();
    static void ClearLastCode();
};
