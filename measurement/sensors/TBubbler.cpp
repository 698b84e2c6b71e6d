#include "TBubbler.h"

u16 TBubbler::m_classDeviceId = 0;
