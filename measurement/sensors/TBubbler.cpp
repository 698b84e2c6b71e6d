/*
 * Runs a bubbler level sensor over Modbus, from command tables to logged level and flow. A walk
 * steps through a boot, routine or forced table; PrepModbusPayload builds each request, and
 * ParseMsgResponse checks the reply and hands reads to StoreRead. ProcessRawData then turns the
 * stored level into flow, buffers it and, at logging, stores the means. The walk, command codes
 * and query status are static and so shared by every bubbler object, while bubblerG mirrors most
 * values read, for callers without the port's own object. Lengths are inches in the program and
 * centimetres on the bus.
 */
#include "TBubbler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "PgmLimits.h"
#include "PrimDevTypeT.h"
#include "QAssert.h"
#include "TEventIds.h"
#include "TFileLog.h"
#include "TLeBytes.h"
#include "TLevelFlow.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TPortChannels.h"
#include "TSensorFsm.h"
#include "TSensorPwrDriver.h"
#include "TSensorRecordFile.h"
#include "TTimeDate.h"
#include "TUartDriver.h"
#include "UtilLinks.h"

namespace {

constexpr const char* kModule = "'TBubbler'";
constexpr u32 kRecordLimit = TFileLog::kHeaderSize + TBubbler::TSensorInfo::kSize;
// One above the largest 8-bit code, so that code 0 can still be told from no request.
constexpr u16 kNoCode = 0x100;

// Transfer ids: the replies of 0 and 20 are not examined.
enum TxfrIdT : u8 {
    TX_NOT_EXAMINED = 0,
    TX_LEVEL = 10,
    TX_STATUS = 19,
    TX_ADDRESS = 20,
    TX_FORCED = 30,
};

constexpr u16 kRegAddress = 9997;
constexpr u16 kRegTime = 9980;

using M = TMbMaster;
// Function 3 reads count registers from reg. W6 and W16 below write one register (function 6) or
// several (function 16), and their data is filled in only when the message is sent.
constexpr M::MbTxfrStruct R(u8 id, u16 reg, u8 count, u16 timeout = 60) {
    return M::Txfr(id, M::TXFR_REGISTER, {M::Msg(3, reg, count, timeout)});
}
constexpr M::MbTxfrStruct W6(u16 reg) { return M::Txfr(TX_FORCED, M::TXFR_REGISTER, {M::Msg(6, reg, 1, 210)}); }
constexpr M::MbTxfrStruct W16(u16 reg, u8 count) {
    return M::Txfr(TX_FORCED, M::TXFR_REGISTER, {M::Msg(16, reg, count, 210)});
}

// The address is broadcast twice before anything else, because the later transfers address the
// sensor as kSlave. The clock is set next, and the settings registers from 57 to 64 are read last,
// into bubblerG.
constexpr M::MbCmdStruct kBootCmd = M::Cmd({
    M::Txfr(TX_ADDRESS, M::TXFR_REGISTER, {M::Msg(6, kRegAddress, 1, 200)}),
    M::Txfr(TX_ADDRESS, M::TXFR_REGISTER, {M::Msg(6, kRegAddress, 1, 200)}),
    R(0, 256, 1, 200),
    R(1, 9996, 1),
    R(2, 9995, 1),
    R(3, 9923, 1),
    R(4, 9992, 1),
    R(5, 9993, 1),
    R(6, 9994, 1),
    M::Txfr(7, M::TXFR_REGISTER, {M::Msg(16, kRegTime, 2, 210)}),
    R(8, 9921, 2),
    R(2, 62, 1),
    R(3, 63, 1),
    R(1, 57, 1),
    R(4, 58, 2),
    R(5, 64, 2),
});
static_assert(M::IsWellFormed(kBootCmd, 16, 16), "the boot table has 16 transfers");

// Two registers hold one 32-bit value, so the level and the status take two each.
constexpr M::MbCmdStruct kGetDataLogCmd = M::Cmd({R(TX_LEVEL, 37, 2), R(TX_NOT_EXAMINED, 256, 1), R(TX_STATUS, 84, 2)});
static_assert(M::IsWellFormed(kGetDataLogCmd, 3, 3), "the routine table has 3 transfers");

constexpr M::MbCmdStruct kDiagnosticCmd = M::Cmd({
    R(TX_FORCED, 9995, 1), R(TX_FORCED, 9923, 1),      R(TX_FORCED, 9992, 1), R(TX_FORCED, 9993, 1),
    R(TX_FORCED, 9994, 1), R(TX_FORCED, 37, 2, 1200),  R(TX_FORCED, 9919, 2), R(TX_FORCED, 35, 2),
    R(TX_FORCED, 47, 4),   R(TX_FORCED, 51, 4),        R(TX_FORCED, 60, 2),   R(TX_FORCED, 80, 2),
    R(TX_FORCED, 9921, 2), R(TX_FORCED, 15, 8),        R(TX_FORCED, 0, 12),   R(TX_FORCED, 12, 2),
    R(TX_FORCED, 90, 2),   R(TX_FORCED, 92, 2),        R(TX_FORCED, 94, 2),   R(TX_FORCED, 96, 2),
    R(TX_FORCED, 98, 2),   R(TX_FORCED, 100, 2),       R(TX_FORCED, 102, 2),  R(TX_FORCED, 104, 2),
});
static_assert(M::IsWellFormed(kDiagnosticCmd, 24, 24), "the diagnostics table has 24 reads");

constexpr M::MbCmdStruct kBubbleRateCmd = M::Cmd({W6(57)});
constexpr M::MbCmdStruct kAutoPurgeCmd = M::Cmd({W6(62), W6(63)});
constexpr M::MbCmdStruct kLvlAdjCmd = M::Cmd({W16(58, 2)});
constexpr M::MbCmdStruct kLvlCalibCmd = M::Cmd({W16(64, 2)});
constexpr M::MbCmdStruct kManPurgeCmd = M::Cmd({W6(83)});
constexpr M::MbCmdStruct kRstCalibCmd = M::Cmd({W6(82)});
constexpr M::MbCmdStruct kLvlRegCmd = M::Cmd({R(TX_FORCED, 37, 2), R(TX_FORCED, 60, 2)});
// The three tables that write program settings differ in how they treat calibration and offset;
// PgmParamCode chooses among them.
constexpr M::MbCmdStruct kPgmParamCmd = M::Cmd({W6(57), W6(62), W6(63), W16(64, 2), W16(58, 2)});
constexpr M::MbCmdStruct kRestoreDefault = M::Cmd({W6(57), W6(62), W6(63), W6(82)});
// Writes four zero registers over the sensor's 64-bit level offset, which the diagnostics read
// back from the same address.
constexpr M::MbCmdStruct kLvlOffsetCmd = M::Cmd({W16(51, 4)});
constexpr M::MbCmdStruct kClrLvlOffset = M::Cmd({W6(57), W6(62), W6(63), W16(64, 2), W16(51, 4)});

// The forced-query tables by command code.
struct CodeTableStruct {
    u8 code;
    const M::MbCmdStruct* table;
};
// A code without a row here makes SendGetDataCmds fall back to the diagnostics table.
const CodeTableStruct kForcedTables[] = {
    {TBubbler::CMD_BUBBLE_RATE, &kBubbleRateCmd},
    {TBubbler::CMD_AUTO_PURGE, &kAutoPurgeCmd},
    {TBubbler::CMD_LEVEL_ADJUST, &kLvlAdjCmd},
    {TBubbler::CMD_USER_CALIBRATE, &kLvlCalibCmd},
    {TBubbler::CMD_MANUAL_PURGE, &kManPurgeCmd},
    {TBubbler::CMD_RESET_CALIBRATION, &kRstCalibCmd},
    {TBubbler::CMD_LEVEL_REGISTERS, &kLvlRegCmd},
    {TBubbler::CMD_PGM_PARAMS, &kPgmParamCmd},
    {TBubbler::CMD_RESTORE_DEFAULT, &kRestoreDefault},
    {TBubbler::CMD_DIAGNOSTICS, &kDiagnosticCmd},
    {TBubbler::CMD_CLEAR_LEVEL_OFFSET, &kLvlOffsetCmd},
    {TBubbler::CMD_PARAMS_CLEAR_OFFSET, &kClrLvlOffset},
};

// Both limits belong to the range; infinity and not-a-number are refused.
bool InRange(f32 v, f32 lo, f32 hi) { return std::isfinite(v) && v >= lo && v <= hi; }

u32 U32(const u8* hostWords) { return TLeBytes::GetU32(hostWords); }

}  // namespace

