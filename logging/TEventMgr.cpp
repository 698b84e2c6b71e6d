/*
 * Turns an event id into a complete log record and supplies the event names. Build looks the id up
 * in m_evtDef and calls the row's two functions, which fetch live values through the link objects
 * and store them as typed parameters. Encode and Decode convert between that record and its byte
 * form with marker and CRC. GetStrTblSz and BuildEvtStrTbl work as a pair: the first gives the
 * size of the name table that the second fills from the same texts.
 */
#include "TEventMgr.h"

#include <cstring>

#include "Crc.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "QAssert.h"
#include "TLeBytes.h"

namespace {

const char* const kModule = "'TEventMgr'";

// The English texts the event log needs before (or without) the language
// tables: the 70 event names and the sensor type names.
struct EnglishText {
    u16 id;
    const char* text;
};
// BuiltInEnglish takes the first match, so the order is free but an id should appear once. The
// last eight entries are the texts whose ids GetParamSensorType uses.
const EnglishText kEnglish[] = {
    {17, "Assertion Failed"},
    {16, "Gen setting modified"},
    {18, "Pgm setting modified"},
    {20, "Clock Adjusted"},
    {674, "Power On"},
    {731, "Power Fail"},
    {21, "Power Low"},
    {22, "Power Critical"},
    {23, "Power Normal"},
    {24, "Low RTC Battery"},
    {41, "Sensor Detect"},
    {42, "Sensor Power On"},
    {43, "Sensor Power Off"},
    {44, "Sensor Boot In"},
    {45, "Sensor Curr Cmd"},
    {46, "Sensor Boot Retry"},
    {47, "Sensor Timeout"},
    {48, "Sensor Boot Error"},
    {49, "Sensor Poll Time"},
    {50, "Sensor Boot Out"},
    {51, "Sensor Data In"},
    {52, "Sensor Data Error"},
    {53, "Sensor FW Start"},
    {54, "Sensor FW End"},
    {55, "Sensor FW Error"},
    {56, "Sensor Image RXD"},
    {57, "Sensor Image Error"},
    {58, "Sensor Removed"},
    {59, "Echo Loss"},
    {60, "Data Spike"},
    {61, "Sensor Data Out"},
    {64, "Primary Device Error"},
    {65, "Surcharge Active"},
    {66, "Surcharge Clear"},
    {67, "DUZ Enabled"},
    {68, "DUZ Disabled"},
    {1065, "Low Bubbler I/P pwr"},
    {1061, "Auto Zero Failure"},
    {1062, "Purge Failure"},
    {1059, "Low Bubbler Pressure"},
    {1060, "Clogged Bubbler"},
    {988, "Sensor Reset Success"},
    {989, "Sensor Reset Fail"},
    {1272, "RT5300 Batt Critical"},
    {19, "Data Log Erased"},
    {105, "Event Log Erased"},
    {210, "File Log Erased"},
    {211, "File Log Error"},
    {293, "Data Log Error"},
    {732, "Alarm Log Erased"},
    {950, "Sample Log Erased"},
    {535, "RT5404 Detected"},
    {536, "RT5404 Removed"},
    {912, "Internal IO Cal Erased"},
    {908, "Charger On"},
    {909, "Charger Off"},
    {910, "On AC power"},
    {911, "On DC power"},
    {948, "Sample Pace Error"},
    {1127, "USB Host Test Start"},
    {1128, "USB Host Test Finish"},
    {1136, "Sensor Debug 1"},
    {1138, "Sensor Debug 2"},
    {1173, "Anlg I/P Cfg Failed"},
    {1174, "Anlg O/P Cfg Failed"},
    {1172, "Digital I/P Cfg Failed"},
    {1175, "Temp Normal"},
    {1176, "Temp Critical"},
    {1177, "Temp Abnormal"},
    {1184, "Destru. Param Chg"},
    {159, "Kir-Van"},
    {160, "Kir-Vuko"},
    {161, "Digital pH"},
    {162, "DUZ"},
    {163, "RT5100"},
    {164, "RT5200"},
    {1086, "RT5300"},
    {63, "Unknown"},
};

}  // namespace

