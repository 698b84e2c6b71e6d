#pragma once
#include "TAsciiSensor.h"
#include "TReadingBuffer.h"

class TVuko;

// The Kir-Van non-contact velocity and level sensor above the water: its
// ASCII command sequences on the sensor bus, the decoding of its replies,
// the processing of its readings (surcharge, the DUZ of another port,
// holds, quality windows, filters, flow) and their logging.
class TKirvan : public TAsciiSensor {
public:
    // The sensor-info record, a file format of 72 bytes (Serialize).
    struct TSensorInfo {
        u8 formatBits = 1;
        f32 bootVersion = 0;
        f32 fwRevision = 0;
        char serial[12] = {};
        u32 calDate = 0;
        f32 surfaceVel = 0;
        f32 distance = 0;
        f32 minDistance = 0;
        f32 maxDistance = 0;
        u16 distCount = 0;
        f32 temperature = 0;
        f32 surchargeLvl = 0;
        f32 pmr = 0;
        f32 nos = 0;
        f32 level = 0;
        f32 velocity = 0;
        f32 flow = 0;
    };
    static constexpr u16 kInfoSize = 72;
    static_assert(kInfoSize <= kMaxInfoSize, "the shared record buffer");
    static constexpr u16 kPayloadSize = kInfoSize + kUtilBufSize;
    static constexpr u32 kRecordSize = kRecordHeaderSize + kPayloadSize;
    static constexpr u32 kNumCmds = 6;

    TKirvan();

    void Init(SensorPortT port) override;
    u8 DecodeResponse(u16 length, MeasureTypeT type) override;
    u8 SendBootCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) override;
    SensorTypeT GetSensorType() override { return SENSOR_KIRVAN; }
    void ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) override;

    static void Serialize(const TSensorInfo& info, u8* out);
    // A copy of the record, taken under the driver lock.
    TSensorInfo GetSensorInfo();
    // The FFT-limit command as sent for the port's program.
    static std::string FftLimitFrame(f32 minLimit, f32 maxLimit);
    u8 IsSurchargeActive() const { return m_surchargeActive; }
    u8 IsDuzInhibited() const { return m_duzInhibited; }
    f32 GetSurchargeLvlOffset() const { return m_surchargeLvlOffset; }

private:
    enum BufValueT : u32 {
        BUF_LEVEL, BUF_VELOCITY, BUF_FLOW, BUF_TEMP, BUF_SURFACE_VEL, BUF_DIST, BUF_MIN_DIST, BUF_MAX_DIST,
        BUF_DIST_COUNT, BUF_SURCHARGE, BUF_PMR, BUF_NOS, BUF_COUNT
    };

    u8 SendCmd(u8 first, u8 last, char reset, u32* state);
    u8 DecodeBootMsg(const std::string& r);
    u8 DecodeForcedLogonMsg(const std::string& r);
    u8 DecodeFFTLimitResponse(const std::string& r);
    u8 DecodeDataResponse(const std::string& r, MeasureTypeT type);
    u8 DecodeFFTResponse(const std::string& r);
    void Advance(u8 result);

    void RangeCkDlineParam(TSensorInfo& s);
    void ProcessRawUsonicParam(TSensorInfo& s);
    void ProcessRawSurchargeLvlParam(TSensorInfo& s, MeasureTypeT type);
    u8 DuzEnable();
    void UpdateSurchargeLvlAutoCal();
    u8 SwitchToDuz(char quiet);
    TVuko* GetDuzDriver();
    void UpdateDuzDataForInhibit();
    f32 CalcAvgVelocity(float level, float surfaceVelocity, MeasureTypeT type);
    void CalcFlow();
    bool QualityGood() const;
    void ProcessRawDataForDiagnostic(MeasureTypeT type);
    void ProcessRawDataForLogging(MeasureTypeT type, TTimeDate& time, char logNow);
    void RoutineReading();
    void EmptyRings();
    void AvgBufferMeasurement() override;
    u32 ChannelValues(TPortChannels::ParamValueStruct* values) override;
    f32 Flow() const override { return m_sensorInfo.flow; }
    void SerializeInfo(u8* out) const override { Serialize(m_sensorInfo, out); }

    TReadingBuffer<BUF_COUNT> m_buf;
    TSensorInfo m_sensorInfo;
    // The surcharge level of the last decoded line: every routine reading
    // starts from it, so a reused line is not offset twice.
    f32 m_decodedSurcharge;
    f32 m_surchargeRefLvl;
    u8 m_surchargeStableCnt;
    f32 m_surchargeLvlOffset;
    f32 m_lastGoodLvl;
    u8 m_lvlHoldCnt;
    f32 m_lastGoodVel;
    u8 m_velHoldCnt;
    f32 m_lastInRangeVel;
    u8 m_cutoutHoldCnt;
    u8 m_surchargeActive;
    u8 m_duzInhibited;
};
