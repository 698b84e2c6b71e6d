#pragma once
#include "TFilterRing.h"
#include "TMbMaster.h"
#include "TRegisterWalk.h"
#include "TSensor.h"

// The driver of the RT5200 ultrasonic level sensor (type 8): Modbus RTU at
// 9600 Bd, slave 1, kept powered. Each query writes the echo settings of
// the port's program, reads a burst of fresh distance samples, drops the
// extremes, median-filters the rest and turns it into level and flow.
class TUlvex : public TSensor, private TRegisterWalk::IClient {
public:
    enum UlvexModelT : u16 {
        ULVEX_MODEL_1000 = 1000,
        ULVEX_MODEL_1001 = 1001,
        ULVEX_MODEL_2000 = 2000,
        ULVEX_MODEL_3000 = 3000,
        ULVEX_MODEL_3001 = 3001,
        ULVEX_MODEL_4000 = 4000,
        ULVEX_MODEL_4001 = 4001,
    };

    static constexpr u8 kMaxSamples = 50;
    static constexpr u16 kBufCapacity = 360;

    // The sensor-info record: body of file-log record type 3.
    struct TSensorInfo {
        static constexpr u16 kSize = 134;
        u16 m_model;
        u8 m_mountType;
        u8 m_firmware;
        f32 m_temperature;
        f32 m_distance;
        f32 m_level;
        f32 m_velocity;
        f32 m_flow;
        f32 m_zeroLvlDist;
        u8 m_rawCount;
        u16 m_rawSamples[kMaxSamples];
        u8 m_zeroCount;
        u8 m_outOfRangeCount;
        // The record's bytes, field by field (version 2, end marker 0xFF).
        void Pack(u8* out) const;
    };

    // The burst as the program gives it, bounded (see BoundedBurst).
    struct BurstStruct {
        u8 size;
        u8 upper;
        u8 lower;
    };

    TUlvex();

    bool ReadFile(SlavePortT link, u32 offset, u16 len, u8* buf) override;
    u32 GetFileSize(SlavePortT) override { return 74; }

    void Init(SensorPortT port) override;
    void GeneratePulse(double residue, float volumePerPulse, char totalizer) override;
    u8 GetCmdRetries() override { return 5; }
    u32 GetCmdTimeout() override { return m_walk.GetCmdTimeout(); }
    u8 DecodeResponse(u16 length, MeasureTypeT type) override;
    u8 SendBootCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 GetCommandTransferID() override { return 100; }
    u8 SendFwUpdateCmds(char, MeasureTypeT) override { return 0; }
    SensorTypeT GetSensorType() override { return SENSOR_ULVEX; }
    void ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) override;
    void ProcessFlow(TTimeDate& time) override;
    void TurnOnSensor(SensorPortT port, char keepPower) override;
    u8 GetLastSensorInfo(void* buffer, u16 size) override;

    // Inches of a distance count for the model; 0 for an unknown model.
    static f32 ConvertDstToInches(u16 model, u16 counts);
    static bool IsKnownModel(u16 model) { return ConvertDstToInches(model, 1) > 0; }
    // The sample period written to the sensor: trunc(1 / rate x 200).
    static u32 SamplePeriod(u8 rate);
    // Program bytes used as sizes: a size outside 1 to 50 is 16 with 4 and
    // 4 rejected; counts that leave no sample are 0 and 0.
    static BurstStruct BoundedBurst(u8 size, u8 upper, u8 lower);
    static u8 BoundedRate(u8 rate) { return rate >= 1 && rate <= 10 ? rate : 4; }
    static u8 BoundedGainProfile(u8 profile) { return profile <= 5 ? profile : 1; }
    u16 MedianFilter(u16 v);
    static void Sort(const u16* src, u16* dst, u8 n);

    const TSensorInfo& GetSensorInfo() const { return m_sensorInfo; }
    u16 GetLastAvg() const { return m_lastAvg; }
    u8 GetHoldCount() const { return m_holdCount; }
    u16 GetBufCount() const { return m_bufCount; }
    static u32 GetPrtclState() { return m_walk.GetPrtclState(); }

    static const TMbMaster::MbCmdStruct m_bootCmd;
    static const TMbMaster::MbCmdStruct m_getDataCmd;

private:
    u16 PrepModbusPayload(MeasureTypeT type) override;
    u8 ParseMsgResponse(u16 length) override;
    u8 ParseSample();
    void Decode(MeasureTypeT type);
    void CalcFlow();
    void StoreDataAndProcessFlow(TTimeDate& time, MeasureTypeT type, char logNow);
    void AvgBufferMeasurement();
    void WriteRecord();
    // The longest a sequence number may stand still within a burst, ms.
    u32 FrozenLimitMs() const;

    TMbMaster m_mbMaster;
    TSensorInfo m_sensorInfo;
    u16 m_lastSeqNo;
    u32 m_lastSeqMs;  // sysTimeG when the sequence number last moved
    u16 m_cfgWord;
    TFilterRing<u16> m_median;
    u16 m_lastAvg;
    u8 m_holdCount;
    f32 m_levelBuf[kBufCapacity];
    f32 m_flowBuf[kBufCapacity];
    f32 m_tempBuf[kBufCapacity];
    f32 m_distBuf[kBufCapacity];
    u16 m_bufCount;

    static TRegisterWalk m_walk;
    static u8 m_subRetries;
    static u8 m_replyAt248;  // a reply came to the address-248 request
    static u8 m_frozen;      // the last read failed on a sequence number standing still
    static const u16 m_defRegMapBlk1[16];
    static const u16 m_defRegMapBlk2[32];
    static const u16 m_defRegMapBlk3[1];
    static const u16 m_defRegMapBlk4[1];
    static const u16 m_gainStruct[6][4];
};
