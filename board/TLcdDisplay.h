#pragma once
#include <cstdint>

// The display seam: where the LCD's scanned-out frame buffer comes from, the
// kernel's display controller on the unit, a file in the board root on the
// host.
class TLcdDisplay {
public:
    virtual ~TLcdDisplay() {}
    // Finds the display and maps its frame buffer; false when that fails.
    virtual bool Open() = 0;
    // Restores the display set-up found by Open and unmaps the buffer.
    virtual void Close() = 0;
    virtual uint8_t* Address() const = 0;
    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;
};
