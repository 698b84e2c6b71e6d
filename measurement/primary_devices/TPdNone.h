#pragma once
#include "TPrimaryDevice.h"

// No primary device: the port has no flow, and that is no error.
class TPdNone : public TPrimaryDevice {
public:
    TPdNone() : TPrimaryDevice(PD_NONE, 0) {}
    int Init(double a0, double a1, double a2, double a3, double a4, const void* table) override;
    int CalcFlow(double& flow, double level, double velocity) override;
    double GetMaxLvl() override;
};
