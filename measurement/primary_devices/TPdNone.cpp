/*
 * Accepts any settings and reports zero flow as success, whatever the level.
 */
#include "TPdNone.h"

int TPdNone::Init(double, double, double, double, double, const void*) {
    m_valid = 1;
    return 0;
}

int TPdNone::CalcFlow(double& flow, double, double) {
    flow = 0;
    return 0;
}

double TPdNone::GetMaxLvl() { return 0; }
