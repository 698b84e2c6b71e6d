/*
 * Sweeps the level of each device configuration from 5 inches below zero to 5 above its top and
 * checks the shape of the flow curve rather than exact values. Configs lists the Init arguments to
 * try; for each entry the test takes a device from a new set, calls Init, then calls CalcFlow
 * level by level and compares each flow with the one before. Reverses and Rises choose the checks
 * by type number, so they depend on the order of the PD_ constants.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PrimaryDeviceTables.h"
#include "TPrimaryDeviceSet.h"

namespace {

// Init arguments in order, at most five because the test copies them into an array of five; those
// not listed are passed as 0.
struct Config {
    u32 type;
    std::vector<double> a;
    bool table;
};

// A template because each flume has its own row type; the size member is all it reads.
template <class Row>
void EachSize(std::vector<Config>& out, u32 type, const Row* rows, u32 count) {
    for (u32 i = 0; i < count; ++i) out.push_back({type, {rows[i].size}, false});
}

// Table types at each of their sizes, formula types at a few typical
// arguments.
std::vector<Config> Configs() {
    // The first two British arguments give ratios of 0.5, 0.1 and 0.7. The trapezoids widen (12 to
    // 36), stay straight, or narrow upwards (36 to 12).
    std::vector<Config> c = {
        {PD_AREA_VEL_CIRC, {24}, false},         {PD_AREA_VEL_CIRC, {8}, false},
        {PD_AREA_VEL_RECT, {24, 12}, false},     {PD_AREA_VEL_TRAP, {12, 12, 36}, false},
        {PD_AREA_VEL_TRAP, {12, 12, 12}, false}, {PD_AREA_VEL_USHAPE, {12, 18}, false},
        {PD_AREA_VEL_LVL_AREA, {30, 100, 2}, true},
        {PD_WEIR_V, {22.5}, false},              {PD_WEIR_V, {60}, false},
        {PD_WEIR_V, {90}, false},                {PD_WEIR_V, {120}, false},
        {PD_WEIR_CR, {12}, false},               {PD_WEIR_CR, {48}, false},
        {PD_WEIR_NO_CR, {12}, false},            {PD_WEIR_TRAP_CIP, {36}, false},
        {PD_WEIR_COMP, {90, 6, 12, 0}, false},   {PD_WEIR_COMP, {60, 0, 24, 1}, false},
        {PD_WEIR_COMP, {120, 24, 6, 1}, false},  {PD_NOZZ_CAL, {12}, false},
        {PD_NOZZ_CAL, {36}, false},
        {PD_FLUME_BRIT_RECT, {6, 12, 12}, false}, {PD_FLUME_BRIT_RECT, {1, 10, 24}, false},
        {PD_FLUME_BRIT_RECT, {7, 10, 48}, false}, {PD_FLUME_SAN_DIMAS, {3}, false},
        {PD_FLUME_SAN_DIMAS, {36}, false},       {PD_MANNING_CIRC, {12, 0, 0, 0.001, 0.013}, false},
        {PD_MANNING_RECT, {24, 12, 0, 0.01, 0.02}, false}, {PD_MANNING_USHAPE, {12, 18, 0, 0.001, 0.013}, false},
        {PD_MANNING_TRAP, {12, 12, 36, 0.005, 0.03}, false}, {PD_MANNING_TRAP, {36, 12, 12, 0.005, 0.03}, false},
        {PD_HEAD_FLOW, {40}, true},              {PD_POWER_EQUATION, {2, 1.5}, false},
        {PD_POWER_EQUATION, {0.5, 2.5}, false},  {PD_NONE, {}, false},
    };
    // These flumes have fixed dimensions and take no arguments. The loop needs their type numbers
    // to be consecutive.
    for (u32 t = PD_FLUME_TRAP_12IN_45DEG; t <= PD_FLUME_TRAP_XLARGE_60DEG; ++t) c.push_back({t, {}, false});
    for (const auto& s : TWeirThelMar::m_dataInfo) c.push_back({PD_WEIR_THEL_MAR, {s.size}, false});
    // The second Kennison argument picks the rating: 0 for the full section, 1 for the half
    // section.
    for (const auto& s : TNozzKen::m_dataInfo) c.push_back({PD_NOZZ_KEN, {s.size, 0}, false});
    for (const auto& s : TNozzKen::m_dataInfoHalf) c.push_back({PD_NOZZ_KEN, {s.size, 1}, false});
    EachSize(c, PD_FLUME_PAR, TFlumePar::m_dataTbl, TFlumePar::NUM_ROWS);
    // Montana flumes are sized from the Parshall table.
    EachSize(c, PD_FLUME_MONTANA, TFlumePar::m_dataTbl, TFlumePar::NUM_ROWS);
    EachSize(c, PD_FLUME_PB, TFlumePB::m_dataTbl, TFlumePB::NUM_ROWS);
    EachSize(c, PD_FLUME_LEO, TFlumeLeo::m_dataTbl, TFlumeLeo::NUM_ROWS);
    EachSize(c, PD_FLUME_HS, TFlumeHS::m_dataTbl, TFlumeHS::NUM_ROWS);
    EachSize(c, PD_FLUME_HM, TFlumeHM::m_dataTbl, TFlumeHM::NUM_ROWS);
    EachSize(c, PD_FLUME_HL, TFlumeHL::m_dataTbl, TFlumeHL::NUM_ROWS);
    EachSize(c, PD_FLUME_RBC, TFlumeRBC::m_dataTbl, TFlumeRBC::NUM_ROWS);
    // Width alone does not identify a cutthroat row: 12 in comes with a length of 54 and of 108.
    for (const auto& r : TFlumeCutThroat::m_dataTbl) c.push_back({PD_FLUME_CUT_THROAT, {r.width, r.length}, false});
    return c;
}

bool Reverses(u32 type) { return type <= PD_AREA_VEL_LVL_AREA || type == PD_HEAD_FLOW; }
// Manning channels stay out because a round pipe carries less when full than just below full: the
// last rise adds much wetted wall and little area.
bool Rises(u32 type) { return type >= PD_WEIR_V && type <= PD_FLUME_CUT_THROAT; }

// From below zero to above the maximum level the flow is finite, not
// negative unless the device measures reverse flow, and a weir's or flume's
// flow never falls nor jumps as the level rises: a wrong row, exponent or
// unit shows.
TEST(PrimaryDeviceScan, EveryTypeFromBelowZeroToAboveTheMaximum) {
    const FlowTable levelArea = LevelAreaTable();
    const FlowTable headFlow = HeadFlowTable();
    bool seen[PD_NUM_TYPES] = {};
    for (const Config& cfg : Configs()) {
        TPrimaryDeviceSet set;
        TPrimaryDevice* dev = set.Get(cfg.type);
        double a[5] = {};
        for (size_t i = 0; i < cfg.a.size(); ++i) a[i] = cfg.a[i];
        const void* table = !cfg.table ? nullptr : cfg.type == PD_HEAD_FLOW ? headFlow.data() : levelArea.data();
        std::string what = "type " + std::to_string(cfg.type);
        for (double v : cfg.a) what += " " + std::to_string(v);
        ASSERT_EQ(dev->Init(a[0], a[1], a[2], a[3], a[4], table), 0) << what;
        seen[cfg.type] = true;

        double top = dev->GetMaxLvl();
        // A top level of 0 or a very large one gives no useful sweep, so 100 stands in, which
        // makes steps of 110 / 3000, about 0.037 in.
        if (top <= 0 || top > 1000) top = 100;
        const int steps = 3000;
        double last = 0, steepest = 0;
        for (int i = 0; i <= steps; ++i) {
            const double level = -5 + (top + 10) * i / steps;
            double flow = 0;
            ASSERT_EQ(dev->CalcFlow(flow, level, 1.5), 0) << what << " at " << level;
            ASSERT_TRUE(std::isfinite(flow)) << what << " at " << level;
            if (!Reverses(cfg.type)) {
                ASSERT_GE(flow, 0) << what << " at " << level;
            }
            if (Rises(cfg.type) && i > 0) {
                // The relative slack absorbs rounding where the curve is flat; while the last flow
                // is 0 there is no slack at all.
                ASSERT_GE(flow, last - 1e-12 * std::fabs(last)) << what << " at " << level;
            }
            if (i > 0) steepest = std::max(steepest, flow - last);
            last = flow;
        }
        // An even climb would add 1/3000 of the final flow per step, so the 2 % limit allows 60
        // times that before it counts as a jump.
        if (Rises(cfg.type)) {
            EXPECT_GT(last, 0) << what;
            // No jump where one branch of a rating meets the next.
            EXPECT_LT(steepest, 0.02 * last) << what;
        }
    }
    // A type added to the enum without an entry in Configs fails here.
    for (u32 t = 0; t < PD_NUM_TYPES; ++t) EXPECT_TRUE(seen[t]) << "type " << t << " not scanned";
}

}  // namespace
