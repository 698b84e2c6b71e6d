/*
 * Writes test readings straight into bubblerG's members; Measured leaves the stored level as it
 * was.
 */
#include "TBubblerProbe.h"

#include "TBubbler.h"

void TBubblerProbe::Levels(f32 measured, f32 level) {
    bubblerG.m_sensorInfo.m_uncalLevel = measured;
    bubblerG.m_sensorLevel = level;
}

void TBubblerProbe::Measured(f32 measured) { bubblerG.m_sensorInfo.m_uncalLevel = measured; }