const TMbMaster::MbCmdStruct TBubbler::m_bootCmd = kBootCmd;
const TMbMaster::MbCmdStruct TBubbler::m_getDataLogCmd = kGetDataLogCmd;
const TMbMaster::MbCmdStruct TBubbler::m_diagnosticCmd = kDiagnosticCmd;
// One walk position serves all bubbler objects, so the transfers of two objects must not be
// interleaved.
TRegisterWalk TBubbler::m_walk;
std::recursive_mutex TBubbler::m_cmdLock;
u8 TBubbler::m_bubbleDataCmd = 0;
u16 TBubbler::m_queryCode = kNoCode;
std::atomic<u16> TBubbler::m_device{0};
std::atomic<u32> TBubbler::m_queryStatus{2};
std::atomic<u8> TBubbler::m_forcequeryComplete{2};

// Lays the record out at fixed offsets, low byte first. Clearing it first leaves the bytes not
// written below, such as 1 and 10 to 17, at zero. Readers depend on these positions, so a moved
// field changes the stored format.
void TBubbler::TSensorInfo::Pack(u8* out) const {
    std::memset(out, 0, kSize);
    out[0] = 1;
    out[2] = m_sensorDevId;
    out[3] = m_firmware;
    for (u32 i = 0; i < 3; ++i) TLeBytes::PutU16(out + 4 + 2 * i, m_serial[i]);
    TLeBytes::PutU32(out + 18, m_lvlAdcCount);
    // The double's bit pattern is copied through an integer, so no precision is lost and no
    // aliasing rule is broken.
    u64 bits;
    std::memcpy(&bits, &m_lvlGain, sizeof bits);
    TLeBytes::PutU64(out + 22, bits);
    std::memcpy(&bits, &m_lvlOffset, sizeof bits);
    TLeBytes::PutU64(out + 30, bits);
    TLeBytes::PutF32(out + 38, m_uncalLevel);
    TLeBytes::PutU32(out + 42, m_tankAdcCount);
    TLeBytes::PutU32(out + 46, m_lastCalTime);
    TLeBytes::PutF32(out + 50, m_level);
    TLeBytes::PutF32(out + 54, m_flow);
}

