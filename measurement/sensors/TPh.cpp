#include "TPh.h"

void TPh::Init(SensorPortT port) {
    m_port = port;
    m_alwaysOn = 1;
}
