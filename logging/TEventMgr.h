#pragma once
#include <string>

#include "TEventIds.h"
#include "Types.h"

// The catalogue of the 70 events of the event log (ids in TEventIds): for
// each the flag, the text id of its name and the two functions that fill its
// parameters when it is recorded; and the record and name-table builders.
class TEventMgr : public TEventIds {
public:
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