TBubbler::TBubbler()
    : m_sensorInfo{}, m_sensorLevel(0), m_resetSource{}, m_idText{}, m_diagWord(0), m_diagValues{}, m_rate(0),
      m_userCal(0), m_lvlAdjust(0), m_autoPurgeEn(0), m_autoPurgeInt(0), m_rateReg(0), m_autoPurgeEnReg(0),
      m_autoPurgeIntReg(0), m_levelBuf{}, m_flowBuf{}, m_bufCount(0), m_status(0) {
    m_alwaysOn = 1;
}

// An invalid port leaves the object as it was. Otherwise the readings start from zero, so until a
// first good reply the level is just the program's offset.
void TBubbler::Init(SensorPortT port) {
    if (!IsPortValid(port)) return;
    m_port = port;
    m_sensorInfo = TSensorInfo{};
    m_sensorLevel = 0;
    m_bufCount = 0;
    std::fill(m_levelBuf, m_levelBuf + kBufCapacity, 0.0f);
    std::fill(m_flowBuf, m_flowBuf + kBufCapacity, 0.0f);
    m_status = 0;
}

TPgmSettings* TBubbler::Pgm() { return TPgmFile::GetPgm(); }

// ---- codes and flags ----

void TBubbler::SetBubblerDataCmd(u8 code, u8) {
    std::lock_guard<std::recursive_mutex> g(m_cmdLock);
    m_bubbleDataCmd = code;
}

u8 TBubbler::GetBubblerDataCmd() {
    std::lock_guard<std::recursive_mutex> g(m_cmdLock);
    return m_bubbleDataCmd;
}

// The code goes into two places: m_queryCode belongs to this request and takes precedence, while
// m_bubbleDataCmd is the general selection. SendGetDataCmds takes the same lock, so it picks up
// the code only once the request is known to be accepted or refused.
u8 TBubbler::RequestForcedQuery(SensorPortT port, u8 code) {
    std::lock_guard<std::recursive_mutex> g(m_cmdLock);
    // Set before the request: the sensor thread may start the query at once.
    const u16 before = m_queryCode;
    m_bubbleDataCmd = code;
    m_queryCode = code;
    const u8 accepted = sensorFsmG.ForceQuery(port, MEASURE_FORCED) != 0 ? 1 : 0;
    // A refused request gives the slot back, so an earlier one still waiting keeps its own code.
    if (accepted == 0) m_queryCode = before;
    return accepted;
}

void TBubbler::SetForceQueryStatus(u32 status) { m_queryStatus = status; }
u32 TBubbler::GetForceQueryStatus() { return m_queryStatus; }
void TBubbler::SetForceQueryComplete(u8 complete) { m_forcequeryComplete = complete; }
u8 TBubbler::GetForceQueryComplete() { return m_forcequeryComplete; }
void TBubbler::putdeviceID(u16 id) { m_device = id; }
u16 TBubbler::getdeviceID() { return m_device; }

