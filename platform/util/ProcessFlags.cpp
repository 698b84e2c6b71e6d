/*
 * Storage for the shared flags, constant-initialised before any dynamic constructor.
 */
#include "ProcessFlags.h"

u8 DEBUG_MODE = 0;
std::atomic<u8> isAsserted{0};
std::atomic<u8> isQPRunStarted{0};
u8 isFirstTimeG = 0;
char assertFlNameG[64] = {};
char assertFlLineG[16] = {};
