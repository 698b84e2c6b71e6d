#pragma once
#include "TSensor.h"

// A sensor class whose driver is not in the program yet: it never answers
// identification (every command fails at its short time-out), so a port
// assigned to it ends not detected and faulty.
class TStandInSensor : public TSensor {
public:
    explicit TStandInSensor(SensorTypeT type) : m_type(type) {}

    void Init(SensorPortT port) override { m_port = port; }
    u8 GetCmdRetries() override { return 1; }
    u32 GetCmdTimeout() override { return 10; }
    u8 DecodeResponse(u16, MeasureTypeT) override { return DECODE_ERROR; }
    u8 SendBootCmds(char, u32* state, MeasureTypeT) override;
    u8 SendGetDataCmds(char, u32* state, MeasureTypeT) override;
    u8 GetCommandTransferID() override { return 0; }
    u8 SendFwUpdateCmds(char, MeasureTypeT) override { return 0; }
    SensorTypeT GetSensorType() override { return m_type; }
    void ProcessRawData(MeasureTypeT, TTimeDate&, char) override {}
    void ProcessFlow(TTimeDate&) override {}
    void TurnOnSensor(SensorPortT port, char keepPower) override;
    u8 GetLastSensorInfo(void*, u16) override { return 0; }

private:
    SensorTypeT m_type;
};