const TMbMaster::MbCmdStruct* TBubbler::ForcedTable(u8 code) {
    for (const CodeTableStruct& e : kForcedTables) {
        if (e.code == code) return e.table;
    }
    return nullptr;
}

// ---- operations of the screens and remote commands ----

u8 TBubbler::BubblerPgmParamCheck(SensorPortT port) {
    if (!IsPortValid(port)) return 0;
    const TPgmSettings& p = *Pgm();
    return InRange(p.GetBubblerSediment(port), BUBBLER_SEDIMENT_MIN, BUBBLER_SEDIMENT_MAX) &&
                   InRange(p.GetBubblerLevelAdjust(port), BUBBLER_LVL_ADJST_MIN, BUBBLER_LVL_ADJST_MAX) &&
                   InRange(p.GetBubblerSensorOffset(port), BUBBLER_SENSE_OFFSET_MIN, BUBBLER_SENSE_OFFSET_MAX) &&
                   InRange(p.GetBubbleRate(port), BUBBLER_BUBBLE_RATE_MIN, BUBBLER_BUBBLE_RATE_MAX) &&
                   InRange(p.GetBubblerAutoPurgeInt(port), BUBBLER_AUTOPURGE_INT_MIN, BUBBLER_AUTOPURGE_INT_MAX) &&
                   InRange(p.GetBubblerUserCalibrate(port), BUBBLER_LVL_CAL_MIN, BUBBLER_LVL_CAL_MAX)
               ? 1
               : 0;
}

// The order of the tests matters. With zero adjust and a calibration that rounds to 0 (0.4 does,
// 0.5 does not), the calibration is reset through register 82. With zero adjust, a real
// calibration and a nonzero offset, the sensor's own offset is cleared instead of the adjust being
// written. In the remaining cases all five settings are written as they stand.
u8 TBubbler::PgmParamCode(const TPgmSettings& p, SensorPortT port) {
    const f32 adjust = p.GetBubblerLevelAdjust(port);
    if (adjust == 0 && std::lround(p.GetBubblerUserCalibrate(port)) == 0) return CMD_RESTORE_DEFAULT;
    if (adjust == 0 && p.GetBubblerSensorOffset(port) != 0) return CMD_PARAMS_CLEAR_OFFSET;
    return CMD_PGM_PARAMS;
}

u8 TBubbler::WritePgmParamToBubbler(SensorPortT port) {
    if (BubblerPgmParamCheck(port) == 0) return 0;
    // A 1 means the query was accepted, not that the sensor has the values. They are read from the
    // program again as each message is built, so a change made in between is the one sent.
    return RequestForcedQuery(port, PgmParamCode(*Pgm(), port));
}

u8 TBubbler::EnableManualPurge(SensorPortT port) {
    if (!IsPortValid(port)) return 0;
    return RequestForcedQuery(port, CMD_MANUAL_PURGE);
}

u8 TBubbler::ReadUnCalibLvlToBubbler(SensorPortT port) {
    if (!IsPortValid(port)) return 0;
    return RequestForcedQuery(port, CMD_DIAGNOSTICS);
}

// Takes the settings last read from the sensor into the program. The edits go into a private copy
// that replaces the program in one call, so a refusal leaves the live program whole. A register
// outside its range is skipped and the copy keeps the program's value.
u8 TBubbler::UpdateBubbleParameter(SensorPortT port) {
    if (!IsPortValid(port)) return 0;
    std::unique_ptr<TPgmSettings> copy(new TPgmSettings(0));
    TPgmFile::CopyPgm(copy.get());
    const TBubbler& b = bubblerG;
    // Checked at full width before the 8-bit setters: 257 must not pass as 1.
    if (b.m_rateReg >= BUBBLER_BUBBLE_RATE_MIN && b.m_rateReg <= BUBBLER_BUBBLE_RATE_MAX) {
        (void)copy->PutBubbleRate(port, static_cast<u8>(b.m_rateReg));
    }
    if (b.m_autoPurgeEnReg <= 1) (void)copy->PutBubblerAutoPurgeEnable(port, static_cast<u8>(b.m_autoPurgeEnReg));
    if (b.m_autoPurgeIntReg >= BUBBLER_AUTOPURGE_INT_MIN && b.m_autoPurgeIntReg <= BUBBLER_AUTOPURGE_INT_MAX) {
        (void)copy->PutBubblerAutoPurgeInt(port, static_cast<u8>(b.m_autoPurgeIntReg));
    }
    // These two are already in inches, converted by StoreRead; no range is checked here, only that
    // they are finite.
    if (std::isfinite(b.m_lvlAdjust)) (void)copy->PutBubblerLevelAdjust(port, b.m_lvlAdjust);
    if (std::isfinite(b.m_userCal)) (void)copy->PutBubblerUserCalibrate(port, b.m_userCal);
    const bool taken = TPgmFile::SetPgm(copy.get());
    if (!taken) {
        // The live program and the identification stand.
        std::fprintf(stderr, "RT5300 on port %u: the program refused the sensor's settings\n",
                     static_cast<unsigned>(port + 1));
    }
    // Done whether or not the program took the settings: the next forced query without a code of
    // its own runs the diagnostics.
    SetBubblerDataCmd(CMD_DIAGNOSTICS, static_cast<u8>(port));
    return taken ? 1 : 0;
}

