#pragma once
#include <atomic>
#include <mutex>

#include "TMbMaster.h"
#include "TRegisterWalk.h"
#include "TSensor.h"

class TPgmSettings;

// The driver of the RT5300 bubbler level sensor (type 11): Modbus RTU at
// 19200 Bd, slave 247 given by broadcast, kept powered. Routine queries
// read the level and the status word; forced queries run one of twelve
// command tables chosen by a command code: settings pushed to the sensor,
// purges, calibration resets and diagnostics.
class TBubbler : public TSensor, private TRegisterWalk::IClient {
public:
    static constexpr u8 kSlave = 247;
    static constexpr u16 kDeviceId = 135;
    static constexpr u16 kBufCapacity = 360;

    // Command codes of the forced queries.
    enum BubblerCmdT : u8 {
        CMD_DIAGNOSTICS_DEFAULT = 0,
        CMD_BUBBLE_RATE = 1,
        CMD_AUTO_PURGE = 2,
        CMD_LEVEL_ADJUST = 4,
        CMD_USER_CALIBRATE = 5,
        CMD_MANUAL_PURGE = 6,
        CMD_RESET_CALIBRATION = 7,
        CMD_LEVEL_REGISTERS = 10,
        CMD_PGM_PARAMS = 20,
        CMD_RESTORE_DEFAULT = 21,
        CMD_DIAGNOSTICS = 22,
        CMD_CLEAR_LEVEL_OFFSET = 23,
        CMD_PARAMS_CLEAR_OFFSET = 24,
    };

    // The sensor-info record: body of file-log record type 5.
    struct TSensorInfo {
        static constexpr u16 kSize = 58;
        u8 m_sensorDevId;
        u8 m_firmware;
        u16 m_serial[3];
        u32 m_lvlAdcCount;
        f64 m_lvlGain;
        f64 m_lvlOffset;
        f32 m_uncalLevel;
        u32 m_tankAdcCount;
        u32 m_lastCalTime;
        f32 m_level;
        f32 m_flow;
        // The record's bytes, field by field (version 1).
        void Pack(u8* out) const;
    };

    TBubbler();

    bool ReadFile(SlavePortT link, u32 offset, u16 len, u8* buf) override;
    u32 GetFileSize(SlavePortT) override { return 36; }

