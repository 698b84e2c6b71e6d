#pragma once
#include <atomic>

#include "TAsciiSensor.h"
#include "TReadingBuffer.h"

// The Kir-Vuko area-velocity sensor in the flow, and the same device as the
// surcharge velocity sensor (DUZ, type 6) of a Kir-Van port: its ASCII
// sequences, the decoding of its replies, the site-coefficient model and
// the logging of its readings.
class TVuko : public TAsciiSensor {
public:
    // The sensor-info record, a file format of 52 bytes (Serialize).
    struct TSensorInfo {
        u8 formatBits = 1;
        f32 fwVersion = 0;
        char serial[12] = {};
        u16 logonNumber = 0;
        u32 calDate = 0;
        f32 reportedVel = 0;
        f32 reportedLvl = 0;
        f32 conductivity = 0;
        f32 temperature = 0;
        f32 level = 0;
        f32 velocity = 0;
        f32 flow = 0;
    };
    static constexpr u16 kInfoSize = 52;
    static_assert(kInfoSize <= kMaxInfoSize, "the shared record buffer");
    static constexpr u32 kRecordSize = kRecordHeaderSize + kInfoSize;
    static constexpr u32 kNumCmds = 3;

    TVuko();

    void Init(SensorPortT port) override;
    u8 DecodeResponse(u16 length, MeasureTypeT type) override;
    u8 SendBootCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) override;
    SensorTypeT GetSensorType() override { return m_sensorType; }
    void ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) override;
    // None for a DUZ.
    u8 GetLastSensorInfo(void* buffer, u16 size) override;
    virtual f32 GetVelocity();

    // Read by the Kir-Van driver of another port.
    f32 GetConductivity() const { return m_conductivity.load(); }
    static void Serialize(const TSensorInfo& info, u8* out);
    TSensorInfo GetSensorInfo();
    // Flow in gpm of the port's device at a velocity (ft/s) and level (in).
    double CalcFlow(double velocity, double level);
    // MGD per ft/s of the site-coefficient model at a level; 0 where it
    // does not apply.
    double GetVelToFlowMultiplier(double level);

private:
    enum BufValueT : u32 { BUF_LEVEL, BUF_VELOCITY, BUF_FLOW, BUF_TEMP, BUF_COND, BUF_COUNT };

    u8 DecodeBootMsg(u16 length);
    u8 DecodeLogonMsg(const std::string& r);
    u8 DecodeDataResponse(const std::string& r);
    static void RangeCkParam(TSensorInfo& s);
    void AvgBufferMeasurement() override;
    u32 ChannelValues(TPortChannels::ParamValueStruct* values) override;
    f32 Flow() const override { return m_sensorInfo.flow; }
    void SerializeInfo(u8* out) const override { Serialize(m_sensorInfo, out); }
    void StoreLatestMLineMeasurements();
    void Commit(const TSensorInfo& s);

    TReadingBuffer<BUF_COUNT> m_buf;
    f32 m_lastLvl;
    f32 m_lastVel;
    f32 m_lastFlow;
    f32 m_lastCond;
    f32 m_lastTemp;
    SensorTypeT m_sensorType;
    TSensorInfo m_sensorInfo;
    std::atomic<f32> m_conductivity;
    u8 m_samplesLeft;
    u8 m_numSamples;
    // The query's sums of velocity and level: the record takes their means
    // only once every sample of the query has passed.
    f32 m_velSum;
    f32 m_lvlSum;
};
