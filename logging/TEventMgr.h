#pragma once
#include <string>

#include "Types.h"

// The catalogue of the 70 events of the event log: for each the flag, the
// text id of its name and the two functions that fill its parameters when it
// is recorded; and the record and name-table builders.
class TEventMgr {
public:
    enum EventIdT : u16 {
        EVT_ASSERTION_FAILED = 0,
        EVT_GEN_SETTING_MODIFIED = 1,
        EVT_PGM_SETTING_MODIFIED = 2,
        EVT_CLOCK_ADJUSTED = 3,
        EVT_POWER_ON = 4,
        EVT_POWER_FAIL = 5,
        EVT_POWER_LOW = 6,
        EVT_POWER_CRITICAL = 7,
        EVT_POWER_NORMAL = 8,
        EVT_LOW_RTC_BATTERY = 9,
        EVT_SENSOR_DETECT = 10,
        EVT_SENSOR_POWER_ON = 11,
        EVT_SENSOR_POWER_OFF = 12,
        EVT_SENSOR_BOOT_IN = 13,
        EVT_SENSOR_CURR_CMD = 14,
        EVT_SENSOR_BOOT_RETRY = 15,
        EVT_SENSOR_TIMEOUT = 16,
        EVT_SENSOR_BOOT_ERROR = 17,
        EVT_SENSOR_POLL_TIME = 18,
        EVT_SENSOR_BOOT_OUT = 19,
        EVT_SENSOR_DATA_IN = 20,
        EVT_SENSOR_DATA_ERROR = 21,
        EVT_SENSOR_FW_START = 22,
        EVT_SENSOR_FW_END = 23,
        EVT_SENSOR_FW_ERROR = 24,
        EVT_SENSOR_IMAGE_RXD = 25,
        EVT_SENSOR_IMAGE_ERROR = 26,
        EVT_SENSOR_REMOVED = 27,
        EVT_ECHO_LOSS = 28,
        EVT_DATA_SPIKE = 29,
        EVT_SENSOR_DATA_OUT = 30,
        EVT_PRIMARY_DEVICE_ERROR = 31,
        EVT_SURCHARGE_ACTIVE = 32,
        EVT_SURCHARGE_CLEAR = 33,
        EVT_DUZ_ENABLED = 34,
        EVT_DUZ_DISABLED = 35,
        EVT_LOW_BUBBLER_I_P_PWR = 36,
        EVT_AUTO_ZERO_FAILURE = 37,
        EVT_PURGE_FAILURE = 38,
        EVT_LOW_BUBBLER_PRESSURE = 39,
        EVT_CLOGGED_BUBBLER = 40,
        EVT_SENSOR_RESET_SUCCESS = 41,
        EVT_SENSOR_RESET_FAIL = 42,
        EVT_RT5300_BATT_CRITICAL = 43,
        EVT_DATA_LOG_ERASED = 44,
        EVT_EVENT_LOG_ERASED = 45,
        EVT_FILE_LOG_ERASED = 46,
        EVT_FILE_LOG_ERROR = 47,
        EVT_DATA_LOG_ERROR = 48,
        EVT_ALARM_LOG_ERASED = 49,
        EVT_SAMPLE_LOG_ERASED = 50,
        EVT_RT5404_DETECTED = 51,
        EVT_RT5404_REMOVED = 52,
        EVT_INTERNAL_IO_CAL_ERASED = 53,
        EVT_CHARGER_ON = 54,
        EVT_CHARGER_OFF = 55,
        EVT_ON_AC_POWER = 56,
        EVT_ON_DC_POWER = 57,
        EVT_SAMPLE_PACE_ERROR = 58,
        EVT_USB_HOST_TEST_START = 59,
        EVT_USB_HOST_TEST_FINISH = 60,
        EVT_SENSOR_DEBUG_1 = 61,
        EVT_SENSOR_DEBUG_2 = 62,
        EVT_ANLG_I_P_CFG_FAILED = 63,
        EVT_ANLG_O_P_CFG_FAILED = 64,
        EVT_DIGITAL_I_P_CFG_FAILED = 65,
        EVT_TEMP_NORMAL = 66,
        EVT_TEMP_CRITICAL = 67,
        EVT_TEMP_ABNORMAL = 68,
        EVT_DESTRU_PARAM_CHG = 69,
        EVT_COUNT = 70,
        // Reading the records of every id.
        EVT_ALL = 70,
    };

