/*
 * Rates the crest in cfs as 3.33 times its length times the head to the power 1.5.
 */
#include "TWeirNoCr.h"

#include <cmath>

double TWeirNoCr::Rating(double l, double h) { return 3.33 * l * std::pow(h, 1.5); }
