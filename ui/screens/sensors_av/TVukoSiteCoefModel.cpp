/*
 * Finds the site coefficient at which a channel's calculated flow agrees with the flow at a
 * velocity the user gives. KirVukoCalcSiteCoef turns that velocity into a flow using the port's
 * primary device, and CalcSiteCoefficient reduces geometry, depth and measured velocity to two
 * numbers, k and b. Search then tries coefficients until the ratio built from them reaches 1.
 * Circular and rectangular channels have their own formulas and limits; other types get
 * START_COEF.
 */
#include "TVukoSiteCoefModel.h"

#include <cmath>

#include "TAreaVelCirc.h"
#include "TAreaVelRect.h"
#include "TPgmSettings.h"
#include "UiTools.h"

namespace {
constexpr f32 kFirstStep = 0.025f;
constexpr int kRounds = 18;
constexpr f32 kLeastLevel = 0.01f;
constexpr f32 kLeastAbsFlow = 1e-8f;
constexpr f32 kLeastPipeFlow = 0.0001f;
constexpr f32 kLeastDimension = 1.0f;
constexpr f32 kHalfPi = 1.5707964f;
constexpr u32 kArgs = 5;

// The step-halving search shared by both channels: Manning(n, &m, &lim)
// limits the coefficient; the search stops early on a ratio of exactly 1.
template <class Manning>
f32 Search(f32 k, f32 b, Manning manning) {
    f32 n = TVukoSiteCoefModel::START_COEF;
    f32 step = kFirstStep;
    // The steps 0.025, 0.0125 and so on add up to just under 0.05, so the result stays within that
    // distance of START_COEF. The last step is about 0.0000002.
    for (int i = 0; i < kRounds; ++i) {
        f32 m = 0, lim = 0;
        manning(n, &m, &lim);
        const f32 ratio = (m * k) / ((std::log(lim) + b) * lim);
        if (ratio == 1.0f) break;
        if (ratio > 1.0f)
            n += step;
        else
            n -= step;  // also when the ratio is not a number
        step /= 2;
    }
    return n;
}

f32 GiveUp(bool* gaveUp) {
    // The fallback looks like an ordinary result, so the flag is what tells a caller that nothing
    // was calculated.
    if (gaveUp != nullptr) *gaveUp = true;
    return TVukoSiteCoefModel::FALLBACK_COEF;
}
}  // namespace

bool TVukoSiteCoefModel::HasPrimaryDevice(const TPgmSettings& pgm, u32 port) {
    TPrimaryDevice* dev = m_devices.Get(pgm.GetFlowPdType(port));
    if (dev == nullptr) return false;
    double a[kArgs];
    for (u32 i = 0; i < kArgs; ++i) a[i] = pgm.GetFlowPdArg(port, i);
    // Besides answering, this loads the port's arguments into the shared device object. An Init
    // result of 0 means they were accepted.
    return dev->Init(a[0], a[1], a[2], a[3], a[4], pgm.GetFlowTablePtr(port)) == 0;
}

f32 TVukoSiteCoefModel::KirVukoCalcSiteCoef(const TPgmSettings& pgm, u32 port, f32 h, f32 vm, f32 actual,
                                            bool* gaveUp) {
    if (gaveUp != nullptr) *gaveUp = false;
    const f32 s = pgm.GetVukoLvlSediment(port);
    // Only the actual velocity is converted; h and vm are used as they come and must already be in
    // base units.
    const f32 va = ConvertToBaseUnit(PARAM_VELOCITY, pgm.GetUnitPref(PARAM_VELOCITY), actual);
    // Zero stands for no usable device, and gaveUp stays false in that case.
    if (!HasPrimaryDevice(pgm, port)) return 0;
    const auto type = static_cast<PrimDevTypeT>(pgm.GetFlowPdType(port));
    const f32 d1 = type <= PD_AREA_VEL_RECT ? pgm.GetFlowPdArg(port, 0) : 0;
    const f32 d2 = type == PD_AREA_VEL_RECT ? pgm.GetFlowPdArg(port, 1) : 0;
    // The flow at the actual velocity on private shapes, in gpm.
    double q = 1000;
    if (type == PD_AREA_VEL_CIRC) {
        TAreaVelCirc circ;
        circ.Init(d1, 0, 0, 0, 0, nullptr);
        circ.CalcFlow(q, h, va);
    } else if (type == PD_AREA_VEL_RECT) {
        TAreaVelRect rect;
        rect.Init(d1, d2, 0, 0, 0, nullptr);
        rect.CalcFlow(q, h, va);
    }
    // Gallons per minute to million gallons per day: the preset 1000 becomes 1.44. Types other
    // than the two above keep that preset, which passes the least-flow check.
    const auto mgd = static_cast<f32>(q * 60 * 24 / 1000000);
    return CalcSiteCoefficient(va, vm, h, mgd, s, type, d1, d2, gaveUp);
}

