/*
 * Rates this flume by a fourth-degree polynomial in feet.
 */
#include "TFlumeTrap2Inch45Deg.h"

double TFlumeTrap2Inch45Deg::Rating(double h) {
    return 0.003301733 + 0.096554 * h + 1.426853 * h * h + 2.263376 * h * h * h - 0.3636866 * h * h * h * h;
}