    void Init(SensorPortT port) override;
    void GeneratePulse(double residue, float volumePerPulse, char totalizer) override;
    u8 GetCmdRetries() override { return 3; }
    u32 GetCmdTimeout() override { return m_walk.GetCmdTimeout(); }
    u8 DecodeResponse(u16 length, MeasureTypeT type) override;
    u8 SendBootCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) override;
    u8 GetCommandTransferID() override { return 100; }
    u8 SendFwUpdateCmds(char, MeasureTypeT) override { return 0; }
    SensorTypeT GetSensorType() override { return SENSOR_BUBBLER; }
    void ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) override;
    void ProcessFlow(TTimeDate& time) override;
    void TurnOnSensor(SensorPortT port, char keepPower) override;
    u8 GetLastSensorInfo(void* buffer, u16 size) override;

    // The code of the next forced query (the program's setters select it).
    static void SetBubblerDataCmd(u8 code, u8 port);
    static u8 GetBubblerDataCmd();
    // Selects the code and asks for the port's forced query in one step:
    // the code travels with the accepted query, so no later caller changes
    // its table. 1 when the sensor object accepted it.
    static u8 RequestForcedQuery(SensorPortT port, u8 code);
    static void SetForceQueryStatus(u32 status);
    static u32 GetForceQueryStatus();
    static void SetForceQueryComplete(u8 complete);
    static u8 GetForceQueryComplete();
    static void putdeviceID(u16 id);
    static u16 getdeviceID();

    static u8 WritePgmParamToBubbler(SensorPortT port);
    static u8 EnableManualPurge(SensorPortT port);
    static u8 ReadUnCalibLvlToBubbler(SensorPortT port);
    // The settings read back from the sensor (bubblerG's) into the live
    // program; then the diagnostics code. 1 when the program took them.
    static u8 UpdateBubbleParameter(SensorPortT port);
    static u8 BubblerPgmParamCheck(SensorPortT port);
    // The code WritePgmParamToBubbler picks for the port's settings.
    static u8 PgmParamCode(const TPgmSettings& pgm, SensorPortT port);
    static f32 ConvertCmToInches(float cm) { return cm / 2.54f; }
    static f32 ConvertInchToCms(float inches) { return inches * 2.54f; }
    // Display time (with the user's offset), seconds since 2000.
    static u32 GetTime();
    // Swaps each byte pair of a 16-byte text, from the start, up to a pair
    // of two zero bytes.
    static void SwapStringChars(u8* text);

    const TSensorInfo& GetSensorInfo() const { return m_sensorInfo; }
    f32 GetSensorLevel() const { return m_sensorLevel; }
    u32 GetStatus() const { return m_status; }
    const char* GetResetSource() const { return m_resetSource; }
    const char* GetIdText() const { return m_idText; }
    u32 GetDiagWord() const { return m_diagWord; }
    u32 GetDiagValue(u32 i) const { return i < 8 ? m_diagValues[i] : 0; }
    u8 GetRate() const { return m_rate; }
    f32 GetUserCal() const { return m_userCal; }
    f32 GetLvlAdjust() const { return m_lvlAdjust; }
    u8 GetAutoPurgeEn() const { return m_autoPurgeEn; }
    u8 GetAutoPurgeInt() const { return m_autoPurgeInt; }
    u16 GetBufCount() const { return m_bufCount; }

    static const TMbMaster::MbCmdStruct m_bootCmd;
    static const TMbMaster::MbCmdStruct m_getDataLogCmd;
    static const TMbMaster::MbCmdStruct m_diagnosticCmd;

    // The level screens' tests set the levels a query leaves behind.
    friend class TBubblerProbe;

private:
    u16 PrepModbusPayload(MeasureTypeT type) override;
    u8 ParseMsgResponse(u16 length) override;
    // Stores a checked read; false when a value is not a finite number.
    bool StoreRead(u16 reg, u16 count);
    void CalcFlow();
    void StoreDataAndProcessFlow(TTimeDate& time, MeasureTypeT type, char logNow);
    void AvgBufferMeasurement();
    void WriteRecord();
    // The table of a forced query for the code; codes with a table of
    // their own return to 0.
    static const TMbMaster::MbCmdStruct* ForcedTable(u8 code);
    static TPgmSettings* Pgm();

    TSensorInfo m_sensorInfo;
    f32 m_sensorLevel;
    char m_resetSource[16];
    char m_idText[16];
    u32 m_diagWord;
    u32 m_diagValues[8];
    u8 m_rate;
    f32 m_userCal;
    f32 m_lvlAdjust;
    u8 m_autoPurgeEn;
    u8 m_autoPurgeInt;
    // The three 8-bit settings as the sensor sent them, checked at full
    // width before the program's setters see them.
    u16 m_rateReg;
    u16 m_autoPurgeEnReg;
    u16 m_autoPurgeIntReg;
    TMbMaster m_mbMaster;
    f32 m_levelBuf[kBufCapacity];
    f32 m_flowBuf[kBufCapacity];
    u16 m_bufCount;
    u32 m_status;

    static TRegisterWalk m_walk;
    // Recursive: a sensor object may look at the code while it accepts.
    static std::recursive_mutex m_cmdLock;
    static u8 m_bubbleDataCmd;
    // The code of the accepted forced query; kNoCode when none is pending.
    static u16 m_queryCode;
    static std::atomic<u16> m_device;
    static std::atomic<u32> m_queryStatus;
    static std::atomic<u8> m_forcequeryComplete;
};

// The mirror of the last bubbler replies that the screens read.
extern TBubbler bubblerG;
