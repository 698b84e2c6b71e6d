/*
 * Holds its own copy of the large flume's coefficients.
 */
#include "TFlumeTrapSmall60Deg.h"

#include <cmath>

double TFlumeTrapSmall60Deg::Rating(double h) { return 1.55 * std::pow(h, 2.58); }
