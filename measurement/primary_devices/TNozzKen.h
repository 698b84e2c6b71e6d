#pragma once
#include "TPrimaryDevice.h"

// Kennison nozzle, rated by a level-flow table per nozzle size (inches and
// million gallons per day), full or half section.
class TNozzKen : public TPrimaryDevice {
public:
    struct TSizeInfo {
        double size;
        u8 rows;
        const TPoint* table;
    };
    static constexpr u8 NUM_FULL_SIZES = 9;
    static constexpr u8 NUM_HALF_SIZES = 1;
    static const TSizeInfo m_dataInfo[NUM_FULL_SIZES];
    static const TSizeInfo m_dataInfoHalf[NUM_HALF_SIZES];

    TNozzKen() : TPrimaryDevice(PD_NOZZ_KEN, 2) {}
    // Slot 0 nozzle size in inches, 1 half section (yes/no).
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;

private:
    u8 m_index = 0;
    const TSizeInfo* m_set = nullptr;
};
