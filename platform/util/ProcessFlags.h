#pragma once
#include <atomic>

#include "Types.h"

// Process-wide flags of the program, zero at start.
extern u8 DEBUG_MODE;                    // started with "DEBUG_MODE_ON"
extern std::atomic<u8> isAsserted;       // set by the first failed assertion
extern std::atomic<u8> isQPRunStarted;   // the tick loop has begun
extern u8 isFirstTimeG;                  // the SRAM first-start marker was missing

// Module and decimal line of the first failed assertion. Fixed buffers: the
// handler may run in a signal handler.
extern char assertFlNameG[64];
extern char assertFlLineG[16];
