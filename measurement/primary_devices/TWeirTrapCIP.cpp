/*
 * Rates the crest in cfs from length and head in feet, the head to the power 1.5.
 */
#include "TWeirTrapCIP.h"

#include <cmath>

double TWeirTrapCIP::Rating(double l, double h) { return K_CONST * l * std::pow(h, 1.5); }
