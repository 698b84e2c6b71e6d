/*
 * Rates a nozzle by interpolating in a fixed table of level against flow. Init searches the full
 * or half set for the nozzle size and remembers the set and the index of the match. CalcFlow and
 * GetMaxLvl then read that entry, so both depend on a successful Init. The tables are constant and
 * shared by all objects; an object keeps only its selection.
 */
#include "TNozzKen.h"

namespace {
typedef TPrimaryDevice::TPoint P;
// In each table x must ascend, because WalkRows stops at the first row not below the level. The
// last row also sets the highest level the nozzle accepts, here 5.785714 in.
const P m_dataTbl6in[] = {{0, 0}, {1, 0.023}, {2, 0.065}, {3, 0.118}, {4, 0.171}, {5, 0.231}, {5.785714, 0.275}};
const P m_dataTbl8in[] = {{0, 0},     {1, 0.02},  {2, 0.07},  {3, 0.135},       {4, 0.205},
                          {5, 0.27},  {6, 0.34},  {7, 0.425}, {7.284091, 0.45}};
const P m_dataTbl10in[] = {{0, 0},     {1, 0.023}, {2, 0.081}, {3, 0.165}, {4, 0.267},       {5, 0.369},
                           {6, 0.471}, {7, 0.573}, {8, 0.675}, {9, 0.778}, {9.211538, 0.8}};
const P m_dataTbl12in[] = {{0, 0},     {1, 0.025}, {2, 0.105}, {3, 0.217},  {4, 0.328},  {5, 0.439},        {6, 0.551},
                           {7, 0.662}, {8, 0.785}, {9, 0.908}, {10, 1.031}, {11, 1.183}, {11.50658, 1.26}};
// The row at 12 in (1.674) is kept as the rating sheet gives it.
const P m_dataTbl16in[] = {{0, 0},      {1, 0.032},  {2, 0.107},  {3, 0.229},  {4, 0.394},  {5, 0.566},
                           {6, 0.737},  {7, 0.911},  {8, 1.078},  {9, 1.251},  {10, 1.435}, {11, 1.609},
                           {12, 1.674}, {13, 2.017}, {14, 2.281}, {15, 2.553}, {15.54044, 2.7}};
const P m_dataTbl20in[] = {{0, 0},      {1, 0.039},  {2, 0.103},  {3, 0.207},  {4, 0.388},  {5, 0.608},  {6, 0.853},
                           {7, 1.106},  {8, 1.37},   {9, 1.603},  {10, 1.913}, {11, 2.102}, {12, 2.353}, {13, 2.611},
                           {14, 2.883}, {15, 3.141}, {16, 3.4},   {17, 3.71},  {18, 4.059}, {19, 4.421}, {19.21944, 4.5}};
const P m_dataTbl24in[] = {{0, 0},      {1, 0.032},  {2, 0.097},  {3, 0.226},  {4, 0.404},  {5, 0.646},
                           {6, 0.961},  {7, 1.289},  {8, 1.616},  {9, 1.944},  {10, 2.272}, {11, 2.6},
                           {12, 2.928}, {13, 3.255}, {14, 3.583}, {15, 3.911}, {16, 4.239}, {17, 4.567},
                           {18, 4.895}, {19, 5.222}, {20, 5.597}, {21, 6.011}, {22, 6.444}, {23, 6.941},
                           {24.12702, 7.5}};
// Rows need not be evenly spaced: between 24 and 27.97909 in the flow follows one straight line.
const P m_dataTbl30in[] = {{0, 0},      {2, 0.129},  {3, 0.259},  {4, 0.472},  {5, 0.73},   {6, 1.067},
                           {7, 1.441},  {8, 1.912},  {9, 2.382},  {10, 2.855}, {11, 3.326}, {12, 3.797},
                           {13, 4.268}, {14, 4.739}, {15, 5.211}, {16, 5.682}, {17, 6.154}, {18, 6.625},
                           {19, 7.096}, {20, 7.567}, {21, 8.038}, {22, 8.51},  {23, 8.981}, {24, 9.507},
                           {27.97909, 11.6}};
// No rows at 1 and 2 in, so a level of 1 in gives 0.194 / 3, about 0.065 mgd.
const P m_dataTbl36in[] = {{0, 0},       {3, 0.194},   {4, 0.481},   {5, 0.808},   {6, 1.163},  {7, 1.583},
                           {8, 2.068},   {9, 2.585},   {10, 3.204},  {11, 3.791},  {12, 4.377}, {13, 4.924},
                           {14, 5.549},  {15, 6.135},  {16, 6.731},  {17, 7.326},  {18, 7.922}, {19, 8.517},
                           {20, 9.113},  {21, 9.759},  {22, 10.406}, {23, 11.052}, {24, 11.698}, {30, 15.77},
                           {34.75933, 19}};
const P m_dataTbl6inHalf[] = {{0, 0}, {1, 0.007}, {2, 0.03}, {3, 0.057}, {4, 0.084}, {5, 0.113}, {5.586207, 0.13}};

// Takes the row count from the array type, so adding a row to a table needs no second edit.
template <size_t N>
constexpr TNozzKen::TSizeInfo Size(double size, const P (&rows)[N]) {
    static_assert(N < 256, "row count is a byte");
    return {size, static_cast<u8>(N), rows};
}
}  // namespace

// The order is free, since Init searches by size, but the number of entries must agree with
// NUM_FULL_SIZES.
const TNozzKen::TSizeInfo TNozzKen::m_dataInfo[NUM_FULL_SIZES] = {
    Size(6, m_dataTbl6in),   Size(8, m_dataTbl8in),   Size(10, m_dataTbl10in),
    Size(12, m_dataTbl12in), Size(16, m_dataTbl16in), Size(20, m_dataTbl20in),
    Size(24, m_dataTbl24in), Size(30, m_dataTbl30in), Size(36, m_dataTbl36in)};
const TNozzKen::TSizeInfo TNozzKen::m_dataInfoHalf[NUM_HALF_SIZES] = {Size(6, m_dataTbl6inHalf)};

int TNozzKen::Init(double a0, double a1, double, double, double, const void*) {
    m_valid = 0;
    // The old selection is dropped first, so a rejected Init cannot leave the device on an earlier
    // table.
    m_index = 0;
    m_set = nullptr;
    if (!AllFinite({a0, a1})) return 1;
    // Only a value within 0.0001 of 0 selects the full section; any other finite value selects the
    // half.
    const bool full = CompareFloat(a1, 0);
    const TSizeInfo* set = full ? m_dataInfo : m_dataInfoHalf;
    const u8 count = full ? NUM_FULL_SIZES : NUM_HALF_SIZES;
    for (u8 i = 0; i < count; ++i) {
        // There is no interpolation between sizes: 14 in matches no entry and is rejected.
        if (CompareFloat(set[i].size, a0)) {
            m_index = i;
            m_set = set;
            m_valid = 1;
            return 0;
        }
    }
    return 1;
}

int TNozzKen::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    const TSizeInfo& info = m_set[m_index];
    // BeginFlow has already rejected an unconfigured device, whose m_set is null. The clamp keeps
    // WalkRows inside the table.
    CkAndCfgLvl(level, info.table[0].x, info.table[info.rows - 1].x);
    // A 6 in full nozzle at 2.5 in lies between 0.065 and 0.118, giving 0.0915 mgd.
    return Deliver(flow, WalkRows(info.table, info.rows, level), UM_MGD);
}

// m_valid must be tested before m_set is followed.
double TNozzKen::GetMaxLvl() { return m_valid ? m_set[m_index].table[m_set[m_index].rows - 1].x : 0; }
