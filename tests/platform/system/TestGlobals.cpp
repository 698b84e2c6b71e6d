// The globals the system and idle objects reach, for tests that run those
// objects without the program's table of global instances.
#include "Global.h"

TTimer timerG;
TLcdDriver lcdG;
TWdgDriver wdgG;
WdgExtDriver wdgExtG;
