/*
 * Adds only an eight-row table and a device type to TFlumeHType.
 */
#pragma once
#include "TFlumeHType.h"

// H-type flume, medium series.
class TFlumeHM : public TFlumeHType {
public:
    static constexpr u32 NUM_ROWS = 8;
    static const TRow m_dataTbl[NUM_ROWS];

    TFlumeHM() : TFlumeHType(PD_FLUME_HM, m_dataTbl, NUM_ROWS) {}
};