u32 TBubbler::GetTime() {
    TTimeDate t;
    TTimeDate::BuildFromSecsSince2KWithZoneOffset(t, 0);
    return TTimeDate::BuildToSecsSince2K(t);
}

// Works in place on a buffer of at least 16 bytes and swaps the two characters of each register.
// The bytes BADC followed by two zeros become ABCD, and the first all-zero pair ends the text.
void TBubbler::SwapStringChars(u8* text) {
    for (u32 i = 0; i + 1 < 16; i += 2) {
        if (text[i] == 0 && text[i + 1] == 0) return;
        std::swap(text[i], text[i + 1]);
    }
}

// ---- the walk ----

u8 TBubbler::SendBootCmds(char reset, u32* state, MeasureTypeT type) {
    // A new walk must not take the outcome of the previous walk's last step for its own.
    if (reset != 0) m_lastStepOk = 0;
    return m_walk.Walk(*this, m_uartPtr, &m_bootCmd, reset, m_lastStepOk, state, type);
}

u8 TBubbler::SendGetDataCmds(char reset, u32* state, MeasureTypeT type) {
    // Without a reset the walk goes on with the table it is already in; a table is chosen only at
    // the start.
    const TMbMaster::MbCmdStruct* table = m_walk.GetCurrCmd();
    if (reset != 0) {
        m_lastStepOk = 0;
        table = &m_getDataLogCmd;
        if (type != MEASURE_ROUTINE) {
            std::lock_guard<std::recursive_mutex> g(m_cmdLock);
            // The request's own code wins over the general selection and is used once: clearing it
            // below keeps the next forced query from repeating it.
            const u8 code = m_queryCode != kNoCode ? static_cast<u8>(m_queryCode) : m_bubbleDataCmd;
            m_queryCode = kNoCode;
            const TMbMaster::MbCmdStruct* forced = ForcedTable(code);
            table = forced != nullptr ? forced : &m_diagnosticCmd;
            // A code another caller selected since stays for its own query.
            if (forced != nullptr && m_bubbleDataCmd == code) m_bubbleDataCmd = 0;
        }
    }
    return m_walk.Walk(*this, m_uartPtr, table, reset, m_lastStepOk, state, type);
}

u8 TBubbler::DecodeResponse(u16 length, MeasureTypeT) {
    const u8 r = m_walk.Decode(*this, length);
    // Anything but an error counts as success, and the next call of the walk is given this result.
    m_lastStepOk = r != DECODE_ERROR ? 1 : 0;
    return r;
}

