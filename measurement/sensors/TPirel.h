#pragma once
#include "TFilterRing.h"
#include "TSmartSensor.h"

// The driver of the RT5100 area-velocity sensor (type 7), a smart sensor
// at address 100. Each query writes the port's measurement settings, starts
// a velocity measurement and polls until it is done, reads the measurement
// block and, for forced queries and captures, the sensor's data file 22.
class TPirel : public TSmartSensor {
public:
    static constexpr u16 kBufCapacity = 360;
    static constexpr u16 kMaxFilePacket = 120;                  // registers per file-record read
    static constexpr u16 kMaxFileRegs = kUtilBufSize / 2;       // the port's file buffer, 1026 registers
    static constexpr u8 kMaxBusyPolls = 30;                     // after the computed measurement time
    static constexpr u16 kRecordBody = 52 + kUtilBufSize;      // record type 2: the info and the file

    // The sensor-info record: the first part of file-log record type 2.
    struct TSensorInfo {
        static constexpr u16 kSize = 52;
        f32 m_firmware;
        u8 m_serial[6];
        f32 m_sensorLevel;
        f32 m_rawVelocity;
        f32 m_temperature;
        f32 m_gain;
        u32 m_measFlag;
        f32 m_rawLevel;
        u16 m_bestScale;
        s16 m_bins;
        f32 m_level;
        f32 m_velocity;
        f32 m_flow;
        // The record's bytes, field by field (version 1).
        void Pack(u8* out) const;
    };

    TPirel();

    bool ReadFile(SlavePortT link, u32 offset, u16 len, u8* buf) override;
    u32 GetFileSize(SlavePortT) override { return 1059; }

    void Init(SensorPortT port) override;
    void GeneratePulse(double residue, float volumePerPulse, char totalizer) override;
    u32 GetCmdPollWaitTime() override;
    u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 SendFwUpdateCmds(char, MeasureTypeT) override { return 0; }  // no firmware transfer to an RT5100
    SensorTypeT GetSensorType() override { return SENSOR_PIREL; }
    void ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) override;
    void ProcessFlow(TTimeDate& time) override;
    u8 GetLastSensorInfo(void* buffer, u16 size) override;
    u16 PrepFileTxfrPayload() override;
    u16 PrepModbusPayload(MeasureTypeT type) override;
    u8 ParseMsgResponse(u16 length) override;
    u8 GetMaxNumPolls() override;

    // Ticks of the velocity measurement: ((cycle 1 + cycle 2) x r + d x
    // (r - 1)) / 10 for the program-sequence poll, else 0.
    u32 GetInitialPollWaitTime();
    u32 MeasurementTicks() const;
    static void SortMedianFilter(const float* src, float* dst, u8 n);

    const TSensorInfo& GetSensorInfo() const { return m_sensorInfo; }
    u16 GetCycleTime1() const { return m_cycleTime1; }
    u16 GetCycleTime2() const { return m_cycleTime2; }
    u16 GetBufCount() const { return m_bufCount; }
    const u8* FileBuffer() const { return m_utilBuff[m_port]; }

    static const TMbMaster::MbCmdStruct m_getDataCmd;

private:
    enum BufT : u8 { B_LEVEL, B_RAW_LEVEL, B_VELOCITY, B_FLOW, B_TEMP, B_GAIN, B_MEAS_FLAG, B_BEST_SCALE, B_BINS, B_COUNT };

    bool IsPollOfMeasurement();
    u8 ParseBootReply(const TMbMaster::MbMsgStruct& m, u16 length);
    u8 ParsePoll(const TMbMaster::MbMsgStruct& m, u16 length);
    u8 ParseFileRecords(const TMbMaster::MbMsgStruct& m, u16 length);
    bool StoreRead(u16 reg);
    void Decode(MeasureTypeT type);
    void CalcFlow();
    void StoreDataAndProcessFlow(TTimeDate& time, MeasureTypeT type, char logNow);
    void AvgBufferMeasurement();
    void WriteRecord();

    TSensorInfo m_sensorInfo;
    u8 m_firstPoll;
    u16 m_cycleTime1;
    u16 m_cycleTime2;
    TFilterRing<f32> m_lvlMedianBuf;
    TFilterRing<f32> m_velMedianBuf;
    TFilterRing<f32> m_lvlAvgBuf;
    TFilterRing<f32> m_velAvgBuf;
    f32 m_buf[B_COUNT][kBufCapacity];
    u16 m_bufCount;

    static u8 m_withFile;       // this walk reads the data file
    static u32 m_packetStart;   // first register of the file packet in flight
    static u16 m_packetCount;
};
