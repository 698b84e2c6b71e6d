/*
 * Finds the flow of a pipe weir by walking a table of head and flow points for the configured pipe
 * size. The flows are stored per size, while the heads follow one rule that all sizes share, so
 * RowHead supplies the other half of each point. Init turns the pipe size into an index, and that
 * one index selects both the size entry and the built rows in CalcFlow and GetMaxLvl. Heads are
 * kept in feet here, although levels come in and the limit goes out in inches.
 */
#include "TWeirThelMar.h"

#include <array>
#include <cmath>
#include <vector>

namespace {
// Row 13 of the 6-inch table (0.0086) is kept as the rating sheet gives it.
const double m_dataTbl_6in[] = {0.0001, 0.0002, 0.0004, 0.0007, 0.0011, 0.0016, 0.0023, 0.003,  0.0038,
                                0.0047, 0.0057, 0.0068, 0.008,  0.0086, 0.0111, 0.0136, 0.0163, 0.019,
                                0.0218, 0.0247, 0.0276, 0.0307, 0.0338, 0.037,  0.0405, 0.044,  0.0477,
                                0.0514, 0.0552, 0.0591, 0.0632, 0.0673, 0.0715};
const double m_dataTbl_8in[] = {0.0001, 0.0002, 0.0004, 0.0007, 0.0011, 0.0016, 0.0023, 0.003,  0.0038, 0.0047,
                                0.0057, 0.0073, 0.0085, 0.0113, 0.0143, 0.0175, 0.0208, 0.0243, 0.028,  0.0319,
                                0.0359, 0.04,   0.0443, 0.0488, 0.0534, 0.0581, 0.063,  0.068,  0.0732, 0.0784,
                                0.0838, 0.0894, 0.095,  0.1008, 0.1067, 0.1127, 0.1188, 0.125,  0.1313, 0.1377,
                                0.1442, 0.1508, 0.1575, 0.1643, 0.1711, 0.1781, 0.1851, 0.1922};
const double m_dataTbl_10in[] = {0.0001, 0.0002, 0.0004, 0.0007, 0.0011, 0.0016, 0.0023, 0.003,  0.0038, 0.0047, 0.0057,
                                 0.0078, 0.0092, 0.013,  0.0173, 0.0213, 0.0252, 0.0297, 0.0342, 0.0389, 0.044,  0.0488,
                                 0.0541, 0.0595, 0.0651, 0.0709, 0.0768, 0.0816, 0.0878, 0.0941, 0.1006, 0.1073, 0.114,
                                 0.1209, 0.128,  0.1352, 0.1425, 0.15,   0.1576, 0.1653, 0.1731, 0.181,  0.189,  0.1971,
                                 0.2069, 0.2155, 0.2239, 0.2335, 0.2432, 0.252,  0.2609, 0.2699, 0.2789, 0.2881, 0.2972,
                                 0.3065, 0.3158, 0.3251, 0.3345, 0.344,  0.3534, 0.363};
const double m_dataTbl_12in[] = {
    0.0001, 0.0002, 0.0004, 0.0007, 0.0011, 0.0016, 0.0023, 0.003,  0.0038, 0.0047, 0.0057, 0.0087,
    0.0105, 0.0149, 0.0197, 0.0243, 0.0287, 0.0339, 0.0389, 0.0443, 0.0502, 0.0556, 0.0616, 0.0678,
    0.0742, 0.0808, 0.0876, 0.093,  0.1001, 0.1073, 0.1147, 0.1212, 0.1289, 0.1355, 0.1434, 0.1514,
    0.1596, 0.168,  0.1765, 0.1851, 0.1938, 0.2045, 0.2155, 0.2267, 0.24,   0.2521, 0.2642, 0.2778,
    0.2918, 0.305,  0.3183, 0.332,  0.3459, 0.3575, 0.3692, 0.3809, 0.3925, 0.4041, 0.4158, 0.4275,
    0.4393, 0.4512, 0.4637, 0.4757, 0.4877, 0.4997, 0.5117, 0.5237, 0.5357, 0.5478, 0.5599};
const double m_dataTbl_15in[] = {
    0.0001, 0.0002, 0.0004, 0.0007, 0.0011, 0.0016, 0.0023, 0.003,  0.0038, 0.0047, 0.0057, 0.0094, 0.0115,
    0.0171, 0.0223, 0.0266, 0.0336, 0.0396, 0.0456, 0.0519, 0.0587, 0.0651, 0.0721, 0.0794, 0.0868, 0.0946,
    0.1025, 0.1088, 0.1171, 0.1255, 0.1342, 0.1418, 0.1508, 0.1585, 0.1678, 0.1772, 0.1868, 0.1965, 0.2065,
    0.2166, 0.227,  0.2397, 0.2529, 0.2666, 0.2827, 0.2975, 0.3123, 0.329,  0.3461, 0.3623, 0.3788, 0.3957,
    0.413,  0.4272, 0.4384, 0.4556, 0.4694, 0.4833, 0.4969, 0.5113, 0.5254, 0.5396, 0.5546, 0.5689, 0.5832,
    0.5976, 0.6119, 0.6263, 0.6407, 0.6552, 0.6698, 0.6843, 0.6987, 0.7132, 0.7276, 0.7421, 0.7566, 0.771,
    0.7855, 0.8,    0.8145, 0.829,  0.8435, 0.858,  0.8725, 0.887,  0.9015, 0.9161, 0.9306, 0.9451, 0.9597};

// The array length is deduced from the argument, so the row count follows a table when rows are
// added or removed.
template <size_t N>
constexpr u8 Count(const double (&)[N]) {
    // Without this check the cast would turn 256 rows into a count of 0.
    static_assert(N < 256, "row count is a byte");
    return static_cast<u8>(N);
}
}  // namespace