// Returns the length of the request built in m_msgBuf, or 0 when there is no current message or
// its register has no data defined here.
u16 TBubbler::PrepModbusPayload(MeasureTypeT) {
    const TMbMaster::MbMsgStruct* m = m_walk.GetCurrMsg();
    if (m == nullptr) return 0;
    // Cleared for each message, which is what makes the offset write to register 51 send zeros.
    std::memset(m_dataBuff, 0, sizeof m_dataBuff);
    m_dataBuffLen = 0;
    // Modbus address 0 is the broadcast address, so the sensor hears its new address whatever it
    // answered to before.
    const bool broadcast = m->function == 6 && m->reg == kRegAddress;
    const u8 address = broadcast ? 0 : kSlave;
    // Reads carry no data, so the switch below concerns writes only.
    if (m->function == 3) return m_mbMaster.PrepareCommand(address, m_msgBuf, m, nullptr, 0);
    const TPgmSettings& p = *Pgm();
    const SensorPortT port = m_port;
    u8* d = m_dataBuff;
    switch (m->reg) {
        case kRegAddress:
            TLeBytes::PutU16(d, kSlave);
            break;
        case kRegTime:
            TLeBytes::PutU32(d, GetTime());
            break;
        case 57:
            TLeBytes::PutU16(d, p.GetBubbleRate(port));
            break;
        case 62:
            TLeBytes::PutU16(d, p.GetBubblerAutoPurgeEnable(port));
            break;
        case 63:
            TLeBytes::PutU16(d, p.GetBubblerAutoPurgeInt(port));
            break;
        case 58:
            // Converted because the sensor works in centimetres; StoreRead converts the same
            // register back. With the usual 2.54 factor, 2 inches go out as 5.08.
            TLeBytes::PutF32(d, ConvertInchToCms(p.GetBubblerLevelAdjust(port)));
            break;
        case 64:
            TLeBytes::PutF32(d, ConvertInchToCms(p.GetBubblerUserCalibrate(port)));
            break;
        case 82:
        // These registers are commands and not settings: writing 1 to 82 resets the calibration,
        // to 83 starts a purge.
        case 83:
            TLeBytes::PutU16(d, 1);
            break;
        case 51:
            break;  // eight zero bytes
        default:
            Q_FAIL(kModule);
            return 0;
    }
    return m_mbMaster.PrepareCommand(address, m_msgBuf, m, m_dataBuff, m->count);
}

u8 TBubbler::ParseMsgResponse(u16 length) {
    const TMbMaster::MbMsgStruct* m = m_walk.GetCurrMsg();
    if (m == nullptr) return DECODE_ERROR;
    const u8 id = m_walk.GetCurrTxfrId();
    // Passed before any check. A broadcast gets no Modbus reply, so examining one would fail the
    // boot at its first step.
    if (id == TX_NOT_EXAMINED || id == TX_ADDRESS) return DECODE_DONE;
    // The length is tested first, so that ProcessResponse is not given more bytes than the buffer
    // holds.
    if (length > kMsgBufSize ||
        m_mbMaster.ProcessResponse(kSlave, m_msgBuf, m, length, m_dataBuff, &m_dataBuffLen) != TMbMaster::MB_OK) {
        return DECODE_ERROR;
    }
    // A valid reply to a write only confirms it and holds nothing to store.
    if (m->function != 3) return DECODE_DONE;
    return StoreRead(m->reg, m->count) ? DECODE_DONE : DECODE_ERROR;
}

