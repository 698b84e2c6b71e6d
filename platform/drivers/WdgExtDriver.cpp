#include "WdgExtDriver.h"

bool WdgExtDriver::m_didWdgExpire = false;

bool WdgExtDriver::Init() { return true; }

void WdgExtDriver::Pet() {}