// The position in this array is the index that Init stores and Rows takes, so both follow this
// order.
const TWeirThelMar::TSizeInfo TWeirThelMar::m_dataInfo[NUM_SIZES] = {
    {6, Count(m_dataTbl_6in), m_dataTbl_6in},    {8, Count(m_dataTbl_8in), m_dataTbl_8in},
    {10, Count(m_dataTbl_10in), m_dataTbl_10in}, {12, Count(m_dataTbl_12in), m_dataTbl_12in},
    {15, Count(m_dataTbl_15in), m_dataTbl_15in}};

// Row 0 is 5 mm, or 0.0164 ft, and gives 0.016. Row 32, the last of the 6-inch table, is 69 mm, or
// 0.2264 ft, and gives 0.226. The scaling by 1000 around the rounding is what keeps three
// decimals.
double TWeirThelMar::RowHead(u32 k) {
    const double feetPerMm = 0.0032808398950131233;
    return std::round((5.0 + 2.0 * k) * feetPerMm * 1000) / 1000;
}

// The index must be below NUM_SIZES, as it is not checked here. The pointer stays valid after the
// call because the static vectors are not changed once built.
const TPrimaryDevice::TPoint* TWeirThelMar::Rows(u8 index) {
    // Built once, on first use, from the heads' rule and the flows.
    static const std::array<std::vector<TPoint>, NUM_SIZES> rows = [] {
        std::array<std::vector<TPoint>, NUM_SIZES> all;
        for (u8 s = 0; s < NUM_SIZES; ++s) {
            // Rows are added by rising k, so the heads of each table ascend.
            for (u32 k = 0; k < m_dataInfo[s].rows; ++k) all[s].push_back({RowHead(k), m_dataInfo[s].flows[k]});
        }
        return all;
    }();
    return rows[index].data();
}

int TWeirThelMar::Init(double a0, double, double, double, double, const void*) {
    m_valid = 0;
    // NUM_SIZES is one past the last entry and stands for no size. Clearing both members first
    // means that a refused size also drops the earlier configuration.
    m_index = NUM_SIZES;
    for (u8 s = 0; s < NUM_SIZES; ++s) {
        if (CompareFloat(m_dataInfo[s].size, a0)) {
            m_index = s;
            m_valid = 1;
            return 0;
        }
    }
    return 1;
}

int TWeirThelMar::CalcFlow(double& flow, double level, double) {
    if (!BeginFlow(flow, level)) return 1;
    const TSizeInfo& info = m_dataInfo[m_index];
    // The range check and the table walk both work in feet, so the level is converted before
    // either.
    double h = Convert(level, UM_IN, UM_FT);
    // The upper limit is the head of the last row, 0.226 ft for the 33 rows of the 6-inch table.
    CkAndCfgLvl(h, MIN_LVL_FT, RowHead(info.rows - 1u));
    return Deliver(flow, WalkRows(Rows(m_index), info.rows, h), UM_CFS);
}

// The validity test has to come first, since m_index points past the end of m_dataInfo while no
// size is set. A 6-inch pipe gives 0.226 ft, or 2.712 inches.
double TWeirThelMar::GetMaxLvl() { return m_valid ? Convert(RowHead(m_dataInfo[m_index].rows - 1u), UM_FT, UM_IN) : 0; }