// Stores one read by its register address; false makes the reply count as an error. Measurements
// and identity go to this object and to bubblerG, the settings and texts to bubblerG alone, and
// the status word to this object alone.
bool TBubbler::StoreRead(u16 reg, u16) {
    const u8* d = m_dataBuff;
    const u16 v = TLeBytes::GetU16(d);
    TBubbler& mirror = bubblerG;
    // The second entry is null when this object is bubblerG itself, so nothing is set twice.
    TBubbler* both[2] = {this, this == &mirror ? nullptr : &mirror};
    const auto each = [&both](auto&& set) {
        for (TBubbler* b : both) {
            if (b != nullptr) set(*b);
        }
    };
    const auto f64At = [d] {
        const u64 bits = TLeBytes::GetU64(d);
        f64 x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    };
    // Decoded for every register but meaningful only where the case uses it, which is why the
    // finite test sits in the cases.
    const f32 f = TLeBytes::GetF32(d);
    switch (reg) {
        case 9995:
            m_device = v;
            each([v](TBubbler& b) { b.m_sensorInfo.m_sensorDevId = static_cast<u8>(v); });
            return true;
        case 9923:
            each([v](TBubbler& b) { b.m_sensorInfo.m_firmware = static_cast<u8>(v); });
            return true;
        case 9992:
        case 9993:
        case 9994:
            // Registers 9992 to 9994 fill serial words 0 to 2.
            each([v, reg](TBubbler& b) { b.m_sensorInfo.m_serial[reg - 9992] = v; });
            return true;
        case 9996:
        case 9921:
            return true;  // read, not used
        case 37:
            // Refusing a value that is not finite keeps the last good level, which ProcessRawData
            // goes on using.
            if (!std::isfinite(f)) return false;
            each([f](TBubbler& b) { b.m_sensorLevel = ConvertCmToInches(f); });
            return true;
        case 60:
            if (!std::isfinite(f)) return false;
            each([f](TBubbler& b) { b.m_sensorInfo.m_uncalLevel = ConvertCmToInches(f); });
            return true;
        case 9919:
            each([d](TBubbler& b) { b.m_sensorInfo.m_lastCalTime = U32(d); });
            return true;
        case 35:
            each([d](TBubbler& b) { b.m_sensorInfo.m_lvlAdcCount = U32(d); });
            return true;
        case 80:
            each([d](TBubbler& b) { b.m_sensorInfo.m_tankAdcCount = U32(d); });
            return true;
        case 47:
        case 51: {
            // Four registers form one 64-bit double: the gain at 47, the offset at 51.
            const f64 x = f64At();
            if (!std::isfinite(x)) return false;
            each([x, reg](TBubbler& b) { (reg == 47 ? b.m_sensorInfo.m_lvlGain : b.m_sensorInfo.m_lvlOffset) = x; });
            return true;
        }
        case 12:
            each([d](TBubbler& b) { b.m_diagWord = U32(d); });
            return true;
        case 84:
            m_status = U32(d);
            return true;
        case 57:
            // The full 16 bits are kept beside the narrowed copy, because UpdateBubbleParameter
            // checks the range on them: 257 would pass as 1 after narrowing.
            mirror.m_rateReg = v;
            mirror.m_rate = static_cast<u8>(v);
            return true;
        case 62:
            mirror.m_autoPurgeEnReg = v;
            mirror.m_autoPurgeEn = static_cast<u8>(v);
            return true;
        case 63:
            mirror.m_autoPurgeIntReg = v;
            mirror.m_autoPurgeInt = static_cast<u8>(v);
            return true;
        case 58:
        case 64:
            if (!std::isfinite(f)) return false;
            (reg == 58 ? mirror.m_lvlAdjust : mirror.m_userCal) = ConvertCmToInches(f);
            return true;
        case 0:
        case 15: {
            // Only 16 of the 24 bytes read from register 0 are used, and 8 of the 16 from register
            // 15. The clearing below ensures that the reset text ends in zeros if its array is
            // longer than 8.
            u8 text[16];
            std::memcpy(text, d, sizeof text);
            SwapStringChars(text);
            if (reg == 0) {
                std::memcpy(mirror.m_idText, text, sizeof text);
            } else {
                std::memset(mirror.m_resetSource, 0, sizeof mirror.m_resetSource);
                std::memcpy(mirror.m_resetSource, text, 8);
            }
            return true;
        }
        default:
            // Eight 32-bit values at even addresses: register 96 goes to index (96 - 90) / 2 = 3.
            // An odd address in this range ends in the assertion.
            if (reg >= 90 && reg <= 104 && reg % 2 == 0) {
                each([d, reg](TBubbler& b) { b.m_diagValues[(reg - 90) / 2] = U32(d); });
                return true;
            }
            Q_FAIL(kModule);
            return false;
    }
}

void TBubbler::TurnOnSensor(SensorPortT port, char keepPower) {
    if (m_uartPtr != nullptr) {
        m_uartPtr->UartPortInit(TUartDriver::UART_PARITY_NONE, TUartDriver::UART_BAUD_19200, m_msgBuf, kMsgBufSize);
        m_uartPtr->CfgRS485(TUartDriver::RS485_IDLE);
    }
    // Reached after the UART is configured; a nonzero keepPower skips the switching.
    if (keepPower == 0 && m_pwrPtr != nullptr) m_pwrPtr->On(static_cast<u8>(port), kPowerLevelMax);
}

// ---- decoding ----

void TBubbler::ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) {
    Lock();
    if (logNow == 0) {
        // After a failed query the last sensor level is used again.
        m_sensorInfo.m_level = m_sensorLevel + m_pgm->GetBubblerSensorOffset(m_port);
        // Needs the level just set, and has to precede WriteRecord so that the record's flow
        // matches its level.
        CalcFlow();
        if (type != MEASURE_ROUTINE) WriteRecord();
    }
    if (type == MEASURE_ROUTINE) {
        if (logNow == 0) {
            // Once the buffer is full, further readings still reach the channels but no longer
            // count in the mean.
            if (m_bufCount < kBufCapacity) {
                m_levelBuf[m_bufCount] = m_sensorInfo.m_level;
                m_flowBuf[m_bufCount] = m_sensorInfo.m_flow;
                ++m_bufCount;
            }
            static const TEventIds::EventIdT kStatusEvents[] = {
                TEventIds::EVT_LOW_BUBBLER_I_P_PWR, TEventIds::EVT_AUTO_ZERO_FAILURE,
                TEventIds::EVT_PURGE_FAILURE,       TEventIds::EVT_LOW_BUBBLER_PRESSURE,
                TEventIds::EVT_CLOGGED_BUBBLER,     TEventIds::EVT_RT5300_BATT_CRITICAL,
            };
            // Bit n of the status word raises entry n of the table: status 5 raises the first and
            // third events. The status stays until the next good read, so a failed read repeats
            // the earlier events.
            for (u32 bit = 0; bit < 6; ++bit) {
                if ((m_status >> bit) & 1u) eventSinkLinkG->AddEvent(kStatusEvents[bit], 1);
            }
        }
        StoreDataAndProcessFlow(time, type, logNow);
    }
    Unlock();
}

