#pragma once
#include <cstdint>

class PegThing;

// Message numbers of the toolkit; user messages start at PM_FIRST_USER.
enum PegMessageTypeT : uint16_t {
    PM_ADD = 1,           // presentation manager: show the source window on top
    PM_CLOSE = 6,         // presentation manager: remove and delete the source window
    PM_HIDE = 7,          // notification: the thing leaves the screen
    PM_SHOW = 8,          // notification: the thing is on the screen
    PM_PARENTSIZED = 12,  // notification: the parent's rectangle changed
    PM_EXIT = 22,         // presentation manager: dispatch answers -PM_EXIT
    PM_TIMER = 32,        // a timer expired; iData is the timer id
    PM_FIRST_USER = 0x4000,
};

// One queued message. type, target and iData identify it for folding; the
// payload (source, lData, pData) is what a fold replaces. No target: the
// window with the input focus.
struct PegMessage {
    explicit PegMessage(uint16_t type = 0, PegThing* target = nullptr, int32_t iData = 0)
        : type(type), target(target), source(nullptr), iData(iData), lData(0), pData(nullptr) {}

    uint16_t type;
    PegThing* target;
    PegThing* source;
    int32_t iData;
    int32_t lData;
    void* pData;
};
