#pragma once
#include "TFilterRing.h"
#include "TReadingBuffer.h"
#include "TSensor.h"

class TVuko;

// The Kir-Van non-contact velocity and level sensor above the water: its
// ASCII command sequences on the sensor bus, the decoding of its replies,
// the processing of its readings (surcharge, the DUZ of another port,
// holds, quality windows, filters, flow) and their logging.
class TKirvan : public TSensor {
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
    static constexpr u16 kPayloadSize = kInfoSize + kUtilBufSize;
    static constexpr u32 kRecordSize = 14 + kPayloadSize;
    static constexpr u32 kNumCmds = 6;

    TKirvan();

    bool ReadFile(SlavePortT link, u32 byteOffset, u16 byteCount, u8* dst) override;
    u32 GetFileSize(SlavePortT link) override;
    void Init(SensorPortT port) override;
    void GeneratePulse(double residue, float volumePerPulse, char totalizer) override;
    u8 GetCmdRetries() override;
    u32 GetCmdTimeout() override;
    u8 DecodeResponse(u16 length, MeasureTypeT type) override;
    u8 SendBootCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 GetCommandTransferID() override { return 100; }
    u8 SendFwUpdateCmds(char reset, MeasureTypeT type) override;
    SensorTypeT GetSensorType() override { return SENSOR_KIRVAN; }
    void ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) override;
    void ProcessFlow(TTimeDate& time) override;
    void TurnOnSensor(SensorPortT port, char keepPower) override;
    u8 GetLastSensorInfo(void* buffer, u16 size) override;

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
    void StoreDataAndProcessFlow(TTimeDate& time, MeasureTypeT type, char logNow);
    void AvgBufferMeasurement();
    void WriteRawRecord();
    void EmptyRings();

    TReadingBuffer<BUF_COUNT> m_buf;
    s32 m_cmdIndex;
    s32 m_lastCmdIndex;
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
    TFilterRing<f32> m_lvlMedian;
    TFilterRing<f32> m_velMedian;
    u8 m_surchargeActive;
    u8 m_duzInhibited;
};
