#pragma once
#include "PrimDevTypeT.h"
#include "TPrimaryDeviceSet.h"
#include "Types.h"

class TPgmSettings;

// Turns one velocity calibration of a Kir-Vuko port into the port's site
// coefficient: the flow that the actual velocity gives in the channel is
// matched by a step-halving search for the coefficient of the Manning-type
// equation driven by the sensor's own velocity. Working values are 32-bit
// floats, products with the constants are formed in double, so that results
// agree with the sensor's own evaluation of the stored coefficient.
class TVukoSiteCoefModel {
public:
    // Given for an input the search cannot use (no level, no flow, a channel
    // too small, sediment above the channel).
    static constexpr f32 FALLBACK_COEF = 0.011f;
    // Start of the search; also the result for a device the model does not
    // cover.
    static constexpr f32 START_COEF = 0.05f;

    // The model's entry: the coefficient for the actual velocity entered in
    // the copy's velocity unit, at the measured level h (inches, sensor offset
    // included) and the measured mean velocity vm (ft/s). 0 when the port has
    // no primary device that accepts the copy's arguments. gaveUp (optional)
    // is set when the result is the fallback, not a search outcome.
    f32 KirVukoCalcSiteCoef(const TPgmSettings& pgm, u32 port, f32 h, f32 vm, f32 actual, bool* gaveUp = nullptr);
    // True when the port's device type exists and accepts the copy's
    // arguments; checked on a private instance, never on a driver's device.
    bool HasPrimaryDevice(const TPgmSettings& pgm, u32 port);

    static f32 CalcSiteCoefficient(f32 va, f32 vm, f32 h, f32 q, f32 s, PrimDevTypeT type, f32 d1, f32 d2,
                                   bool* gaveUp = nullptr);
    static void CalcSedimentCorrections(f32 s, f32 d, f32* sc);
    static f32 AH16(f32 r, f32* sc);
    static f32 GetCalibCorrFac(f32 x);
    static void SetCircMaxManning(f32* m, f32* n, f32 a, f32 d);
    static void SetRectMaxManning(f32* m, f32* n, f32 a);

private:
    // Scratch devices for the argument check: the drivers' shared objects are
    // configured by their own threads.
    TPrimaryDeviceSet m_devices;
};