f32 TVukoSiteCoefModel::CalcSiteCoefficient(f32 va, f32 vm, f32 h, f32 q, f32 s, PrimDevTypeT type, f32 d1, f32 d2,
                                            bool* gaveUp) {
    (void)va;  // the flow q already carries it
    if (gaveUp != nullptr) *gaveUp = false;
    if (h < kLeastLevel || std::fabs(q) < kLeastAbsFlow) return GiveUp(gaveUp);
    if (type == PD_AREA_VEL_CIRC) {
        const f32 d = d1;
        // Sediment deeper than the pipe would put a negative number under the root in
        // CalcSedimentCorrections.
        if (d < kLeastDimension || s > d || q < kLeastPipeFlow) return GiveUp(gaveUp);
        f32 sc[3] = {0, 0, 0};
        CalcSedimentCorrections(s, d, sc);
        const auto a = static_cast<f32>(-1.66135e-05 * std::pow(static_cast<double>(d), 2.1666666667));
        const f32 ds = d - s;
        auto b = static_cast<f32>(2.48791 + 0.007333333 * ds);
        // Depth in radii: 0 is empty, 1 half full, 2 full.
        const auto r = static_cast<f32>(2.0 * h / d);
        const f32 f = GetCalibCorrFac(r);
        f32 num = a * vm;
        num = num * AH16(r, sc);
        const auto k = static_cast<f32>(num / (static_cast<double>(f) * q));
        // With f dividing k and its logarithm added to b, the search in effect uses the
        // coefficient times f in both places where it appears.
        b = static_cast<f32>(b + std::log(static_cast<double>(f)));
        return Search(k, b, [d](f32 n, f32* m, f32* lim) { SetCircMaxManning(m, lim, n, d); });
    }
    if (type == PD_AREA_VEL_RECT) {
        const f32 w = d1, hh = d2;
        if (hh < kLeastDimension || w < kLeastDimension || s > hh) return GiveUp(gaveUp);
        const auto a = static_cast<f32>(-8.8936819e-05 * std::pow(static_cast<double>(w), 1.1666666667));
        const f32 b = 2.5180089f;
        const f32 hs = h - s;
        const f32 half = w / 2;
        const f32 avh = a * vm * hs;
        // The quotient is the hydraulic radius over half the width: 12 of flow depth in a width of
        // 24 gives 0.5, whose sixth root is about 0.89.
        const auto k = static_cast<f32>(avh * std::pow(static_cast<double>(hs / (half + hs)), 0.1666666667) / q);
        return Search(k, b, [](f32 n, f32* m, f32* lim) { SetRectMaxManning(m, lim, n); });
    }
    return START_COEF;
}

void TVukoSiteCoefModel::CalcSedimentCorrections(f32 s, f32 d, f32* sc) {
    // Runs from -1 without sediment to 1 for a pipe full of it. Without sediment both corrections
    // come to half pi.
    const auto x = static_cast<f32>(2.0 * s / d - 1.0);
    const f32 y = std::sqrt(1 - x * x);
    const f32 t = std::atan2(x, y);
    sc[0] = -(x * y + t);
    sc[1] = y - t;
}

f32 TVukoSiteCoefModel::AH16(f32 r, f32* sc) {
    const f32 x = r - 1;
    if (x < -0.9999f) return 0;
    f32 a = 0, q = 0;
    // Full or overfull: the angle is fixed at half pi, which also avoids the root of a negative
    // number. A clean full pipe gives an area of pi and a quotient of 1.
    if (x > 0.9999f) {
        a = sc[0] + kHalfPi;
        q = a / (sc[1] + kHalfPi);
    } else {
        const f32 y = std::sqrt(1 - x * x);
        const f32 t = std::atan2(x, y);
        a = x * y + t + sc[0];
        q = a / (sc[1] + t);
    }
    sc[2] = a;
    return a * std::pow(q, 0.16666667f);
}

f32 TVukoSiteCoefModel::GetCalibCorrFac(f32 x) {
    // Depths above full count as full. The polynomial gives 1.0024 at 0 and about 1.25 at half
    // full.
    const double v = x > 2 ? 2.0 : x;
    return static_cast<f32>(
        ((((((0.606412 * v - 4.557155) * v + 13.836006) * v - 21.794631) * v + 19.067987) * v - 9.362575) * v +
         2.45165) *
            v +
        1.0024);
}

void TVukoSiteCoefModel::SetCircMaxManning(f32* m, f32* n, f32 a, f32 d) {
    // The largest coefficient a pipe of this diameter takes.
    const auto lim = static_cast<f32>(0.02388 * std::exp(-0.014578 * d / 2));
    // Above the pipe's limit the coefficient is held there and m falls in a straight line from 1
    // to 0.25 at 0.1. With a limit of 0.02, an a of 0.06 gives 0.625.
    if (a > 0.1f) {
        *n = lim;
        *m = 0.25f;
    } else if (a <= lim) {
        *m = 1;
        *n = a;
    } else {
        *n = lim;
        *m = static_cast<f32>(1 + 0.75 * (a - lim) / (lim - 0.1));
    }
}

void TVukoSiteCoefModel::SetRectMaxManning(f32* m, f32* n, f32 a) {
    // The line meets 1 at 0.0295, so m has no jump there; an a of 0.05 gives about 0.78.
    if (a > 0.0295f) {
        *m = static_cast<f32>(1.3138298 - 10.638298 * a);
        *n = 0.0295f;
    } else {
        *m = 1;
        *n = a;
    }
}
