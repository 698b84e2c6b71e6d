/*
 * Supplies the coefficients for the 3-foot and 4-foot sizes that TFlumeHType evaluates.
 */
#include "TFlumeHL.h"

const TFlumeHType::TRow TFlumeHL::m_dataTbl[NUM_ROWS] = {
    {3, {0.000373, -0.00046, 1.877055, 3.038756}, {0, 0.5, 1.5, 2.5}},
    {4, {-0.00422, 0.014891, 2.47817, 3.046828}, {0, 0.5, 1.5, 2.5}}};
