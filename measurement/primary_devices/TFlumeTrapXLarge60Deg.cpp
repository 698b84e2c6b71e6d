/*
 * Rates this flume, giving 1.4781 cfs at one foot.
 */
#include "TFlumeTrapXLarge60Deg.h"

#include <cmath>

double TFlumeTrapXLarge60Deg::Rating(double h) { return 1.4781 * std::pow(h, 2.55542); }