// Indexed directly by EventIdT, so a row's position is the id found in stored records: moving or
// inserting a row would give old records another name. A row holds a flag that Build turns into
// the top bit of the id, the text id, and the functions that fill the first and second parameter.
// Row 36, for example, stores the sensor port and then its power level.
const TEventMgr::EvtDefStruct TEventMgr::m_evtDef[EVT_COUNT] = {
    {0, 17, GetParam1Assert, GetParam2Assert},  // 0 "Assertion Failed"
    {0, 16, GetParamNotUsed, GetParamNotUsed},  // 1 "Gen setting modified"
    {0, 18, GetParamNotUsed, GetParamNotUsed},  // 2 "Pgm setting modified"
    {0, 20, GetParamNotUsed, GetParamNotUsed},  // 3 "Clock Adjusted"
    {0, 674, GetPwrOnResetSrc, GetPwrOnResetSrcExtWdg},  // 4 "Power On"
    {0, 731, GetParamNotUsed, GetParamNotUsed},  // 5 "Power Fail"
    {0, 21, GetParamNotUsed, GetParamNotUsed},  // 6 "Power Low"
    {0, 22, GetParamNotUsed, GetParamNotUsed},  // 7 "Power Critical"
    {0, 23, GetParamNotUsed, GetParamNotUsed},  // 8 "Power Normal"
    {0, 24, GetParamNotUsed, GetParamNotUsed},  // 9 "Low RTC Battery"
    {0, 41, GetParamSensorType, GetParamNotUsed},  // 10 "Sensor Detect"
    {0, 42, GetParamSensorType, GetParamSensorElapsedTimer},  // 11 "Sensor Power On"
    {0, 43, GetParamSensorType, GetParamSensorElapsedTimer},  // 12 "Sensor Power Off"
    {0, 44, GetParamSensorType, GetParamSensorElapsedTimer},  // 13 "Sensor Boot In"
    {0, 45, GetParamSensorType, GetParamSensorElapsedTimer},  // 14 "Sensor Curr Cmd"
    {0, 46, GetParamSensorType, GetParamNotUsed},  // 15 "Sensor Boot Retry"
    {0, 47, GetParamSensorType, GetParamNotUsed},  // 16 "Sensor Timeout"
    {0, 48, GetParamSensorType, GetParamSensorElapsedTimer},  // 17 "Sensor Boot Error"
    {0, 49, GetParamSensorType, GetParam2SensorPollTime},  // 18 "Sensor Poll Time"
    {0, 50, GetParamSensorType, GetParamSensorElapsedTimer},  // 19 "Sensor Boot Out"
    {0, 51, GetParamSensorType, GetParamSensorElapsedTimer},  // 20 "Sensor Data In"
    {0, 52, GetParamSensorType, GetParamSensorElapsedTimer},  // 21 "Sensor Data Error"
    {0, 53, GetParamActiveSensorPort, GetParamNotUsed},  // 22 "Sensor FW Start"
    {0, 54, GetParamActiveSensorPort, GetParamNotUsed},  // 23 "Sensor FW End"
    {0, 55, GetParamActiveSensorPort, GetParamNotUsed},  // 24 "Sensor FW Error"
    {0, 56, GetParamNotUsed, GetParamNotUsed},  // 25 "Sensor Image RXD"
    {0, 57, GetParamNotUsed, GetParamNotUsed},  // 26 "Sensor Image Error"
    {0, 58, GetParamActiveSensorPort, GetParamNotUsed},  // 27 "Sensor Removed"
    {0, 59, GetParamSensorType, GetParamNotUsed},  // 28 "Echo Loss"
    {0, 60, GetParamSensorType, GetParamNotUsed},  // 29 "Data Spike"
    {0, 61, GetParamSensorType, GetParamSensorElapsedTimer},  // 30 "Sensor Data Out"
    {0, 64, GetParamActiveSensorPort, GetParamPrimeDeviceErr},  // 31 "Primary Device Error"
    {0, 65, GetParamActiveSensorPort, GetParamNotUsed},  // 32 "Surcharge Active"
    {0, 66, GetParamActiveSensorPort, GetParamNotUsed},  // 33 "Surcharge Clear"
    {0, 67, GetParamActiveDuzPort, GetParamNotUsed},  // 34 "DUZ Enabled"
    {0, 68, GetParamActiveDuzPort, GetParamNotUsed},  // 35 "DUZ Disabled"
    {0, 1065, GetParamActiveSensorPort, GetParamSnsrPortPowerLvl},  // 36 "Low Bubbler I/P pwr"
    {0, 1061, GetParamActiveSensorPort, GetParamNotUsed},  // 37 "Auto Zero Failure"
    {0, 1062, GetParamActiveSensorPort, GetParamNotUsed},  // 38 "Purge Failure"
    {0, 1059, GetParamActiveSensorPort, GetParamNotUsed},  // 39 "Low Bubbler Pressure"
    {0, 1060, GetParamActiveSensorPort, GetParamNotUsed},  // 40 "Clogged Bubbler"
    {0, 988, GetParamSensorType, GetParamNotUsed},  // 41 "Sensor Reset Success"
    {0, 989, GetParamSensorType, GetParamNotUsed},  // 42 "Sensor Reset Fail"
    {0, 1272, GetParamActiveSensorPort, GetParamNotUsed},  // 43 "RT5300 Batt Critical"
    {0, 19, GetParamNotUsed, GetParamNotUsed},  // 44 "Data Log Erased"
    {0, 105, GetParamNotUsed, GetParamNotUsed},  // 45 "Event Log Erased"
    {0, 210, GetParamNotUsed, GetParamNotUsed},  // 46 "File Log Erased"
    {0, 211, GetParamNotUsed, GetParamNotUsed},  // 47 "File Log Error"
    {0, 293, GetParamNotUsed, GetParamNotUsed},  // 48 "Data Log Error"
    {0, 732, GetParamNotUsed, GetParamNotUsed},  // 49 "Alarm Log Erased"
    {0, 950, GetParamNotUsed, GetParamNotUsed},  // 50 "Sample Log Erased"
    {0, 535, GetParamNotUsed, GetParamNotUsed},  // 51 "RT5404 Detected"
    {0, 536, GetParamNotUsed, GetParamNotUsed},  // 52 "RT5404 Removed"
    {0, 912, GetParamNotUsed, GetParamNotUsed},  // 53 "Internal IO Cal Erased"
    {0, 908, GetParamNotUsed, GetParamNotUsed},  // 54 "Charger On"
    {0, 909, GetParamNotUsed, GetParamNotUsed},  // 55 "Charger Off"
    {0, 910, GetParamNotUsed, GetParamNotUsed},  // 56 "On AC power"
    {0, 911, GetParamNotUsed, GetParamNotUsed},  // 57 "On DC power"
    {0, 948, GetParamNotUsed, GetParamNotUsed},  // 58 "Sample Pace Error"
    {0, 1127, GetParamNotUsed, GetParamNotUsed},  // 59 "USB Host Test Start"
    {0, 1128, GetParamNotUsed, GetParamNotUsed},  // 60 "USB Host Test Finish"
    {0, 1136, GetParamActiveSensorPort, GetParamActiveState},  // 61 "Sensor Debug 1"
    {0, 1138, GetParamSensorLastCommand, GetParamSnsrCmdResult},  // 62 "Sensor Debug 2"
    {0, 1173, GetParamNotUsed, GetParamNotUsed},  // 63 "Anlg I/P Cfg Failed"
    {0, 1174, GetParamAOChanCfgFailed, GetParamNotUsed},  // 64 "Anlg O/P Cfg Failed"
    {0, 1172, GetParamDIChanCfgFailed, GetParamNotUsed},  // 65 "Digital I/P Cfg Failed"
    {0, 1175, GetParamTempSnsrTempVal, GetParamNotUsed},  // 66 "Temp Normal"
    {0, 1176, GetParamTempSnsrTempVal, GetParamNotUsed},  // 67 "Temp Critical"
    {0, 1177, GetParamTempSnsrTempVal, GetParamNotUsed},  // 68 "Temp Abnormal"
    {0, 1184, GetParamNotUsed, GetParamNotUsed},  // 69 "Destru. Param Chg"
};

