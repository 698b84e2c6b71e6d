/*
 * Checks which configurations the primary devices accept and what they answer afterwards. The main
 * test runs a table of edge cases, each on a fresh device set: the device is tried unconfigured,
 * given a configuration it accepts, then given the one of the case. A refused Init must leave the
 * device unconfigured, not on its earlier settings. The other tests check argument counts, type
 * lookup and that results which are not finite are reported as failures with a value of 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PrimaryDeviceTables.h"
#include "TPrimaryDeviceSet.h"

namespace {

// Comparisons with NaN are false, so a range check written as "below minimum or above maximum"
// would let it through; the cases with this value catch that.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// NO_TABLE means that Init gets a null pointer. The names after HEAD_FLOW are valid tables with a
// single value spoiled.
enum TableT { NO_TABLE, LEVEL_AREA, HEAD_FLOW, FIRST_AREA_1, AREA_FALLS, MULT_0, HEAD_NAN, HEAD_INF };

// Starts from a valid table and spoils at most one point, so a refusal can only come from that
// point. For NO_TABLE it still returns a level-area table, and the callers must pass null instead.
FlowTable MakeTable(TableT t) {
    FlowTable table = t == HEAD_FLOW || t == HEAD_NAN || t == HEAD_INF ? HeadFlowTable() : LevelAreaTable();
    switch (t) {
    // A level-area point takes 4 bytes: the area fraction in the first two, the multiplier
    // fraction in the next two.
    case FIRST_AREA_1: TLeBytes::PutU16(&table[0], 1); break;
    // Point 30 gets one less than point 29, the smallest possible fall.
    case AREA_FALLS: TLeBytes::PutU16(&table[4 * 30], AreaFraction(29) - 1); break;
    // The multiplier of point 59, so a check that stops short of it is noticed.
    case MULT_0: TLeBytes::PutU16(&table[4 * 59 + 2], 0); break;
    // A head-flow point is one 4-byte float; this one lies inside the table, the infinity below in
    // point 59.
    case HEAD_NAN: TLeBytes::PutF32(&table[4 * 17], std::numeric_limits<f32>::quiet_NaN()); break;
    case HEAD_INF: TLeBytes::PutF32(&table[4 * 59], -std::numeric_limits<f32>::infinity()); break;
    default: break;
    }
    return table;
}

struct Case {
    const char* what;
    u32 type;
    // Arguments left out are 0: {22.5} gives 22.5, 0, 0, 0, 0.
    double a[5];
    TableT table;
    // Expected result of Init: 0 for accepted, 1 for refused.
    int rc;
    double maxBefore;  // GetMaxLvl of a new device
    // Maximum level after the Init of the case. For types that start at 0 a refusal brings it back
    // to 0, while types with a fixed maximum, such as the V-notch with 24, keep it.
    double maxAfter;
};

// The maximum level that types 20 and 21 report in the table below, configured or not.
const double kBig = 10000000;

// Many cases come in pairs on both sides of a limit, such as 22.5 and 22.4 degrees. Sizes from a
// fixed list are matched with a small tolerance: 12.00005 passes as 12, 12.001 does not. The
// British ratio is the first argument over the second, so 0.9 and 10 give 0.09, below the limit of
// 0.1. Levels are in inches even where the size is in feet: 4.5 ft gives 54.
const std::vector<Case> kCases = {
    {"V-notch 22.5 deg", 5, {22.5}, NO_TABLE, 0, 24, 24},
    {"V-notch 120 deg", 5, {120}, NO_TABLE, 0, 24, 24},
    {"V-notch 22.4 deg", 5, {22.4}, NO_TABLE, 1, 24, 24},
    {"V-notch 120.1 deg", 5, {120.1}, NO_TABLE, 1, 24, 24},
    {"V-notch NaN", 5, {kNan}, NO_TABLE, 1, 24, 24},
    {"compound 22.4 deg", 9, {22.4, 6, 12, 0}, NO_TABLE, 1, 0, 0},
    {"compound 120 deg, notch 24 in", 9, {120, 24, 12, 0}, NO_TABLE, 0, 0, 28},
    {"compound notch 24.01 in", 9, {90, 24.01, 12, 0}, NO_TABLE, 1, 0, 0},
    {"compound notch below 0", 9, {90, -0.01, 12, 0}, NO_TABLE, 1, 0, 0},
    {"compound crest 0", 9, {90, 6, 0, 0}, NO_TABLE, 1, 0, 0},
    {"compound contracted flag infinite", 9, {90, 6, 12, kInf}, NO_TABLE, 1, 0, 0},
    {"contracted crest 0", 6, {0}, NO_TABLE, 1, 0, 0},
    {"non-contracted crest 9 in", 7, {9}, NO_TABLE, 0, 0, 3},
    {"Cipolletti crest infinite", 8, {kInf}, NO_TABLE, 1, 0, 0},
    {"Thel-Mar 6 in", 10, {6}, NO_TABLE, 0, 0, 0.226 * 12},
    {"Thel-Mar 7 in", 10, {7}, NO_TABLE, 1, 0, 0},
    {"Thel-Mar NaN", 10, {kNan}, NO_TABLE, 1, 0, 0},
    {"British ratio 0.1", 20, {1, 10, 24}, NO_TABLE, 0, kBig, kBig},
    {"British ratio 0.7", 20, {7, 10, 24}, NO_TABLE, 0, kBig, kBig},
    {"British ratio 0.09", 20, {0.9, 10, 24}, NO_TABLE, 1, kBig, kBig},
    {"British ratio 0.71", 20, {7.1, 10, 24}, NO_TABLE, 1, kBig, kBig},
    {"British throat length 0", 20, {5, 10, 0}, NO_TABLE, 1, kBig, kBig},
    {"British channel width NaN", 20, {5, kNan, 24}, NO_TABLE, 1, kBig, kBig},
    {"San Dimas throat 0", 21, {0}, NO_TABLE, 1, kBig, kBig},
    {"12in45 takes no arguments", 22, {kNan, kInf}, NO_TABLE, 0, 14.4, 14.4},
    {"8in60", 24, {}, NO_TABLE, 0, 26.4, 26.4},
    {"XLarge60", 27, {}, NO_TABLE, 0, 12, 12},
    {"Parshall 12.00005 in", 13, {12.00005}, NO_TABLE, 0, 0, 30},
    {"Parshall 12.001 in", 13, {12.001}, NO_TABLE, 1, 0, 0},
    {"Parshall 5 in", 13, {5}, NO_TABLE, 1, 0, 0},
    {"Parshall infinite", 13, {kInf}, NO_TABLE, 1, 0, 0},
    {"Montana 600 in", 19, {600}, NO_TABLE, 0, 0, 6.09 * 12},
    {"cutthroat 3 x 18", 29, {3, 18}, NO_TABLE, 1, 0, 0},
    {"cutthroat 3 x 54", 29, {3, 54}, NO_TABLE, 0, 0, 18},
    {"Leopold-Lagco 72 in", 15, {72}, NO_TABLE, 0, 0, 4.1 * 12},
    {"RBC 60 mm", 28, {60}, NO_TABLE, 1, 0, 0},
    {"Palmer-Bowlus 5 in", 14, {5}, NO_TABLE, 1, 0, 0},
    {"H-type small size in inches", 16, {4.8}, NO_TABLE, 1, 0, 0},
    {"H-type medium 4.5 ft", 17, {4.5}, NO_TABLE, 0, 0, 54},
    {"H-type large 3 ft", 18, {3}, NO_TABLE, 0, 0, 36},
    {"Kennison half-section 8 in", 11, {8, 1}, NO_TABLE, 1, 0, 0},
    {"Kennison half-section 6 in", 11, {6, 1}, NO_TABLE, 0, 0, 5.586207},
    {"Kennison flag 0.00005 is full section", 11, {8, 0.00005}, NO_TABLE, 0, 0, 7.284091},
    {"Kennison 36 in", 11, {36, 0}, NO_TABLE, 0, 0, 34.75933},
    {"California 0 in", 12, {0}, NO_TABLE, 0, 0, 0},
    {"California 36 in", 12, {36}, NO_TABLE, 0, 0, 0.55 * 36},
    {"California below 0", 12, {-0.1}, NO_TABLE, 1, 0, 0},
    {"California 36.1 in", 12, {36.1}, NO_TABLE, 1, 0, 0},
    {"Manning roughness 0.001", 30, {12, 0, 0, 0.01, 0.001}, NO_TABLE, 0, 0, 12},
    {"Manning roughness 0.75", 30, {12, 0, 0, 0.01, 0.75}, NO_TABLE, 0, 0, 12},
    {"Manning roughness 0.0009", 30, {12, 0, 0, 0.01, 0.0009}, NO_TABLE, 1, 0, 0},
    {"Manning roughness 0.76", 30, {12, 0, 0, 0.01, 0.76}, NO_TABLE, 1, 0, 0},
    {"Manning slope 1", 31, {24, 12, 0, 1, 0.013}, NO_TABLE, 0, 0, 12},
    {"Manning slope 0", 31, {24, 12, 0, 0, 0.013}, NO_TABLE, 1, 0, 0},
    {"Manning slope 1.01", 31, {24, 12, 0, 1.01, 0.013}, NO_TABLE, 1, 0, 0},
    {"Manning slope NaN", 31, {24, 12, 0, kNan, 0.013}, NO_TABLE, 1, 0, 0},
    {"Manning U-shape height not above half the width", 32, {12, 6, 0, 0.01, 0.013}, NO_TABLE, 1, 0, 0},
    {"Manning trapezoid narrowing upwards", 33, {36, 12, 12, 0.01, 0.013}, NO_TABLE, 0, 0, 12},
    {"Manning trapezoid top 0", 33, {36, 12, 0, 0.01, 0.013}, NO_TABLE, 1, 0, 0},
    {"AV pipe 0 in", 0, {0}, NO_TABLE, 1, 0, 0},
    {"AV pipe infinite", 0, {kInf}, NO_TABLE, 1, 0, 0},
    {"AV rectangle height 0", 1, {12, 0}, NO_TABLE, 1, 0, 0},
    {"AV trapezoid narrowing upwards", 2, {36, 12, 12}, NO_TABLE, 1, 0, 0},
    {"AV trapezoid with straight sides", 2, {12, 10, 12}, NO_TABLE, 0, 0, 10},
    {"AV U-shape 12 x 5", 3, {12, 5}, NO_TABLE, 1, 0, 0},
    {"AV U-shape 12 x 6.01", 3, {12, 6.01}, NO_TABLE, 0, 0, 6.01},
    {"level-area", 4, {30, 100, 2}, LEVEL_AREA, 0, 0, 30},
    {"level-area without a table", 4, {30, 100, 2}, NO_TABLE, 1, 0, 0},
    {"level-area first area fraction 1", 4, {30, 100, 2}, FIRST_AREA_1, 1, 0, 0},
    {"level-area area falling", 4, {30, 100, 2}, AREA_FALLS, 1, 0, 0},
    {"level-area multiplier 0", 4, {30, 100, 2}, MULT_0, 1, 0, 0},
    {"level-area maximum area NaN", 4, {30, kNan, 2}, LEVEL_AREA, 1, 0, 0},
    {"head-flow", 34, {40}, HEAD_FLOW, 0, 0, 40},
    {"head-flow without a table", 34, {40}, NO_TABLE, 1, 0, 0},
    {"head-flow NaN in the table", 34, {40}, HEAD_NAN, 1, 0, 0},
    {"head-flow infinity in the table", 34, {40}, HEAD_INF, 1, 0, 0},
    {"head-flow maximum level infinite", 34, {kInf}, HEAD_FLOW, 1, 0, 0},
    {"power coefficient 0", 35, {0, 1}, NO_TABLE, 1, 0, 0},
    {"power exponent 0", 35, {1, 0}, NO_TABLE, 1, 0, 0},
    {"power exponent NaN", 35, {1, kNan}, NO_TABLE, 1, 0, 0},
    {"no device", 36, {kNan}, NO_TABLE, 0, 0, 0},
};

// A configuration each type accepts, applied before the case so that a
// rejected Init is seen to undo it.
struct Good {
    double a[5];
    TableT table;
};
// Indexed by type number, so the order must follow the types. A missing entry would not fail to
// compile but leave zeros at the end. The level-area entry has a maximum level of 20 where its
// cases expect 30 or 0, so settings left over from here would show.
const Good kGood[PD_NUM_TYPES] = {
    {{10}, NO_TABLE},        {{10, 10}, NO_TABLE},    {{10, 10, 20}, NO_TABLE},      {{10, 10}, NO_TABLE},
    {{20, 50, 1}, LEVEL_AREA}, {{60}, NO_TABLE},      {{12}, NO_TABLE},              {{12}, NO_TABLE},
    {{12}, NO_TABLE},        {{60, 3, 12, 1}, NO_TABLE}, {{8}, NO_TABLE},            {{10, 0}, NO_TABLE},
    {{10}, NO_TABLE},        {{9}, NO_TABLE},         {{8}, NO_TABLE},               {{8}, NO_TABLE},
    {{0.6}, NO_TABLE},       {{1.5}, NO_TABLE},       {{4}, NO_TABLE},               {{9}, NO_TABLE},
    {{5, 10, 24}, NO_TABLE}, {{12}, NO_TABLE},        {{}, NO_TABLE},                {{}, NO_TABLE},
    {{}, NO_TABLE},          {{}, NO_TABLE},          {{}, NO_TABLE},                {{}, NO_TABLE},
    {{100}, NO_TABLE},       {{8, 36}, NO_TABLE},     {{10, 0, 0, 0.01, 0.02}, NO_TABLE},
    {{10, 8, 0, 0.01, 0.02}, NO_TABLE}, {{10, 8, 0, 0.01, 0.02}, NO_TABLE}, {{10, 8, 20, 0.01, 0.02}, NO_TABLE},
    {{20}, HEAD_FLOW},       {{3, 1.2}, NO_TABLE},    {{}, NO_TABLE}};

// Relies on the order of the type numbers: the area-velocity types come first, up to the
// level-area one, and the Manning types form one unbroken range.
bool HasArea(u32 type) { return type <= PD_AREA_VEL_LVL_AREA || (type >= PD_MANNING_CIRC && type <= PD_MANNING_TRAP); }

TEST(PrimaryDeviceInit, EdgesOfTheAcceptedRanges) {
    for (const Case& c : kCases) {
        // A new set for each case, because maxBefore and the first CalcFlow need a device that was
        // never configured.
        TPrimaryDeviceSet set;
        TPrimaryDevice* dev = set.Get(c.type);
        EXPECT_EQ(dev->GetMaxLvl(), c.maxBefore) << c.what;
        // Neither value can be a correct result, so a call that leaves its output untouched is
        // noticed.
        double flow = -1, area = -1;
        // Without a configuration the flow fails and is set to 0. PD_NONE is the exception: it
        // needs none and succeeds with a flow of 0.
        EXPECT_EQ(dev->CalcFlow(flow, 5, 1), c.type == PD_NONE ? 0 : 1) << c.what;
        EXPECT_EQ(flow, 0) << c.what;

        const Good& g = kGood[c.type];
        const FlowTable goodTable = MakeTable(g.table);
        // Stops the test if this fails, since the check that a refusal undoes an earlier
        // configuration would then prove nothing.
        ASSERT_EQ(dev->Init(g.a[0], g.a[1], g.a[2], g.a[3], g.a[4], g.table == NO_TABLE ? nullptr : goodTable.data()), 0)
            << c.what;

        const FlowTable table = MakeTable(c.table);
        EXPECT_EQ(dev->Init(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.table == NO_TABLE ? nullptr : table.data()), c.rc)
            << c.what;
        // The tolerance allows for rounding in products such as 0.226 * 12.
        EXPECT_NEAR(dev->GetMaxLvl(), c.maxAfter, 1e-12) << c.what;
        flow = -1;
        // Level 5 lies above the maximum of some accepted cases, such as 3 for the 9 inch crest
        // and 0 for the California pipe of 0 inches. The flow must still succeed and be finite
        // there.
        const int flowRc = dev->CalcFlow(flow, 5, 1);
        if (c.rc != 0) {
            EXPECT_EQ(flowRc, 1) << c.what;
            EXPECT_EQ(flow, 0) << c.what;
        } else {
            EXPECT_EQ(flowRc, 0) << c.what;
            EXPECT_TRUE(std::isfinite(flow)) << c.what;
        }
        const int areaRc = dev->CalcArea(5, area);
        // An area is expected only from a type that has one and only after an accepted Init;
        // otherwise the call fails and sets the area to 0.
        EXPECT_EQ(areaRc, HasArea(c.type) && c.rc == 0 ? 0 : 1) << c.what;
        if (areaRc != 0) {
            EXPECT_EQ(area, 0) << c.what;
        }
    }
}

TEST(PrimaryDeviceInit, ArgumentCountsAndTypes) {
    // In order of type number: the level-area type 4 takes 3 arguments, its table not counted, and
    // type 36, no device, takes 0.
    const u8 counts[PD_NUM_TYPES] = {1, 2, 3, 2, 3, 1, 1, 1, 1, 4, 1, 2, 1, 1, 1, 1, 1, 1, 1,
                                     1, 3, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 5, 1, 2, 0};
    TPrimaryDeviceSet set;
    for (u32 t = 0; t < PD_NUM_TYPES; ++t) {
        // Must be an ASSERT, as the next lines use the pointer.
        ASSERT_NE(set.Get(t), nullptr);
        EXPECT_EQ(set.Get(t)->GetType(), t);
        EXPECT_EQ(set.Get(t)->GetNumArgs(), counts[t]) << t;
    }
    // The first number past the end and the largest u32 both give null.
    EXPECT_EQ(set.Get(PD_NUM_TYPES), nullptr);
    EXPECT_EQ(set.Get(0xFFFFFFFFu), nullptr);
}

// A value that is not finite never reaches a port's totals: the computation
// fails instead.
TEST(PrimaryDeviceInit, NonFiniteResultsFail) {
    // Each configuration is accepted by Init, so the failure has to come from the computation. The
    // power case gives 1e300 * (1e10)^3 = 1e330, beyond the largest double of about 1.8e308. In
    // the last case the area alone, 1e300 * 1e10, already overflows.
    const struct {
        const char* what;
        u32 type;
        double a[5];
        double level, velocity;
    } cases[] = {
        {"NaN velocity", PD_AREA_VEL_CIRC, {24}, 12, kNan},
        {"infinite velocity", PD_AREA_VEL_RECT, {24, 12}, 6, -kInf},
        {"NaN level", PD_FLUME_PAR, {12}, kNan, 0},
        {"NaN level into a table", PD_FLUME_TRAP_12IN_45DEG, {}, kNan, 0},
        {"infinite level of a power", PD_POWER_EQUATION, {2, 1.5}, kInf, 0},
        {"overflowing power", PD_POWER_EQUATION, {1e300, 3}, 1e10, 0},
        {"overflowing area times velocity", PD_AREA_VEL_RECT, {1e300, 1e10}, 1e10, 1e10},
    };
    for (const auto& c : cases) {
        TPrimaryDeviceSet set;
        TPrimaryDevice* dev = set.Get(c.type);
        ASSERT_EQ(dev->Init(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], nullptr), 0) << c.what;
        double flow = -1;
        EXPECT_EQ(dev->CalcFlow(flow, c.level, c.velocity), 1) << c.what;
        EXPECT_EQ(flow, 0) << c.what;
    }
    TPrimaryDeviceSet set;
    double area = -1;
    ASSERT_EQ(set.Get(PD_MANNING_CIRC)->Init(12, 0, 0, 0.01, 0.013, nullptr), 0);
    // CalcArea is a separate path from CalcFlow and has to refuse a NaN level by itself.
    EXPECT_EQ(set.Get(PD_MANNING_CIRC)->CalcArea(kNan, area), 1);
    EXPECT_EQ(area, 0);
}

}  // namespace
