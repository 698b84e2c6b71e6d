/*
 * Checks the devices against worked examples: each row of kCases gives a type, its Init arguments,
 * a level and the expected flow, area, multiplier or maximum level. EveryWorkedExample configures
 * a device from a new set, and Measure calls the method that the row's kind asks for and turns the
 * flow from gpm into the row's unit. Expected values come from the rating functions at the top,
 * which work in feet and cfs while levels are given in inches, or from literal numbers. The other
 * tests cover the static helpers and the state a U-shaped channel keeps between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PrimaryDeviceTables.h"
#include "TPrimaryDeviceSet.h"
#include "TWeirV.h"

namespace {

// Gallons per minute in one cubic foot per second. CalcFlow reports gpm, so expected values in cfs
// are compared after dividing by this.
const double kCfsGpm = 448.83116883;
const double kPi = 3.14159265358979323846;

// Independent forms of the ratings, for the values the examples give as a
// formula rather than a number.
double Trap12(double h) { return 3.23 * std::pow(h, 2.5) + 0.63 * std::pow(h, 1.5) + 0.05; }
// Discharge coefficient of a V-notch for its angle in degrees. At 90: 0.607165 - 0.078702 +
// 0.049442 = 0.577905, inside the range the Helpers test demands of NotchCe.
double Ce(double a) { return 0.607165052 - 0.000874466963 * a + 6.10393334e-6 * a * a; }
// Head correction in feet for the same angle; at 90 degrees it comes to about 0.0029025.
double Kh(double a) { return 0.0144902648 - 0.00033955535 * a + 3.29819003e-6 * a * a - 1.06215442e-8 * a * a * a; }
double VNotch(double a, double h) { return 4.28 * Ce(a) * std::tan(a / 57.29577951 / 2) * std::pow(h + Kh(a), 2.5); }
// Usable only for h above 0.003 * l: below that the base of the power is negative and gives NaN,
// and h = 0 divides by zero. The rows at those heads therefore expect a literal 0. For l = 24 in
// the limit is 0.072 in.
double Brit(double cv, double b, double l, double h) {
    return 3.088 * cv * (1 - 0.006 * l / b) * std::pow(1 - 0.003 * l / h, 1.5) * b * std::pow(h, 1.5);
}
// Coefficients run from the constant term upwards, with p holding the current power of h. The
// constant is not 0, so the polynomial does not pass through zero flow at zero head; the
// half-minimum row expects half of Pb12(0.12) instead of Pb12(0.06).
double Pb12(double h) {
    const double c[] = {0.001285249, 0.160814, 4.074878, -4.868885, 5.194802, 5.391436, -2.3493, -15.932, 11.682};
    double q = 0, p = 1;
    for (double v : c) {
        q += v * p;
        p *= h;
    }
    return q;
}
// Head in feet. Exponents are 0, 0.5, 1.5 and 2.5; the HM rows show that the set of exponents
// differs between sizes.
double HsSmall04(double h) {
    return 0.000109 - 0.001305 * std::sqrt(h) + 0.0732846 * std::pow(h, 1.5) + 0.6645462 * std::pow(h, 2.5);
}
// Roughness n, slope s, flow area a in square feet and wetted perimeter p in feet; a / p is the
// hydraulic radius, and 1.486 is the factor for US units.
double Manning(double n, double s, double a, double p) { return 1.486 / n * a * std::pow(a / p, 2.0 / 3.0) * std::sqrt(s); }
// Takes the head in millimetres and gives litres per second. One inch is 25.4 mm: 0.001035 *
// 26.15^1.853 = 0.43804, the figure of the RBC row at 1 in.
double Rbc50(double mm) { return 0.001035 * std::pow(0.75 + mm, 1.853); }

// Selects both the method Measure calls and the unit of the expected value. GPM, CFS, MGD and LPS
// are all flows from CalcFlow.
enum KindT { GPM, CFS, MGD, LPS, AREA_IN2, MAX_LVL_IN, MULT };
enum TableT { NO_TABLE, LEVEL_AREA, HEAD_FLOW };
// Negative so that it cannot be mistaken for a number of decimals.
const int kRel = -1;  // compare to 1e-9 relative; else the number of decimals given

// The fields follow the order of the brace lists below, so a new field in the middle would shift
// every row. Level is in inches, velocity in feet per second, and arguments left out of a are 0.
struct Case {
    const char* what;
    u32 type;
    double a[5];
    TableT table;
    double level;
    double velocity;
    KindT kind;
    double expect;
    int digits;
};

// The table stores fractions as 16-bit numbers, with 65535 standing for the full maximum. Point 10
// holds 10000, so its area is 100 * 10000 / 65535 = 15.26 in², and its multiplier is 2 * 35000 /
// 65535 = 1.068.
const double kHalfFraction = 65535;
double LvlArea(u32 i) { return 100.0 * AreaFraction(i) / kHalfFraction; }     // Amax 100 in²
double LvlMult(u32 i) { return 2.0 * MultiplierFraction(i) / kHalfFraction; }  // Mmax 2

// Types are written as plain numbers, so renumbering the PD_ constants breaks these rows. Many
// rows sit on the edge of a rule: below the minimum head the flow falls in a straight line to zero
// (1.2 in is half of 2.4 in, so half the flow), above the maximum it stays at the top value, and
// between table rows it is interpolated. The British ratio 0.51 expects the mean of 1.0635 and
// 1.0695, which is 1.0665.
const std::vector<Case> kCases = {
    // Fixed trapezoidal flumes, San Dimas and British flumes
    {"12in45 at the minimum head", 22, {}, NO_TABLE, 2.4, 0, CFS, 0.164128, 6},
    {"12in45 half way below it", 22, {}, NO_TABLE, 1.2, 0, CFS, Trap12(0.2) / 2, kRel},
    {"12in45 below zero", 22, {}, NO_TABLE, -1, 0, GPM, 0, kRel},
    {"12in45 above the maximum", 22, {}, NO_TABLE, 20, 0, CFS, Trap12(1.2), kRel},
    {"2in45 at the minimum head", 23, {}, NO_TABLE, 2.4, 0, CFS, 0.09721176, 8},
    {"2in45 half way below it", 23, {}, NO_TABLE, 1.2, 0, CFS, 0.09721176 / 2, 8},
    {"small 60 deg clipped at 4 in", 25, {}, NO_TABLE, 5, 0, CFS, 1.55 * std::pow(4.0 / 12, 2.58), kRel},
    {"large 60 deg, same rating", 26, {}, NO_TABLE, 5, 0, CFS, 1.55 * std::pow(5.0 / 12, 2.58), kRel},
    {"large 60 deg clipped at 6.72 in", 26, {}, NO_TABLE, 9, 0, CFS, 1.55 * std::pow(0.56, 2.58), kRel},
    {"San Dimas 12 in at 1 ft", 21, {12}, NO_TABLE, 12, 0, CFS, 6.35, kRel},
    {"British ratio 0.5", 20, {12, 24, 24}, NO_TABLE, 6, 0, CFS, Brit(1.0635, 1, 2, 0.5), kRel},
    {"British ratio 0.51", 20, {12, 12 / 0.51, 24}, NO_TABLE, 6, 0, CFS, Brit((1.0635 + 1.0695) / 2, 1, 2, 0.5), kRel},
    {"British at 0.003 L of head", 20, {12, 24, 24}, NO_TABLE, 0.072, 0, GPM, 0, kRel},
    {"British at zero head", 20, {12, 24, 24}, NO_TABLE, 0, 0, GPM, 0, kRel},
    // Size-table flumes
    {"Parshall 1 in at its minimum head", 13, {1}, NO_TABLE, 0.6, 0, CFS, 0.338 * std::pow(0.05, 1.55), kRel},
    {"Parshall 1 in at half of it", 13, {1}, NO_TABLE, 0.3, 0, CFS, 0.338 * std::pow(0.05, 1.55) / 2, kRel},
    {"Parshall 1 in below zero", 13, {1}, NO_TABLE, -1, 0, GPM, 0, kRel},
    {"Parshall 1 in above its maximum", 13, {1}, NO_TABLE, 10, 0, CFS, 0.338 * std::pow(0.69, 1.55), kRel},
    {"Parshall 12 in at 12 in", 13, {12}, NO_TABLE, 12, 0, GPM, 1772.883, 3},
    {"Parshall 12.00005 in is the 12 in row", 13, {12.00005}, NO_TABLE, 12, 0, CFS, 3.95, kRel},
    {"Montana 12 in at 12 in", 19, {12}, NO_TABLE, 12, 0, GPM, 1772.883, 3},
    {"RBC 50 mm at 1 in", 28, {50}, NO_TABLE, 1, 0, LPS, 0.43804, 5},
    {"RBC 50 mm below the transition head", 28, {50}, NO_TABLE, 0.1, 0, LPS, Rbc50(5) * 2.54 / 5, kRel},
    {"RBC 50 mm maximum level", 28, {50}, NO_TABLE, 0, 0, MAX_LVL_IN, 1.9685, 4},
    {"cutthroat 12 x 54 maximum level", 29, {12, 54}, NO_TABLE, 0, 0, MAX_LVL_IN, 18, kRel},
    {"cutthroat 12 x 108 maximum level", 29, {12, 108}, NO_TABLE, 0, 0, MAX_LVL_IN, 2.59 * 12, kRel},
    {"cutthroat 12 x 54 at 1 ft", 29, {12, 54}, NO_TABLE, 12, 0, CFS, 3.98, kRel},
    // Weirs
    {"V-notch 90 deg at 6 in", 5, {90}, NO_TABLE, 6, 0, CFS, 0.443618, 6},
    {"V-notch 90 deg at 6 in, gpm", 5, {90}, NO_TABLE, 6, 0, GPM, 199.109, 3},
    {"V-notch 90 deg above 24 in", 5, {90}, NO_TABLE, 30, 0, CFS, VNotch(90, 2), kRel},
    {"V-notch at zero head", 5, {90}, NO_TABLE, 0, 0, GPM, 0, kRel},
    {"contracted 12 in crest at 4 in", 6, {12}, NO_TABLE, 4, 0, CFS, 3.33 * (1 - 0.2 / 3) * std::pow(1.0 / 3, 1.5), kRel},
    {"contracted 12 in crest maximum level", 6, {12}, NO_TABLE, 0, 0, MAX_LVL_IN, 4, kRel},
    {"Cipolletti 12 in crest at 3 in", 8, {12}, NO_TABLE, 3, 0, CFS, 0.420875, 6},
    {"compound, notch height 0", 9, {90, 0, 12, 0}, NO_TABLE, 3, 0, CFS,
     VNotch(90, 0) + 3.33 * std::pow(0.25, 1.5), kRel},
    {"compound, contracted 0.00005 is no", 9, {90, 0, 12, 0.00005}, NO_TABLE, 3, 0, CFS,
     VNotch(90, 0) + 3.33 * std::pow(0.25, 1.5), kRel},
    {"compound, contracted", 9, {90, 6, 12, 1}, NO_TABLE, 9, 0, CFS,
     VNotch(90, 0.5) + 3.33 * (1 - 0.2 * 0.25) * std::pow(0.25, 1.5), kRel},
    {"compound, within the notch", 9, {90, 6, 12, 1}, NO_TABLE, 6, 0, CFS, VNotch(90, 0.5), kRel},
    {"Thel-Mar 6 in at 0.008 ft", 10, {6}, NO_TABLE, 0.096, 0, CFS, 0.00005, kRel},
    {"Thel-Mar 6 in clipped at 0.226 ft", 10, {6}, NO_TABLE, 3.6, 0, CFS, 0.0715, kRel},
    {"Thel-Mar 6 in midway between rows", 10, {6}, NO_TABLE, 0.234, 0, CFS, 0.00015, kRel},
    {"Thel-Mar 6 in maximum level", 10, {6}, NO_TABLE, 0, 0, MAX_LVL_IN, 0.226 * 12, kRel},
    {"Thel-Mar 15 in maximum level", 10, {15}, NO_TABLE, 0, 0, MAX_LVL_IN, 0.607 * 12, kRel},
    {"Thel-Mar 6 in row 13 as rated", 10, {6}, NO_TABLE, 0.102 * 12, 0, CFS, 0.0086, kRel},
    // Nozzles
    {"Kennison 6 in at 2.5 in", 11, {6, 0}, NO_TABLE, 2.5, 0, MGD, (0.065 + 0.118) / 2, kRel},
    {"Kennison 6 in clipped at 5.785714 in", 11, {6, 0}, NO_TABLE, 7, 0, MGD, 0.275, kRel},
    {"Kennison 6 in at 3 in", 11, {6, 0}, NO_TABLE, 3, 0, MGD, 0.118, kRel},
    {"Kennison half flag 0.00005 is full", 11, {6, 0.00005}, NO_TABLE, 3, 0, MGD, 0.118, kRel},
    {"Kennison 6 in half section at 3 in", 11, {6, 1}, NO_TABLE, 3, 0, MGD, 0.057, kRel},
    {"Kennison 16 in row at 12 in as rated", 11, {16, 0}, NO_TABLE, 12, 0, MGD, 1.674, kRel},
    {"California 12 in maximum level", 12, {12}, NO_TABLE, 0, 0, MAX_LVL_IN, 6.6, kRel},
    {"California 12 in at 6 in", 12, {12}, NO_TABLE, 6, 0, CFS, 8.69 * std::pow(0.5, 1.88), kRel},
    {"California pipe of diameter 0", 12, {0}, NO_TABLE, 6, 0, GPM, 0, kRel},
    // Manning channels
    {"Manning 12 in pipe full", 30, {12, 0, 0, 0.001, 0.013}, NO_TABLE, 12, 0, CFS, 1.12665, 5},
    {"Manning 12 in pipe above full", 30, {12, 0, 0, 0.001, 0.013}, NO_TABLE, 15, 0, CFS, 1.12665, 5},
    {"Manning 12 in pipe half full, area", 30, {12, 0, 0, 0.001, 0.013}, NO_TABLE, 6, 0, AREA_IN2, kPi * 144 / 8, kRel},
    {"Manning U-shape at half the width", 32, {12, 18, 0, 0.001, 0.013}, NO_TABLE, 6, 0, CFS,
     Manning(0.013, 0.001, kPi / 8, kPi / 2), kRel},
    {"Manning U-shape at half the width, area", 32, {12, 18, 0, 0.001, 0.013}, NO_TABLE, 6, 0, AREA_IN2, kPi * 18, kRel},
    {"Manning rectangle clipped at 12 in, area", 31, {24, 12, 0, 0.001, 0.013}, NO_TABLE, 15, 0, AREA_IN2, 288, kRel},
    {"Manning rectangle clipped at 12 in", 31, {24, 12, 0, 0.001, 0.013}, NO_TABLE, 15, 0, CFS,
     Manning(0.013, 0.001, 2, 4), kRel},
    {"Manning empty channel", 30, {12, 0, 0, 0.001, 0.013}, NO_TABLE, -2, 0, GPM, 0, kRel},
    {"Manning trapezoid narrowing upwards", 33, {36, 12, 12, 0.001, 0.013}, NO_TABLE, 6, 0, AREA_IN2, (36 - 6) * 6, kRel},
    // Area-velocity shapes
    {"AV 24 in pipe half full, area", 0, {24}, NO_TABLE, 12, 2, AREA_IN2, 226.19, 2},
    {"AV 24 in pipe half full at 2 ft/s", 0, {24}, NO_TABLE, 12, 2, GPM, 1410.04, 2},
    {"AV 24 in pipe half full at 2 ft/s, cfs", 0, {24}, NO_TABLE, 12, 2, CFS, kPi, kRel},
    {"AV pipe above full, reverse", 0, {24}, NO_TABLE, 30, -1, CFS, -kPi, kRel},
    {"AV trapezoid 45 deg at 6 in, area", 2, {12, 12, 36}, NO_TABLE, 6, 1, AREA_IN2, 108, kRel},
    {"AV rectangle at 6 in", 1, {24, 12}, NO_TABLE, 6, 1.5, CFS, 1.5, kRel},
    {"AV U-shape above the bottom, area", 3, {12, 18}, NO_TABLE, 10, 1, AREA_IN2, kPi * 18 + 48, kRel},
    {"level-area at point 10", 4, {59, 100, 2}, LEVEL_AREA, 10, 1, AREA_IN2, LvlArea(10), kRel},
    {"level-area between points 10 and 11", 4, {59, 100, 2}, LEVEL_AREA, 10.5, 1, AREA_IN2,
     (LvlArea(10) + LvlArea(11)) / 2, kRel},
    {"level-area multiplier between 10 and 11", 4, {59, 100, 2}, LEVEL_AREA, 10.5, 1, MULT,
     (LvlMult(10) + LvlMult(11)) / 2, kRel},
    {"level-area flow at point 10", 4, {59, 100, 2}, LEVEL_AREA, 10, -3, CFS, LvlArea(10) / 144 * -3 * LvlMult(10), kRel},
    // Head-flow table, power equation, no device
    {"head-flow at 30 in", 34, {59}, HEAD_FLOW, 30, 0, GPM, HeadFlowValue(30), kRel},
    {"head-flow at 30.25 in", 34, {59}, HEAD_FLOW, 30.25, 0, GPM,
     HeadFlowValue(30) + 0.25 * (HeadFlowValue(31) - HeadFlowValue(30)), kRel},
    {"head-flow below zero, reverse", 34, {59}, HEAD_FLOW, -5, 0, GPM, HeadFlowValue(0), kRel},
    {"head-flow above the maximum", 34, {59}, HEAD_FLOW, 70, 0, GPM, HeadFlowValue(59), kRel},
    {"head-flow of maximum level 0", 34, {0}, HEAD_FLOW, 12, 0, GPM, HeadFlowValue(0), kRel},
    {"power equation at 4 in", 35, {2, 1.5}, NO_TABLE, 4, 0, GPM, 16, kRel},
    {"power equation at 0", 35, {2, 1.5}, NO_TABLE, 0, 0, GPM, 0, kRel},
    {"power equation below 0", 35, {2, 1.5}, NO_TABLE, -1, 0, GPM, 0, kRel},
    {"no device", 36, {}, NO_TABLE, 12, 3, GPM, 0, kRel},
    // Size-polynomial flumes
    {"HS 0.4 ft at 0.24 in", 16, {0.4}, NO_TABLE, 0.24, 0, CFS, HsSmall04(0.02), kRel},
    {"HS 0.4 ft at 0.12 in", 16, {0.4}, NO_TABLE, 0.12, 0, CFS, HsSmall04(0.02) / 2, kRel},
    {"HS 0.4 ft clipped at 0.4 ft", 16, {0.4}, NO_TABLE, 6, 0, CFS, HsSmall04(0.4), kRel},
    {"HS 0.4 ft maximum level", 16, {0.4}, NO_TABLE, 0, 0, MAX_LVL_IN, 4.8, kRel},
    {"HM 4.5 ft exponents 0 0.1 1.5 2.5", 17, {4.5}, NO_TABLE, 24, 0, CFS,
     0.000752 - 0.00261 * std::pow(2, 0.1) + 1.419935 * std::pow(2, 1.5) + 1.615803 * std::pow(2, 2.5), kRel},
    {"HM 0.75 ft exponents 0 0.5 1.5 2.6", 17, {0.75}, NO_TABLE, 6, 0, CFS,
     0.000522 - 0.00602 * std::pow(0.5, 0.5) + 0.308582 * std::pow(0.5, 1.5) + 1.615606 * std::pow(0.5, 2.6), kRel},
    {"Palmer-Bowlus 12 in at its minimum head", 14, {12}, NO_TABLE, 1.44, 0, CFS, Pb12(0.12), kRel},
    {"Palmer-Bowlus 12 in at half of it", 14, {12}, NO_TABLE, 0.72, 0, CFS, Pb12(0.12) / 2, kRel},
    {"Palmer-Bowlus 12 in above its maximum", 14, {12}, NO_TABLE, 12, 0, CFS, Pb12(0.7), kRel},
};

// Returns the measured quantity in the unit of the case, ready to compare. A failed call is
// reported with the case's name but does not stop the run.
double Measure(TPrimaryDevice& dev, const Case& c) {
    double value = 0;
    int rc = 0;
    switch (c.kind) {
    case AREA_IN2: rc = dev.CalcArea(c.level, value); break;
    // This kind and MULT return at once, since neither method yields a result code to check.
    case MAX_LVL_IN: return dev.GetMaxLvl();
    // The cast is not checked at run time, so MULT may be used only in rows of type 4, the
    // level-area device.
    case MULT: return static_cast<TAreaVelLvlArea&>(dev).GetMultiplier(c.level);
    default: rc = dev.CalcFlow(value, c.level, c.velocity); break;
    }
    EXPECT_EQ(rc, 0) << c.what;
    // Only flows need converting; GPM and areas already have the right unit and fall to the
    // default.
    switch (c.kind) {
    case CFS: return value / kCfsGpm;
    // Goes by way of cfs: 1.5472 * 448.83 is about 694.44 gpm for one million gallons a day. One
    // litre per second is likewise about 15.85 gpm.
    case MGD: return value / (1.5472211907414284 * kCfsGpm);
    case LPS: return value / (0.03531566019978069 * kCfsGpm);
    default: return value;
    }
}

TEST(PrimaryDeviceValues, EveryWorkedExample) {
    const FlowTable levelArea = LevelAreaTable();
    const FlowTable headFlow = HeadFlowTable();
    for (const Case& c : kCases) {
        // A new set for each row, so no setting from an earlier row can hide a mistake in Init.
        TPrimaryDeviceSet set;
        TPrimaryDevice* dev = set.Get(c.type);
        ASSERT_NE(dev, nullptr) << c.what;
        const void* table = c.table == LEVEL_AREA ? levelArea.data() : c.table == HEAD_FLOW ? headFlow.data() : nullptr;
        // An assertion here ends the whole test, because a device that refused its arguments has
        // no meaningful value to measure.
        ASSERT_EQ(dev->Init(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], table), 0) << c.what;
        const double got = Measure(*dev, c);
        if (c.digits == kRel) {
            // The small absolute part leaves room for rounding when the expected value is 0 and
            // the relative part vanishes.
            EXPECT_NEAR(got, c.expect, std::fabs(c.expect) * 1e-9 + 1e-15) << c.what;
        } else {
            // The digits given, the rest cut off.
            const double unit = std::pow(10.0, -c.digits);
            // With 6 digits, 0.443618 accepts values from there up to but not including 0.443619.
            // Both bounds are moved down by 1e-12 so that a result meant to equal the printed
            // figure does not fail on rounding.
            EXPECT_GE(got, c.expect - 1e-12) << c.what;
            EXPECT_LT(got, c.expect + unit - 1e-12) << c.what;
        }
    }
}

// Exact comparisons pin the very constants Convert uses; the others leave room for rounding in the
// last digits.
TEST(PrimaryDeviceValues, Helpers) {
    typedef TPrimaryDevice P;
    EXPECT_NEAR(P::Convert(5, P::UM_IN, P::UM_FT), 5.0 / 12, 1e-15);
    EXPECT_EQ(P::Convert(1, P::UM_CFS, P::UM_GPM), 448.83116883);
    // Conversion from gpm to cfs is not provided, and such a pair gives the value back unchanged.
    // The same holds for feet to millimetres and for square inches to inches below.
    EXPECT_EQ(P::Convert(1, P::UM_GPM, P::UM_CFS), 1);
    EXPECT_EQ(P::Convert(2, P::UM_FT, P::UM_MM), 2);
    EXPECT_EQ(P::Convert(2, P::UM_IN2, P::UM_FT2), 2 * 0.006944444444444444);
    EXPECT_EQ(P::Convert(144, P::UM_IN2, P::UM_IN), 144);
    EXPECT_NEAR(P::Convert(25.4, P::UM_MM, P::UM_IN), 1, 1e-15);
    EXPECT_NEAR(P::Convert(1, P::UM_IN, P::UM_MM), 25.4, 1e-12);
    EXPECT_EQ(P::Convert(180, P::UM_DEG, P::UM_RAD), 180 / 57.29577951);
    // The factor is the product of the two steps, MGD to cfs and cfs to gpm, as in Measure.
    EXPECT_EQ(P::Convert(1, P::UM_MGD, P::UM_GPM), 1.5472211907414284 * 448.83116883);
    EXPECT_EQ(P::Convert(1, P::UM_LPS, P::UM_GPM), 0.03531566019978069 * 448.83116883);

    // The tolerance lies between 0.00009 and 0.0002. It lets a size of 12.00005 in find the 12 in
    // row and makes a flag of 0.00005 count as 0.
    EXPECT_TRUE(P::CompareFloat(12.0, 12.00009));
    EXPECT_FALSE(P::CompareFloat(12.0, 12.0002));

    const struct {
        double value, min, max, want;
    } clips[] = {{-3, 0, 10, 0}, {15, 0, 10, 10}, {5, 0, 10, 5}, {5, 10, 0, 0}};
    for (const auto& c : clips) {
        double v = c.value;
        // The level is changed in place, hence the copy of the constant entry.
        P::CkAndCfgLvl(v, c.min, c.max);
        EXPECT_EQ(v, c.want) << c.value;
    }
    // The point lies outside the two given ones: the line through (0, 0) and (2, 10) rises 5 per
    // unit, so 3 gives 15 and is not held at 10.
    EXPECT_EQ(P::LinearInterpolate(0, 0, 2, 10, 3), 15);

    // The notch coefficients at 90 degrees.
    EXPECT_GE(TWeirV::NotchCe(90), 0.5779);
    EXPECT_LT(TWeirV::NotchCe(90), 0.5780);
    EXPECT_GE(TWeirV::NotchKh(90), 0.0029025);
    EXPECT_LT(TWeirV::NotchKh(90), 0.0029026);
}

// Each device remembers only its last Init; the U-shaped Manning channel
// computes its perimeter from the angle of the area it just computed.
TEST(PrimaryDeviceValues, ManningUShapeUsesTheAngleOfItsOwnLevel) {
    // One device is used throughout on purpose: a new one for each call could not show an angle
    // left over from another level.
    TPrimaryDeviceSet set;
    TPrimaryDevice* u = set.Get(PD_MANNING_USHAPE);
    ASSERT_EQ(u->Init(12, 18, 0, 0.001, 0.013, nullptr), 0);
    double area = 0, low = 0, again = 0;
    ASSERT_EQ(u->CalcFlow(low, 3, 0), 0);
    ASSERT_EQ(u->CalcArea(5.5, area), 0);  // leaves another angle behind
    ASSERT_EQ(u->CalcFlow(again, 3, 0), 0);
    // Exact equality is right here, since the same arguments and level must go through the same
    // arithmetic.
    EXPECT_EQ(low, again);
    // 3 in of water in a 12 in wide channel, in feet. The level is below half the width, so only
    // the round bottom is wet: phi = 2 * acos(0.5) = 2.0944, the area is (2.0944 - 0.8660) / 8 =
    // 0.1536 square feet, and the wetted arc is 1.0472 ft.
    const double y = 0.25, d = 1, phi = 2 * std::acos(1 - 2 * y / d);
    EXPECT_NEAR(low / kCfsGpm, Manning(0.013, 0.001, d * d / 8 * (phi - std::sin(phi)), phi * d / 2), 1e-12);
}

}  // namespace
