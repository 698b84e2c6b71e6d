#pragma once
#include "TStandInSensor.h"

// The RT5300 driver's place: until its protocol is in the program the port
// is never identified.
class TBubbler : public TStandInSensor {
public:
    TBubbler() : TStandInSensor(SENSOR_BUBBLER) {}
    // What the sensor object tells the driver of a forced query.
    void SetForceQueryComplete(u8 state) { m_forceQueryComplete = state; }
    void SetForceQueryStatus(u8 status) { m_forceQueryStatus = status; }
    // The device id the class read at identification.
    static u16 getdeviceID() { return m_classDeviceId; }
    static void UpdateBubbleParameter(SensorPortT) {}

private:
    u8 m_forceQueryComplete = 0;
    u8 m_forceQueryStatus = 0;
    static u16 m_classDeviceId;
};
