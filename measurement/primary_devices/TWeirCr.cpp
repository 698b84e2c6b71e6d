/*
 * Rates flow over a crest shortened by 0.2 times head.
 */
#include "TWeirCr.h"

#include <cmath>

double TWeirCr::Rating(double l, double h) { return 3.33 * (l - 0.2 * h) * std::pow(h, 1.5); }