    enum ParamKindT : u8 {
        PARAM_NONE = 0,
        PARAM_UINT = 1,
        PARAM_HEX = 2,
        PARAM_SINT = 3,
        PARAM_HEX2 = 4,
        PARAM_F32 = 5,
        PARAM_F64 = 6,
        PARAM_TEXT = 7,
    };

    static constexpr u32 kParamSize = 27;
    static constexpr u32 kParamValueSize = 25;
    static constexpr u32 kRecordSize = 64;

    struct EvtParamStruct {
        u8 kind;
        u8 decimals;
        u8 value[kParamValueSize];

        void Clear();
        void SetUint(u32 v);
        void SetHex(u32 v);
        void SetF32(f32 v, u8 decimals);
        // UTF-8 text cut to 25 bytes; a text of exactly 25 bytes has no 0.
        void SetText(const std::string& text);
    };

    // A 64-byte event record, coded at its byte offsets.
    struct EvtStruct {
        u32 time;
        u16 id;  // bits 0-14 the event id, bit 15 the definition's flag
        EvtParamStruct param1;
        EvtParamStruct param2;

        void Encode(u8* out) const;  // 64 bytes with the CRC
        void Decode(const u8* in);
    };

    typedef void (*ParamFnT)(EvtParamStruct&);
    struct EvtDefStruct {
        u8 flag;
        u16 textId;
        ParamFnT param1;
        ParamFnT param2;
    };

    // What the parameter functions read of other parts of the program, and
    // the English text of a text id for the name table. Each entry may be
    // replaced once its owner runs; until then it answers a neutral value.
    struct SourcesT {
        bool (*intWdgExpired)();
        bool (*extWdgExpired)();
        u8 (*activeSensorPort)();       // 0-3
        u8 (*sensorType)(u8 port);      // SensorTypeT of a port
        u32 (*sensorElapsedMs)();
        u32 (*sensorPollWaitMs)();
        // Writes the state name and returns 0, or returns a number for a
        // state without a name.
        u32 (*activeStateName)(char* name, u32 size);
        u32 (*sensorCurrCommand)();
        u32 (*sensorCommandResult)();
        u32 (*aoHealth)();
        u32 (*diHealth)();
        f32 (*sensorPortPower)(u8 port);
        f32 (*boxTemp)();
        std::string (*englishText)(u16 textId);
    };
    static SourcesT& Sources();
    // Puts every entry back to its neutral answer.
    static void ResetSources();
    // The built-in English texts of the event names and sensor names.
    static std::string BuiltInEnglish(u16 textId);

    // Fills a record for an id with the time given; false (after the
    // assertion) for an id above 69.
    static bool Build(EventIdT id, u32 time, EvtStruct& rec);
    static u16 GetEvtStrId(EventIdT id);
    static u32 GetStrTblSz();
    static bool BuildEvtStrTbl(u8* table, u32 size);

    static const EvtDefStruct m_evtDef[EVT_COUNT];

    // Parameter functions.
    static void GetParamNotUsed(EvtParamStruct& p);
    static void GetParam1Assert(EvtParamStruct& p);
    static void GetParam2Assert(EvtParamStruct& p);
    static void GetPwrOnResetSrc(EvtParamStruct& p);
    static void GetPwrOnResetSrcExtWdg(EvtParamStruct& p);
    static void GetParamSensorType(EvtParamStruct& p);
    static void GetParamSensorElapsedTimer(EvtParamStruct& p);
    static void GetParam2SensorPollTime(EvtParamStruct& p);
    static void GetParamActiveSensorPort(EvtParamStruct& p);
    static void GetParamActiveState(EvtParamStruct& p);
    static void GetParamSensorLastCommand(EvtParamStruct& p);
    static void GetParamSnsrCmdResult(EvtParamStruct& p);
    static void GetParamAOChanCfgFailed(EvtParamStruct& p);
    static void GetParamDIChanCfgFailed(EvtParamStruct& p);
    static void GetParamSnsrPortPowerLvl(EvtParamStruct& p);
    static void GetParamTempSnsrTempVal(EvtParamStruct& p);
    static void GetParamPrimeDeviceErr(EvtParamStruct& p);
    static void GetParamActiveDuzPort(EvtParamStruct& p);
};
