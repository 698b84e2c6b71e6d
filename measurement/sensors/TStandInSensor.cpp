/*
 * Sends nothing and reports each command as begun with state 0, leaving the caller's reply
 * time-out to end it; only the power switching is real.
 */
#include "TStandInSensor.h"

#include "TSensorPwrDriver.h"

u8 TStandInSensor::SendBootCmds(char, u32* state, MeasureTypeT) {
    if (state != nullptr) *state = 0;
    return 1;  // nothing goes out; the reply time-out fails it
}

u8 TStandInSensor::SendGetDataCmds(char, u32* state, MeasureTypeT) {
    if (state != nullptr) *state = 0;
    return 1;
}

void TStandInSensor::TurnOnSensor(SensorPortT port, char keepPower) {
    if (keepPower == 0 && m_pwrPtr != nullptr) m_pwrPtr->On(static_cast<u8>(port), kPowerLevelMax);
}
