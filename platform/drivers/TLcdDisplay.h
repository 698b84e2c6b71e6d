#pragma once
#include "Types.h"

// Where the LCD's scanned-out frame buffer comes from: the kernel's display
// controller on the unit, a file in the board root on the host.
class TLcdDisplay {
public:
    virtual ~TLcdDisplay() {}
    // Finds the display and maps its frame buffer; false when that fails.
    virtual bool Open() = 0;
    // Restores the display set-up found by Open and unmaps the buffer.
    virtual void Close() = 0;
    virtual u8* Address() const = 0;
    virtual u32 Width() const = 0;
    virtual u32 Height() const = 0;
};
