/*
 * Records when this source was compiled, not when the program was linked.
 */
#include "AppVersion.h"

const char* const appBuildDateG = __DATE__;
