/*
 * Binds a two-row table to TFlumeHType, which does the selection and rating.
 */
#pragma once
#include "TFlumeHType.h"

// H-type flume, large series.
class TFlumeHL : public TFlumeHType {
public:
    static constexpr u32 NUM_ROWS = 2;
    static const TRow m_dataTbl[NUM_ROWS];

    TFlumeHL() : TFlumeHType(PD_FLUME_HL, m_dataTbl, NUM_ROWS) {}
};