// Zeroes the value bytes as well: Encode copies the whole array and the CRC covers it, so
// leftovers of an earlier value would end up in the record.
void TEventMgr::EvtParamStruct::Clear() {
    kind = PARAM_NONE;
    decimals = 0;
    std::memset(value, 0, sizeof(value));
}

void TEventMgr::EvtParamStruct::SetUint(u32 v) {
    Clear();
    kind = PARAM_UINT;
    TLeBytes::PutU32(value, v);
}

void TEventMgr::EvtParamStruct::SetHex(u32 v) {
    Clear();
    kind = PARAM_HEX;
    TLeBytes::PutU32(value, v);
}

void TEventMgr::EvtParamStruct::SetF32(f32 v, u8 dec) {
    Clear();
    kind = PARAM_F32;
    decimals = dec;
    TLeBytes::PutF32(value, v);
}

void TEventMgr::EvtParamStruct::SetText(const std::string& text) {
    Clear();
    kind = PARAM_TEXT;
    // Longer text is cut at kParamValueSize. Text of that size or more leaves no zero at the end,
    // so a reader must stop at the array size instead of looking for a terminator.
    std::memcpy(value, text.data(), text.size() < kParamValueSize ? text.size() : kParamValueSize);
}

// Layout: two marker bytes, time at 2, id at 6, the parameters from 8, CRC at 62. The two
// parameters share the 54 bytes between 8 and 62, so a kParamSize above 27 would run into the CRC.
// The CRC comes last because it covers the 62 bytes before it.
void TEventMgr::EvtStruct::Encode(u8* out) const {
    out[0] = 0xAA;
    out[1] = 0xAA;
    TLeBytes::PutU32(out + 2, time);
    TLeBytes::PutU16(out + 6, id);
    const EvtParamStruct* params[2] = {&param1, &param2};
    for (int i = 0; i < 2; ++i) {
        u8* p = out + 8 + i * kParamSize;
        p[0] = params[i]->kind;
        p[1] = params[i]->decimals;
        std::memcpy(p + 2, params[i]->value, kParamValueSize);
    }
    TLeBytes::PutU16(out + 62, Crc(0xFFFF, out, 62));
}

