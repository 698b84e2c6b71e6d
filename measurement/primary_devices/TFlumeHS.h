/*
 * Gives TFlumeHType a four-row table; the row count must match it.
 */
#pragma once
#include "TFlumeHType.h"

// H-type flume, small series.
class TFlumeHS : public TFlumeHType {
public:
    static constexpr u32 NUM_ROWS = 4;
    static const TRow m_dataTbl[NUM_ROWS];

    TFlumeHS() : TFlumeHType(PD_FLUME_HS, m_dataTbl, NUM_ROWS) {}
};
