/*
 * Supplies the steps that the device equations share. A typical CalcFlow opens with BeginFlow,
 * clamps the level, converts to feet, evaluates its formula and ends in Deliver, which checks the
 * result and converts it to gpm. Area-velocity devices can use FlowFromArea, which runs that path
 * around the virtual CalcArea.
 */
#include "TPrimaryDevice.h"

#include <cmath>

// A device that does not override this fails here, and so does FlowFromArea on it.
int TPrimaryDevice::CalcArea(double, double& area) {
    area = 0;
    return 1;
}

double TPrimaryDevice::LinearInterpolate(double x1, double y1, double x2, double y2, double x) {
    // x1 and x2 must differ, or the slope divides by zero.
    return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

bool TPrimaryDevice::CompareFloat(double a, double b) { return std::fabs(a - b) < FP_TOLERANCE; }

void TPrimaryDevice::CkAndCfgLvl(double& value, double min, double max) {
    // NaN fails both comparisons and would pass through unchanged, hence the earlier check in
    // BeginFlow and BeginArea. Infinite levels are clamped normally.
    if (value < min) value = min;
    if (value > max) value = max;
}

double TPrimaryDevice::Convert(double value, UmT from, UmT to) {
    if (from == to) return value;
    switch (from) {
    case UM_MGD:
    case UM_LPS:
    case UM_CFS: return ConvertFlow(value, from, to);
    case UM_MM:
    case UM_FT:
    case UM_IN: return ConvertDistance(value, from, to);
    case UM_DEG: return ConvertAngular(value, from, to);
    case UM_IN2: return ConvertArea(value, from, to);
    default: return value;
    }
}

namespace {
const double kCfsToGpm = 448.83116883;
const double kFtPerMm = 0.0032808398950131233;
}  // namespace

double TPrimaryDevice::ConvertFlow(double value, UmT from, UmT to) {
    // Flows convert only to gpm; for another target the value comes back unchanged.
    if (to != UM_GPM) return value;
    switch (from) {
    case UM_CFS: return value * kCfsToGpm;
    case UM_LPS: return value * 0.03531566019978069 * kCfsToGpm;
    case UM_MGD: return value * 1.5472211907414284 * kCfsToGpm;
    default: return value;
    }
}

double TPrimaryDevice::ConvertDistance(double value, UmT from, UmT to) {
    if (from == UM_FT && to == UM_IN) return value * 12;
    if (from == UM_IN && to == UM_FT) return value * 0.08333333333333333;
    if (from == UM_MM && to == UM_IN) return value * kFtPerMm * 12;
    if (from == UM_IN && to == UM_MM) return value / (kFtPerMm * 12);
    return value;
}

double TPrimaryDevice::ConvertAngular(double value, UmT from, UmT to) {
    if (from == UM_DEG && to == UM_RAD) return value / 57.29577951;
    return value;
}

double TPrimaryDevice::ConvertArea(double value, UmT from, UmT to) {
    if (from == UM_IN2 && to == UM_FT2) return value * 0.006944444444444444;
    return value;
}

bool TPrimaryDevice::AllFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

bool TPrimaryDevice::BeginFlow(double& flow, double level) const {
    flow = 0;
    return m_valid && !std::isnan(level);
}

bool TPrimaryDevice::BeginArea(double& area, double level) const {
    area = 0;
    return m_valid && !std::isnan(level);
}

int TPrimaryDevice::Deliver(double& flow, double value, UmT unit, bool reverse) {
    flow = 0;
    if (!std::isfinite(value)) return 1;
    if (value < 0 && !reverse) value = 0;
    const double gpm = Convert(value, unit, UM_GPM);
    // A finite but huge value can still overflow in the conversion, so the result is checked again
    // before flow is written.
    if (!std::isfinite(gpm)) return 1;
    flow = gpm;
    return 0;
}

int TPrimaryDevice::FlowFromArea(double& flow, double level, double velocity) {
    double area = 0;
    if (!BeginFlow(flow, level) || CalcArea(level, area) != 0) {
        flow = 0;
        return 1;
    }
    // 144 in² at 2 ft/s is 1 ft² * 2 = 2 cfs, about 897.7 gpm.
    return Deliver(flow, Convert(area, UM_IN2, UM_FT2) * velocity, UM_CFS, true);
}

int TPrimaryDevice::TakeRow(u32& index, u32 found, u32 count) {
    index = found;
    // A search that found nothing returns count, which fails this test.
    m_valid = found < count ? 1 : 0;
    return m_valid ? 0 : 1;
}

double TPrimaryDevice::WalkRows(const TPoint* rows, u32 count, double x) {
    u32 i = 0;
    while (i + 1 < count && rows[i].x < x) ++i;
    if (rows[i].x == x) return rows[i].y;
    if (i == 0) return LinearInterpolate(0, 0, rows[0].x, rows[0].y, x);
    // Beyond the last row this extends the last segment, so callers wanting a limit must clamp x
    // first.
    return LinearInterpolate(rows[i - 1].x, rows[i - 1].y, rows[i].x, rows[i].y, x);
}