// Reads back the fields Encode wrote. It looks at neither marker nor CRC, so the bytes have to be
// checked beforehand. The id keeps its flag in the top bit, which must be masked off before it can
// index m_evtDef.
void TEventMgr::EvtStruct::Decode(const u8* in) {
    time = TLeBytes::GetU32(in + 2);
    id = TLeBytes::GetU16(in + 6);
    EvtParamStruct* params[2] = {&param1, &param2};
    for (int i = 0; i < 2; ++i) {
        const u8* p = in + 8 + i * kParamSize;
        params[i]->kind = p[0];
        params[i]->decimals = p[1];
        std::memcpy(params[i]->value, p + 2, kParamValueSize);
    }
}

std::string TEventMgr::BuiltInEnglish(u16 textId) {
    for (const EnglishText& t : kEnglish) {
        if (t.id == textId) return t.text;
    }
    return std::string();
}

// The parameter functions run here, so the record holds the sensor, power and watchdog state at
// the time of this call, not of a later move to the file. On a bad id rec is left untouched and
// must not be encoded.
bool TEventMgr::Build(EventIdT id, u32 time, EvtStruct& rec) {
    if (id >= EVT_COUNT) {
        Q_FAIL(kModule);
        return false;
    }
    const EvtDefStruct& def = m_evtDef[id];
    rec.time = time;
    // Id in the low 15 bits, flag on top: event 45 gives 0x002D with flag 0 and 0x802D otherwise.
    rec.id = u16((id & 0x7FFF) | (def.flag ? 0x8000 : 0));
    def.param1(rec.param1);
    def.param2(rec.param2);
    return true;
}

u16 TEventMgr::GetEvtStrId(EventIdT id) {
    if (id >= EVT_COUNT) {
        Q_FAIL(kModule);
        return 0;
    }
    return m_evtDef[id].textId;
}

u32 TEventMgr::GetStrTblSz() {
    u32 size = 0;
    // The extra byte is the name's closing zero, so "Power On" takes 9. The sum has to match what
    // BuildEvtStrTbl writes, or a table of this size would be too small for it.
    for (const EvtDefStruct& def : m_evtDef) size += u32(englishTextsLinkG->EnglishText(def.textId).size()) + 1;
    return size;
}

// Writes the names back to back in event id order, each closed by a zero, so a reader finds the
// name of event n by skipping n zeros.
bool TEventMgr::BuildEvtStrTbl(u8* table, u32 size) {
    u32 pos = 0;
    for (const EvtDefStruct& def : m_evtDef) {
        std::string name = englishTextsLinkG->EnglishText(def.textId);
        // Tested before the copy, closing zero included, so nothing is written past size. On
        // failure the names copied so far stay in the table.
        if (pos + name.size() + 1 > size) {
            Q_FAIL(kModule);
            return false;
        }
        std::memcpy(table + pos, name.data(), name.size());
        pos += u32(name.size());
        table[pos++] = 0;
    }
    return true;
}

// Clears p instead of leaving it alone, because Build may be given a record with old or unset
// contents.
void TEventMgr::GetParamNotUsed(EvtParamStruct& p) { p.Clear(); }

