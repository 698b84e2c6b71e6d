#pragma once
#include "TSmartSensor.h"

enum BufferTypeT : u32 { BUFFER_TYPE_0 = 0, BUFFER_TYPE_1 = 1 };

// The digital pH sensor (device id 17 or 52): a kept-power smart sensor.
// Its get-data table sets the sensor's clock and settings, reads the
// measurement block sixteen times and keeps the trimmed mean of the pH
// readings; calibration queries write the screens' requests. The identity
// record goes to the file log as raw-data record type 4.
class TPh : public TSmartSensor {
public:
    static constexpr u32 kBufferSize = 360;
    static constexpr u32 kReadings = 16;
    static constexpr u16 kInfoSize = 126;
    static constexpr u16 kHeaderSize = 14;
    static constexpr u8 kRecordType = 4;
    static constexpr f32 MIN_PH_VALUE_LIMIT = -2.0f;
    static constexpr f32 MAX_PH_VALUE_LIMIT = 14.0f;
    static constexpr f32 MIN_PH_TEMP_LIMIT = -20.0f;
    static constexpr f32 MAX_PH_TEMP_LIMIT = 200.0f;
    // Offsets in the identity record.
    enum InfoOffsetT : u16 {
        INFO_FW = 2,
        INFO_SERIAL = 6,
        INFO_PH = 12,
        INFO_TEMP = 16,
        INFO_SIGNAL = 20,
        INFO_FLAGS = 50,
        INFO_COUNT = 56,
        INFO_READINGS = 57,
        INFO_AVG_PH = 121,
    };

    TPh();

    bool ReadFile(SlavePortT link, u32 byteOffset, u16 byteCount, u8* dst) override;
    u32 GetFileSize(SlavePortT) override { return 70; }
    void Init(SensorPortT port) override;
    u32 GetCmdPollWaitTime() override { return 0; }
    u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 SendFwUpdateCmds(char, MeasureTypeT) override { return 0; }
    SensorTypeT GetSensorType() override { return SENSOR_PH; }
    void ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) override;
    u8 GetLastSensorInfo(void* buffer, u16 size) override;
    u8 SetCalFuncState(CalFuncCodesT code) override;
    u8 SetCalLeaveType(CalLeaveTypeT type) override;
    u8 SetCalAbortState(char abort) override;
    void SetCalState(CalStateT state) override;
    CalStateT GetCalState() override { return static_cast<CalStateT>(m_calState); }
    u16 PrepModbusPayload(MeasureTypeT type) override;
    u8 ParseMsgResponse(u16 length) override;

    u8 SetpHBufferType(BufferTypeT type);
    u8 SetpHAdjustVal(float value);
    u8 SetTempAdjustVal(float value);
    u32 GetNextState() const { return m_nextState; }
    const u8* GetSensorInfoPtr() const { return m_lastInfo; }
    const u8* CurrentInfo() const { return m_sensorInfo; }
    u16 BufferCount() const { return m_phBufferCount; }
    f32 AveragedPh() const;

    static const TMbMaster::MbCmdStruct m_getDataCmd;

private:
    // Takes the record fields of a reply's registers (first the first
    // register of the reply).
    void TakeBlock(u16 first, u16 from, u16 to);
    u16 Reg(u16 first, u16 reg) const;
    u32 Reg32(u16 first, u16 reg) const;
    void SetFlag(u8 bit, bool on);
    void Skip(u8 transfers) { m_currTxfrOfCurrCmd = static_cast<u8>(m_currTxfrOfCurrCmd + transfers); }
    // Transfers from..14 not requested, up to the first requested one.
    void SkipUnrequested(u8 from);
    void WriteRecord();
    u8 MainsFrequency() const;

    f32 m_phBuffer[kBufferSize];
    u16 m_phBufferCount;
    u32 m_calState;
    u32 m_calFuncCode;
    u32 m_calLeaveType;
    u8 m_calAbort;
    u32 m_bufferType;
    f32 m_phAdjust;
    f32 m_tempAdjust;
    u8 m_sensorInfo[kInfoSize];
    u32 m_nextState;
    u8 m_lastInfo[kInfoSize];
};
