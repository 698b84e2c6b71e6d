/*
 * Rates this flume in cfs, giving 3.91 at one foot.
 */
#include "TFlumeTrap12Inch45Deg.h"

#include <cmath>

double TFlumeTrap12Inch45Deg::Rating(double h) { return 3.23 * std::pow(h, 2.5) + 0.63 * std::pow(h, 1.5) + 0.05; }