void TEventMgr::GetParam1Assert(EvtParamStruct& p) {
    // strnlen stops at the size of the array, so a name that fills it without a closing zero is
    // not read past its end.
    p.SetText(std::string(assertFlNameG, strnlen(assertFlNameG, sizeof(assertFlNameG))));
}

void TEventMgr::GetParam2Assert(EvtParamStruct& p) {
    p.SetText(std::string(assertFlLineG, strnlen(assertFlLineG, sizeof(assertFlLineG))));
}

// The "Power On" event stores both watchdog answers, the internal one here and the external one
// from the next function. POR in both parameters means that neither watchdog reported expiry.
void TEventMgr::GetPwrOnResetSrc(EvtParamStruct& p) {
    p.SetText(watchdogStateLinkG->IntWdgExpired() ? "INT WDG RST" : "POR");
}

void TEventMgr::GetPwrOnResetSrcExtWdg(EvtParamStruct& p) {
    p.SetText(watchdogStateLinkG->ExtWdgExpired() ? "EXT WDG RST" : "POR");
}

void TEventMgr::GetParamSensorType(EvtParamStruct& p) {
    // Read once and used for both type and number, so the two speak of the same port even if the
    // active port changes meanwhile.
    u8 port = sensorActivityLinkG->ActiveSensorPort();
    u16 textId;
    switch (sensorActivityLinkG->SensorType(port)) {
        case 4: textId = 159; break;
        case 5: textId = 160; break;
        case 6: textId = 162; break;
        case 7: textId = 163; break;
        case 8: textId = 164; break;
        case 9: textId = 161; break;
        case 11: textId = 1086; break;
        default: textId = 63; break;
    }
    // Ports count from 0 in the code and from 1 in the text: type 9 on port 1 gives "Digital pH 2"
    // with the built-in texts. If SetText has to cut a long name, the port number at its end is
    // lost first.
    p.SetText(englishTextsLinkG->EnglishText(textId) + " " + std::to_string(port + 1));
}

void TEventMgr::GetParamSensorElapsedTimer(EvtParamStruct& p) { p.SetUint(sensorActivityLinkG->SensorElapsedMs()); }

void TEventMgr::GetParam2SensorPollTime(EvtParamStruct& p) { p.SetUint(sensorActivityLinkG->SensorPollWaitMs()); }

// Stored counting from 1, like the number in GetParamSensorType's text: port 0 becomes 1.
void TEventMgr::GetParamActiveSensorPort(EvtParamStruct& p) { p.SetUint(u32(sensorActivityLinkG->ActiveSensorPort()) + 1); }

void TEventMgr::GetParamActiveState(EvtParamStruct& p) {
    char name[64] = {0};
    // The link is offered 63 bytes, so the 64th stays zero and closes a name of full length. A
    // nonzero answer is stored itself, as hex, in place of the name.
    u32 r = sensorActivityLinkG->ActiveStateName(name, sizeof(name) - 1);
    if (r == 0) {
        p.SetText(name);
    } else {
        p.SetHex(r);
    }
}

void TEventMgr::GetParamSensorLastCommand(EvtParamStruct& p) { p.SetUint(sensorActivityLinkG->SensorCurrCommand()); }

void TEventMgr::GetParamSnsrCmdResult(EvtParamStruct& p) { p.SetUint(sensorActivityLinkG->SensorCommandResult()); }

void TEventMgr::GetParamAOChanCfgFailed(EvtParamStruct& p) { p.SetUint(ioCfgHealthLinkG->AoHealth()); }

void TEventMgr::GetParamDIChanCfgFailed(EvtParamStruct& p) { p.SetUint(ioCfgHealthLinkG->DiHealth()); }

void TEventMgr::GetParamSnsrPortPowerLvl(EvtParamStruct& p) {
    // The port goes to the link counting from 0, unlike the number that event 36 stores beside
    // this value as its first parameter.
    p.SetF32(powerReadingsLinkG->SensorPortPower(sensorActivityLinkG->ActiveSensorPort()), 1);
}

// Shared by events 66 to 68, so a normal, critical or abnormal temperature is recorded in the same
// form, with 0 decimals.
void TEventMgr::GetParamTempSnsrTempVal(EvtParamStruct& p) { p.SetF32(powerReadingsLinkG->BoxTemp(), 0); }

void TEventMgr::GetParamPrimeDeviceErr(EvtParamStruct& p) { p.Clear(); }

void TEventMgr::GetParamActiveDuzPort(EvtParamStruct& p) { p.Clear(); }
