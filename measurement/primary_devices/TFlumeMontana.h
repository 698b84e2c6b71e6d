#pragma once
#include "TFlumePar.h"

// Montana flume: the Parshall flume's rating without its downstream section.
class TFlumeMontana : public TFlumePar {
public:
    TFlumeMontana() : TFlumePar(PD_FLUME_MONTANA) {}
};
