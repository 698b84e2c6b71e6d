/*
 * Rates this flume by one power of the head.
 */
#include "TFlumeTrapLarge60Deg.h"

#include <cmath>

double TFlumeTrapLarge60Deg::Rating(double h) { return 1.55 * std::pow(h, 2.58); }
