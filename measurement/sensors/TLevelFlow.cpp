/*
 * Turns a level and a velocity into flow through the sensor's primary device, and looks up the
 * velocity that another port's driver last measured.
 */
#include "TLevelFlow.h"

#include <cmath>

#include "TEventIds.h"
#include "TPgmSettings.h"
#include "TPrimaryDevice.h"
#include "TSensor.h"
#include "UtilLinks.h"

f32 TLevelFlow::SourceVelocity(const TPgmSettings& pgm, SensorPortT port) {
    const u8 src = pgm.GetFlowVelSrc(port);
    // The setting counts ports from 1 and SensorPortT from 0, so source 1 reads port 0.
    if (src < 1 || src > TSensor::kNumPorts) return 0;
    const TSensor* d = TSensor::GetSensorDriver(static_cast<SensorPortT>(src - 1));
    return d != nullptr ? d->GetLastVelocity() : 0;
}

bool TLevelFlow::Compute(TSensor& sensor, f32 level, f32 velocity, f32 sediment, bool sedimentCorrection,
                         f32& flow) {
    TPrimaryDevice* pd = sensor.GetPrimaryDevice();
    double q1 = 0, q2 = 0;
    if (pd == nullptr || pd->CalcFlow(q1, level, velocity) != 0 ||
        (sedimentCorrection && pd->CalcFlow(q2, sediment, velocity) != 0)) {
        eventSinkLinkG->AddEvent(TEventIds::EVT_PRIMARY_DEVICE_ERROR, 1);
        return false;
    }
    if (!sedimentCorrection) {
        flow = static_cast<f32>(q1);
    } else {
        // Sizes are compared so that reverse flow keeps its sign: -5 less -2 gives -3, while 2
        // less 3 gives 0.
        flow = std::fabs(q1) > std::fabs(q2) ? static_cast<f32>(q1 - q2) : 0.0f;
    }
    return true;
}
