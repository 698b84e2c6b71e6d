#pragma once
#include <memory>

#include "TDataDef.h"
#include "TString.h"
#include "TUiState.h"

// A diagnostic measurement of one port: asks the sensor object for a forced
// query, waits for it (at most 200 UI ticks, counted from when the wait is
// shown), then shows the sensor's value list with Refresh, or "Measurement
// Failed". A sensor unplugged or a port re-identifying meanwhile ends in
// the failure page too.
class TUiStateSensorDiag : public TUiState {
public:
    static constexpr u16 kTimeOutTicks = 200;

    // The wait, or the failure page when the request is refused.
    static TUiState* CreateSensorDiagScreen(SensorPortT port);
    TUiStateSensorDiag();
    ~TUiStateSensorDiag() override;

    TUiState* TimerTick() override;
    void DataAcquire() override;
    // Refresh accepted: wait anew.
    void Restart();
    u16 TimeLeft() const { return m_diagTimeOut; }

    static SensorPortT m_sensorPort;

private:
    TString Title() const;
    // The page shown over this wait, with its keys and home level.
    TUiState* Next(TUiState* next);
    static void ListDataAcquire(TUiState* s);
    static void RefreshInfoScreen(TUiState* s);

    // The record read by the wait, taken by the list it opens.
    static std::unique_ptr<u8[]> m_infoPtr;
    static u16 m_infoSize;
    static SensorTypeT m_infoType;
    u16 m_diagTimeOut;
};
