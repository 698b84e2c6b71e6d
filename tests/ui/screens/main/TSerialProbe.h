#pragma once
#include "rs485Slave.h"

class TSerialFsm;

// The RS-485 slave object (serialFsmG) given a port of its own that is never
// opened, whose transmission flag a test sets as a request under way does.
// The object's own port, if any, is back when the probe goes.
class TSerialProbe {
public:
    TSerialProbe();
    ~TSerialProbe();
    TSerialProbe(const TSerialProbe&) = delete;
    TSerialProbe& operator=(const TSerialProbe&) = delete;

    void Transmitting(bool on) { m_port.SetDataTransmissionFlag(on ? 1 : 0); }

private:
    rs485Slave m_port;
    rs485Slave* m_kept;
};
