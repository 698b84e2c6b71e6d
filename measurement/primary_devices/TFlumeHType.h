#pragma once
#include "TPrimaryDevice.h"

// The H-type flumes: per size D (feet, also the maximum head) a rating
// a0 * H^b0 + a1 * H^b1 + a2 * H^b2 + a3 * H^b3, on the line from (0, 0)
// below 0.24 inch of head. The series differ only in their tables.
class TFlumeHType : public TPrimaryDevice {
public:
    struct TRow {
        double size;  // feet
        double a[4];
        double b[4];
    };
    static constexpr double MIN_LVL_FT = 0;
    static constexpr double HEAD_LIMIT_INCHES = 0.24;

    // Slot 0 size in feet.
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

protected:
    TFlumeHType(PrimDevTypeT type, const TRow* rows, u32 count)
        : TPrimaryDevice(type, 1), m_rows(rows), m_count(count), m_index(count) {}

private:
    static double Rating(const TRow& r, double h);

    const TRow* m_rows;
    u32 m_count;
    u32 m_index;
};