void TBubbler::CalcFlow() {
    const u16 pd = m_pgm->GetFlowPdType(m_port);
    // Relies on the weir types being numbered in one unbroken run between these two.
    const bool weir = pd >= PD_WEIR_V && pd <= PD_WEIR_THEL_MAR;
    (void)TLevelFlow::Compute(*this, m_sensorInfo.m_level, TLevelFlow::SourceVelocity(*m_pgm, m_port),
                              m_pgm->GetBubblerSediment(m_port), !weir, m_sensorInfo.m_flow);
}

void TBubbler::WriteRecord() {
    if (!IsPortValid(m_port)) return;
    u8 rec[TSensorInfo::kSize];
    m_sensorInfo.Pack(rec);
    // The returned record is kept because ReadFile and GetLastSensorInfo look it up.
    m_infoRecord =
        fLogG.Write(TFileLog::REC_BUBBLER, static_cast<DataSourceT>(m_port + 1), rec, sizeof rec, nullptr, 0);
}

void TBubbler::StoreDataAndProcessFlow(TTimeDate& time, MeasureTypeT type, char logNow) {
    if (type == MEASURE_ROUTINE && logNow != 0) {
        // The order matters: the record takes the last single reading, which the averaging on the
        // next line overwrites with the mean.
        if (IsDiagnosticCaptureRunning(m_port)) WriteRecord();
        AvgBufferMeasurement();
    }
    const TPortChannels::ParamValueStruct values[] = {
        {PARAM_LEVEL, m_sensorInfo.m_level},
        {PARAM_FLOW, m_sensorInfo.m_flow},
    };
    const u32 flows =
        TPortChannels::Store(*m_pgm, m_port, SENSOR_BUBBLER, TTimeDate::BuildToSecsSince2K(time), logNow, values, 2);
    // Totals once for each logged flow channel that Store reports, so two such channels total the
    // flow twice. A zero or negative flow adds nothing.
    for (u32 i = 0; i < flows; ++i) {
        if (m_sensorInfo.m_flow > 0) ProcessFlow(time);
    }
    if (logNow != 0) sensorFsmG.SetLastLoggingTime(TTimeDate::GetSecondsSince2K());
}

void TBubbler::AvgBufferMeasurement() {
    // Without buffered readings the current level and flow stand, which also avoids dividing by
    // zero.
    if (m_bufCount == 0) return;
    f32 level = 0, flow = 0;
    for (u16 i = 0; i < m_bufCount; ++i) {
        level += m_levelBuf[i];
        flow += m_flowBuf[i];
    }
    m_sensorInfo.m_level = level / m_bufCount;
    // The mean of the flows, not the flow of the mean level; the two differ because flow does not
    // rise in proportion to level.
    m_sensorInfo.m_flow = flow / m_bufCount;
    std::fill(m_levelBuf, m_levelBuf + kBufCapacity, 0.0f);
    std::fill(m_flowBuf, m_flowBuf + kBufCapacity, 0.0f);
    // Starts the next interval; without it old readings would enter the next mean and the buffer
    // would stay full.
    m_bufCount = 0;
}

void TBubbler::ProcessFlow(TTimeDate&) { TotalizeFlow(m_sensorInfo.m_flow); }

void TBubbler::GeneratePulse(double residue, float volumePerPulse, char totalizer) {
    OrderPulses(residue, volumePerPulse, totalizer);
}

// ---- the sensor file ----

bool TBubbler::ReadFile(SlavePortT, u32 offset, u16 len, u8* buf) {
    // The limit counts the log header as well as the info, so the file served begins with that
    // header.
    return TSensorRecordFile::Read(TFileLog::REC_BUBBLER, kRecordLimit, m_infoRecord, offset, len, buf);
}

u8 TBubbler::GetLastSensorInfo(void* buffer, u16 size) {
    // Only the exact packed size is accepted; any other gives 0 and leaves the buffer alone.
    if (size != TSensorInfo::kSize) return 0;
    return TSensorRecordFile::LastInfo(TFileLog::REC_BUBBLER, TSensorInfo::kSize, m_infoRecord, buffer, size);
}
