/*
 * Rates this flume in cfs, giving 3.68 at one foot.
 */
#include "TFlumeTrap8Inch60Deg.h"

#include <cmath>

double TFlumeTrap8Inch60Deg::Rating(double h) { return 1.46 * std::pow(h, 2.5) + 2.22 * std::pow(h, 1.5); }
