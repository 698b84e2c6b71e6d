#pragma once
#include <initializer_list>

#include "PrimDevTypeT.h"
#include "Types.h"

// The flow equation of a measuring site: a level in inches above the device's
// zero (and, for the area-velocity shapes, a mean velocity in ft/s) becomes a
// flow in gallons per minute. Stored lengths are inches. A device reflects its
// last Init only; a port calls Init with its own settings before computing.
class TPrimaryDevice {
public:
    // The unit ids the equations convert between (the system's unit ids).
    enum UmT : u32 {
        UM_MM = 12,
        UM_FT = 43,
        UM_DEG = 44,
        UM_GPM = 67,
        UM_MGD = 70,
        UM_LPS = 71,
        UM_CFS = 75,
        UM_IN = 80,
        UM_FT2 = 100,
        UM_IN2 = 101,
        UM_RAD = 144,
    };

    static constexpr double FP_TOLERANCE = 0.0001;
    // Points of a port's level-area or head-flow table.
    static constexpr u32 PD_TABLE_LEN = 60;

    // 0 when the arguments (and table) are accepted, 1 when rejected: the
    // device is then not configured, whatever an earlier Init gave.
    virtual int Init(double a0, double a1, double a2, double a3, double a4, const void* table) = 0;
    // 0 and the flow in gpm; 1 and flow 0 when not configured or the flow
    // cannot be computed.
    virtual int CalcFlow(double& flow, double level, double velocity) = 0;
    // Highest level in inches that the equation covers.
    virtual double GetMaxLvl() = 0;
    // Wetted cross-section in square inches; only the channel shapes have one.
    virtual int CalcArea(double level, double& area);
    virtual ~TPrimaryDevice() = default;

    PrimDevTypeT GetType() const { return m_type; }
    u8 GetNumArgs() const { return m_numArgs; }

    static double LinearInterpolate(double x1, double y1, double x2, double y2, double x);
    static bool CompareFloat(double a, double b);
    // Raises the value to min, then lowers it to max (max wins when min > max).
    static void CkAndCfgLvl(double& value, double min, double max);
    static double Convert(double value, UmT from, UmT to);

    // A row of a built-in rating table.
    struct TPoint {
        double x;
        double y;
    };

protected:
    TPrimaryDevice(PrimDevTypeT type, u8 numArgs) : m_type(type), m_numArgs(numArgs) {}
    TPrimaryDevice(const TPrimaryDevice&) = delete;
    TPrimaryDevice& operator=(const TPrimaryDevice&) = delete;

    // A received program may carry NaN or infinite arguments.
    static bool AllFinite(std::initializer_list<double> values);
    // Sets the flow to 0; false when the device is not configured or the
    // level is not a number.
    bool BeginFlow(double& flow, double level) const;
    bool BeginArea(double& area, double level) const;
    // Ends a computation: a non-finite value fails with flow 0; a negative
    // one becomes 0 unless the device measures reverse flow; then the value
    // is converted from its unit to gpm.
    static int Deliver(double& flow, double value, UmT unit, bool reverse = false);
    // Area-velocity flow: the wetted area (CalcArea) times the velocity in
    // ft/s; a negative velocity gives reverse flow.
    int FlowFromArea(double& flow, double level, double velocity);
    // Configures the device on the row a table search found (count when
    // none): 0, or 1 and the device not configured.
    int TakeRow(u32& index, u32 found, u32 count);
    // Walks rows of ascending x while the row's x is below x (never past the
    // last row): that row's y on an exact match, else the line from the row
    // before, or from (0, 0) before the first row.
    static double WalkRows(const TPoint* rows, u32 count, double x);
    // Index of the first row of a built-in table whose size matches by
    // CompareFloat; the row count when none does.
    template <class Row>
    static u32 SelectRow(const Row* rows, u32 count, double size);
    template <class Row, class Match>
    static u32 FirstRow(const Row* rows, u32 count, Match match);
    // Value at the level of a table of PD_TABLE_LEN values at the levels
    // maxLvl * i / 59; never reads outside the table.
    template <class ValueFn>
    static double GridLookup(double maxLvl, double level, ValueFn value);

    PrimDevTypeT m_type;
    u8 m_valid = 0;
    u8 m_numArgs;

private:
    static double ConvertFlow(double value, UmT from, UmT to);
    static double ConvertDistance(double value, UmT from, UmT to);
    static double ConvertAngular(double value, UmT from, UmT to);
    static double ConvertArea(double value, UmT from, UmT to);
};

template <class Row, class Match>
u32 TPrimaryDevice::FirstRow(const Row* rows, u32 count, Match match) {
    u32 i = 0;
    while (i < count && !match(rows[i])) ++i;
    return i;
}

template <class Row>
u32 TPrimaryDevice::SelectRow(const Row* rows, u32 count, double size) {
    return FirstRow(rows, count, [size](const Row& r) { return CompareFloat(r.size, size); });
}

template <class ValueFn>
double TPrimaryDevice::GridLookup(double maxLvl, double level, ValueFn value) {
    const u32 last = PD_TABLE_LEN - 1;
    for (u32 i = 0; i <= last; ++i) {
        const double x = maxLvl / last * i;
        if (x >= level) {
            if (x == level || i == 0) return value(i);
            return LinearInterpolate(maxLvl / last * (i - 1), value(i - 1), x, value(i), level);
        }
    }
    return value(last);
}
