#include <gtest/gtest.h>

#include <cmath>

#include "ConfigLinks.h"
#include "TAreaVelCirc.h"
#include "TAreaVelRect.h"
#include "TPgmSettings.h"
#include "TVuko.h"
#include "TVukoSiteCoefModel.h"
#include "UtilLinks.h"

namespace {

// The Kir-Vuko driver reading the test's program, so that the search is
// checked against what the driver computes from what is stored.
struct TVukoOver : TVuko {
    // The driver must be pointed at the test's program before Init is called, so the constructor
    // does it.
    explicit TVukoOver(TPgmSettings& pgm) { m_pgm = &pgm; }
};

// The sensor's own evaluation of a coefficient once stored: its flow
// multiplier (MGD per ft/s) at level h.
double DriverMultiplier(TPgmSettings& pgm, u32 port, f32 n, f32 h) {
    // EXPECT is used because ASSERT cannot return from a function with a result; a refused store
    // is reported with its coefficient and the evaluation still runs.
    EXPECT_TRUE(pgm.PutVukoSiteCoef(port, n)) << n;
    TVukoOver vuko(pgm);
    vuko.Init(static_cast<SensorPortT>(port));
    return vuko.GetVelToFlowMultiplier(h);
}

class SiteCoefModel : public ::testing::Test {
protected:
    void SetUp() override {
        WireUtilStandIns();
        WireConfigStandIns();
    }
    // Each call sets the type, both arguments and the sediment, so nothing from an earlier row
    // remains. A failed ASSERT leaves only this helper, not the test that called it.
    void Channel(PrimDevTypeT type, f32 a0, f32 a1 = 0, f32 sediment = 0) {
        ASSERT_TRUE(m_pgm.PutFlowPdType(kPort, static_cast<u16>(type)));
        ASSERT_TRUE(m_pgm.PutFlowPdArg(kPort, 0, a0));
        ASSERT_TRUE(m_pgm.PutFlowPdArg(kPort, 1, a1));
        ASSERT_TRUE(m_pgm.PutKirVukoSediment(kPort, sediment));
    }
    static constexpr u32 kPort = 1;
    TPgmSettings m_pgm{0};
    TVukoSiteCoefModel m_model;
};

TEST_F(SiteCoefModel, ModelTable) {
    // Giving up returns 0.011 and sets the flag. The flume's 0.05, the missing device's 0 and the
    // tiny value for a level under the sediment are results without the flag.
    struct Row {
        const char* what;
        PrimDevTypeT type;
        f32 a0, a1, sediment, h, vm, va;
        // The tolerance is absolute: 1e-4 for searched values, 1e-9 for fixed ones, and 0 where
        // the result has to be exactly 0.
        double coef, tolerance;
        bool gaveUp;
    } const rows[] = {
        {"pipe", PD_AREA_VEL_CIRC, 12, 0, 0, 6, 2, 2, 0.0098288, 1e-4, false},
        {"pipe, slower actual", PD_AREA_VEL_CIRC, 12, 0, 0, 6, 2, 1.5, 0.0284628, 1e-4, false},
        {"pipe, faster actual", PD_AREA_VEL_CIRC, 12, 0, 0, 6, 2, 3, 0.0046427, 1e-4, false},
        {"rectangle", PD_AREA_VEL_RECT, 12, 24, 0, 6, 2, 2, 0.0174601, 1e-4, false},
        {"level too low", PD_AREA_VEL_CIRC, 12, 0, 0, 0.005f, 2, 2, 0.011, 1e-9, true},
        {"level too low, rectangle", PD_AREA_VEL_RECT, 12, 24, 0, 0.005f, 2, 2, 0.011, 1e-9, true},
        {"no flow", PD_AREA_VEL_CIRC, 12, 0, 0, 6, 2, 0, 0.011, 1e-9, true},
        {"level below the sediment", PD_AREA_VEL_CIRC, 12, 0, 3, 2, 2, 2, 1.9073e-7, 1e-10, false},
        {"full pipe", PD_AREA_VEL_CIRC, 12, 0, 0, 13, 2, 2, 0.0122843, 1e-4, false},
        {"flume", PD_FLUME_TRAP_12IN_45DEG, 0, 0, 0, 6, 2, 2, 0.05, 1e-9, false},
        {"no device", PD_AREA_VEL_CIRC, 0, 0, 0, 6, 2, 2, 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Channel(r.type, r.a0, r.a1, r.sediment);
        // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
        // fails in both directions.
        bool gaveUp = !r.gaveUp;
        EXPECT_NEAR(m_model.KirVukoCalcSiteCoef(m_pgm, kPort, r.h, r.vm, r.va, &gaveUp), r.coef, r.tolerance);
        EXPECT_EQ(gaveUp, r.gaveUp);
    }
}

TEST_F(SiteCoefModel, PipeFlowInMgdAndTheExactRatioStop) {
    TAreaVelCirc pipe;
    ASSERT_EQ(pipe.Init(12, 0, 0, 0, 0, nullptr), 0);
    double gpm = 0;
    ASSERT_EQ(pipe.CalcFlow(gpm, 6, 2), 0);
    // Gallons per minute times 1440 minutes, divided by a million, gives MGD: a half full 12 inch
    // pipe at 2 ft/s carries about 352.5 gpm, or 0.507616 MGD.
    EXPECT_NEAR(gpm * 1440 / 1e6, 0.507616, 1e-6);
    EXPECT_NEAR(TVukoSiteCoefModel::GetCalibCorrFac(1), 1.2500941, 1e-6);
    // The factor stops changing at a ratio of 2, which is a level equal to the diameter, so a
    // surcharged pipe counts as full.
    EXPECT_FLOAT_EQ(TVukoSiteCoefModel::GetCalibCorrFac(3), TVukoSiteCoefModel::GetCalibCorrFac(2));

    // A flow chosen so that the first round's ratio is exactly 1 keeps the
    // start of the search.
    const f32 d = 12, h = 6, vm = 2;
    f32 sc[3] = {0, 0, 0};
    // Without sediment both corrections are a quarter turn, pi / 2.
    TVukoSiteCoefModel::CalcSedimentCorrections(0, d, sc);
    EXPECT_FLOAT_EQ(sc[0], 1.5707964f);
    EXPECT_FLOAT_EQ(sc[1], 1.5707964f);
    // Here 2 * 6 / 12 = 1, the half full pipe.
    const f32 r = 2 * h / d;
    const f32 f = TVukoSiteCoefModel::GetCalibCorrFac(r);
    f32 m = 0, n = 0;
    TVukoSiteCoefModel::SetCircMaxManning(&m, &n, TVukoSiteCoefModel::START_COEF, d);
    // The casts to f32 are part of the calculation: the ratio has to be exactly 1, and rounding at
    // another step could move it off by one float.
    const auto a = static_cast<f32>(-1.66135e-05 * std::pow(12.0, 2.1666666667));
    const auto b = static_cast<f32>(static_cast<f32>(2.48791 + 0.007333333 * d) + std::log(static_cast<double>(f)));
    f32 num = a * vm;
    num = num * TVukoSiteCoefModel::AH16(r, sc);
    // Scan the floats around the flow that makes the first ratio 1.
    const auto q0 = static_cast<f32>(m * num / (f * (std::log(n) + b) * n));
    f32 q = q0;
    // Going back 64 floats first lets the 128 tries below cover both sides of q0, for a flow
    // between 0 and 1.
    for (int i = 0; i < 64; ++i) q = std::nextafter(q, 0.0f);
    bool found = false;
    for (int i = 0; i < 128; ++i) {
        const auto k = static_cast<f32>(num / (static_cast<double>(f) * q));
        // The comparison is exact on purpose, and the break keeps q at the flow that met it for
        // the call below.
        found = (m * k) / ((std::log(n) + b) * n) == 1.0f;
        if (found) break;
        q = std::nextafter(q, 1.0f);
    }
    ASSERT_TRUE(found);
    // Equality without tolerance shows that the starting coefficient comes back without a single
    // correction.
    EXPECT_EQ(TVukoSiteCoefModel::CalcSiteCoefficient(2, vm, h, q, 0, PD_AREA_VEL_CIRC, d, 0),
              TVukoSiteCoefModel::START_COEF);
}

TEST_F(SiteCoefModel, RoundTripThroughTheSensorsForwardModel) {
    // The coefficient found for an actual velocity makes the sensor report
    // that velocity's flow from its own reading, without sediment: within
    // 0.5 %, and the error of storing it to 0.0001 (half a stored step,
    // measured as the driver's flow one step either side).
    const auto roundTrip = [this](f32 n, f32 h, f32 vm, double target) {
        // A ratio of 1 means the driver reports the target flow. Down and up lie two stored steps
        // apart, so a quarter of their difference is half a step: with 1.010 and 0.990 it adds
        // 0.005 to the allowed 0.005.
        const double at = DriverMultiplier(m_pgm, kPort, n, h) * vm / target;
        const double up = DriverMultiplier(m_pgm, kPort, n + 0.0001f, h) * vm / target;
        const double down = DriverMultiplier(m_pgm, kPort, n - 0.0001f, h) * vm / target;
        return std::fabs(at - 1.0) <= 0.005 + std::fabs(down - up) / 4;
    };
    for (const f32 d : {8.0f, 12.0f, 24.0f, 48.0f}) {
        for (const f32 frac : {0.2f, 0.4f, 0.6f, 0.8f}) {
            for (const f32 va : {1.5f, 2.0f, 2.5f}) {
                const f32 h = d * frac, vm = 2;
                Channel(PD_AREA_VEL_CIRC, d);
                const f32 n = m_model.KirVukoCalcSiteCoef(m_pgm, kPort, h, vm, va);
                // The target comes from the area-velocity device at the actual velocity va, while
                // the driver is given the sensor's reading vm; the coefficient has to bridge the
                // two.
                TAreaVelCirc pipe;
                pipe.Init(d, 0, 0, 0, 0, nullptr);
                double gpm = 0;
                pipe.CalcFlow(gpm, h, va);
                const double target = gpm * 1440 / 1e6;
                EXPECT_TRUE(roundTrip(n, h, vm, target))
                    << "pipe " << d << " h " << h << " va " << va << " n " << n;
            }
        }
    }
    for (const f32 w : {12.0f, 24.0f, 48.0f}) {
        for (const f32 h : {3.0f, 6.0f, 12.0f}) {
            for (const f32 va : {1.5f, 2.0f, 2.5f}) {
                const f32 vm = 2;
                // The second dimension stays at 36, above the highest level of 12, so no case here
                // overfills the channel.
                Channel(PD_AREA_VEL_RECT, w, 36);
                const f32 n = m_model.KirVukoCalcSiteCoef(m_pgm, kPort, h, vm, va);
                TAreaVelRect rect;
                rect.Init(w, 36, 0, 0, 0, nullptr);
                double gpm = 0;
                rect.CalcFlow(gpm, h, va);
                const double target = gpm * 1440 / 1e6;
                EXPECT_TRUE(roundTrip(n, h, vm, target))
                    << "rectangle " << w << " h " << h << " va " << va << " n " << n;
            }
        }
    }
}

}  // namespace
