/*
 * Drives an ultrasonic level sensor over Modbus with two command tables, one for boot and one for
 * a query. A shared TRegisterWalk steps through a table, with PrepModbusPayload building a request
 * and ParseMsgResponse judging its reply; ParseSample gathers the burst in m_sensorInfo by asking
 * for the same transfer again. ProcessRawData then has Decode turn the burst into distance, level
 * and flow, and StoreDataAndProcessFlow pass them on, or at a routine log time the means of the
 * buffered readings. Boot has to come first, because the model it reads scales the distances.
 */
#include "TUlvex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QAssert.h"
#include "TDataLog.h"
#include "TEventIds.h"
#include "TFileLog.h"
#include "TLeBytes.h"
#include "TLevelFlow.h"
#include "TPgmSettings.h"
#include "TPortChannels.h"
#include "TSensorFsm.h"
#include "TSensorPwrDriver.h"
#include "TSensorRecordFile.h"
#include "TTimeDate.h"
#include "TTimer.h"
#include "TUartDriver.h"
#include "UtilLinks.h"

namespace {

constexpr const char* kModule = "'TUlvex'";

constexpr u8 kSlave = 1;
constexpr u8 kWakeSlave = 248;
constexpr u8 kSubRetries = 5;
constexpr u32 kSampleDelayMs = 4;
constexpr f32 kInPipeOffset = 5.25f;
constexpr u32 kRecordLimit = TFileLog::kHeaderSize + TUlvex::TSensorInfo::kSize;
constexpr u32 kMinFrozenMs = 1000;

constexpr u16 kRegCfg = 256;
constexpr u16 kRegGainBlk = 288;
constexpr u16 kRegBlk3 = 304;
constexpr u16 kRegBlk4 = 309;
constexpr u16 kRegSample = 520;
constexpr u16 kRegFirmware = 530;
constexpr u16 kRegModel = 800;
constexpr u16 kCfgBit4 = 0x0010;

// Transfer ids; 0 is the request to address 248, whose reply is not read.
enum TxfrIdT : u8 {
    TX_WAKE = 0,
    TX_MODEL = 1,
    TX_FIRMWARE = 2,
    TX_CFG_READ = 3,
    TX_CFG_WRITE = 4,
    TX_GAIN_BLOCK = 5,
    TX_CFG_BLOCK = 6,
    TX_BLK3 = 7,
    TX_BLK4 = 8,
    TX_SAMPLE = 9,
};

using M = TMbMaster;
// The order matters: the configuration word must be read before it is written, because the write
// sends back the word just read with one bit cleared.
constexpr M::MbCmdStruct kBootCmd = M::Cmd({
    M::Txfr(TX_WAKE, M::TXFR_REGISTER, {M::Msg(3, kRegCfg, 1, 200)}),
    M::Txfr(TX_MODEL, M::TXFR_REGISTER, {M::Msg(3, kRegModel, 1, 60)}),
    M::Txfr(TX_FIRMWARE, M::TXFR_REGISTER, {M::Msg(3, kRegFirmware, 1, 60)}),
    M::Txfr(TX_CFG_READ, M::TXFR_REGISTER, {M::Msg(3, kRegCfg, 1, 60), M::Msg(0, 0, 0, 0)}),
    M::Txfr(TX_CFG_WRITE, M::TXFR_REGISTER, {M::Msg(16, kRegCfg, 1, 210), M::Msg(0, 0, 0, 0)}),
    M::Txfr(TX_WAKE, M::TXFR_REGISTER, {M::Msg(3, kRegCfg, 1, 200)}),
});
static_assert(M::IsWellFormed(kBootCmd, 6, 8), "the boot table has 6 transfers");

// The settings are written before the sample read, which stands last because it repeats itself
// until the burst is full; the walk leaves it only then or on failure.
constexpr M::MbCmdStruct kGetDataCmd = M::Cmd({
    M::Txfr(TX_GAIN_BLOCK, M::TXFR_REGISTER, {M::Msg(16, kRegGainBlk, 16, 210)}),
    M::Txfr(TX_CFG_BLOCK, M::TXFR_REGISTER, {M::Msg(16, kRegCfg, 32, 210)}),
    M::Txfr(TX_BLK3, M::TXFR_REGISTER, {M::Msg(16, kRegBlk3, 1, 210)}),
    M::Txfr(TX_BLK4, M::TXFR_REGISTER, {M::Msg(16, kRegBlk4, 1, 210)}),
    M::Txfr(TX_SAMPLE, M::TXFR_REGISTER, {M::Msg(3, kRegSample, 7, 60)}),
});
static_assert(M::IsWellFormed(kGetDataCmd, 5, 5), "the get-data table has 5 transfers");

}  // namespace

const TMbMaster::MbCmdStruct TUlvex::m_bootCmd = kBootCmd;
const TMbMaster::MbCmdStruct TUlvex::m_getDataCmd = kGetDataCmd;
// The walk and the three flags after it are shared by all objects of the class, so two sensors
// must not run their tables at the same time: each would overwrite the other's position and retry
// count.
TRegisterWalk TUlvex::m_walk;
u8 TUlvex::m_subRetries = 0;
u8 TUlvex::m_replyAt248 = 0;
u8 TUlvex::m_frozen = 0;
const u16 TUlvex::m_defRegMapBlk1[16] = {88, 255, 0, 0, 1000, 0, 82, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const u16 TUlvex::m_defRegMapBlk2[32] = {2145, 0, 52,  514, 0,   50, 10, 1551, 46099, 1182, 35461,
                                         0,    200, 40, 200, 1, 3546, 74, 0,    0,     200,  5,
                                         7092, 74, 0,   0,   200, 0,  5,  4128, 1280,  147};
const u16 TUlvex::m_defRegMapBlk3[1] = {0};
const u16 TUlvex::m_defRegMapBlk4[1] = {0};
// One row per gain profile. Columns 0 to 2 go to registers 29 to 31 of the 32-register block and
// column 3 to the first register of the 16-register block. Row 1 repeats the values the default
// maps already hold there (4128, 1280, 147 and 88).
const u16 TUlvex::m_gainStruct[6][4] = {{4128, 1280, 192, 128}, {4128, 1280, 147, 88}, {4192, 1280, 128, 64},
                                        {4128, 1280, 1440, 0},  {4128, 1280, 960, 0},  {4192, 1280, 720, 0}};

// The bytes are placed by hand because the struct's padding and byte order are the compiler's. The
// samples fill bytes 31 to 130 (31 + 2 x 50 = 131), also when fewer were read, so the fields
// behind them keep fixed places. Byte 1 stays 0 from the memset.
void TUlvex::TSensorInfo::Pack(u8* out) const {
    std::memset(out, 0, kSize);
    out[0] = 2;
    TLeBytes::PutU16(out + 2, m_model);
    out[4] = m_mountType;
    out[5] = m_firmware;
    TLeBytes::PutF32(out + 6, m_temperature);
    TLeBytes::PutF32(out + 10, m_distance);
    TLeBytes::PutF32(out + 14, m_level);
    TLeBytes::PutF32(out + 18, m_velocity);
    TLeBytes::PutF32(out + 22, m_flow);
    TLeBytes::PutF32(out + 26, m_zeroLvlDist);
    out[30] = m_rawCount;
    for (u32 i = 0; i < kMaxSamples; ++i) TLeBytes::PutU16(out + 31 + 2 * i, m_rawSamples[i]);
    out[131] = m_zeroCount;
    out[132] = m_outOfRangeCount;
    out[133] = 0xFF;
}

TUlvex::TUlvex()
    : m_sensorInfo{}, m_lastSeqNo(0), m_lastSeqMs(0), m_cfgWord(0), m_lastAvg(0), m_holdCount(0), m_levelBuf{},
      m_flowBuf{}, m_tempBuf{}, m_distBuf{}, m_bufCount(0) {
    m_alwaysOn = 1;
}

// An invalid port leaves the object as it was. Otherwise the model goes back to 0, which makes the
// next query fail at its 32-register block until boot has read a known model.
void TUlvex::Init(SensorPortT port) {
    if (!IsPortValid(port)) return;
    m_port = port;
    m_sensorInfo.m_model = 0;
    m_sensorInfo.m_mountType = 0;
    m_sensorInfo.m_firmware = 0;
    m_sensorInfo.m_temperature = 0;
    m_sensorInfo.m_distance = 0;
    m_sensorInfo.m_level = 0;
    m_sensorInfo.m_velocity = 0;
    m_sensorInfo.m_flow = 0;
    m_median.Clear();
    m_bufCount = 0;
    std::fill(m_levelBuf, m_levelBuf + kBufCapacity, 0.0f);
    std::fill(m_flowBuf, m_flowBuf + kBufCapacity, 0.0f);
    std::fill(m_tempBuf, m_tempBuf + kBufCapacity, 0.0f);
    std::fill(m_distBuf, m_distBuf + kBufCapacity, 0.0f);
}

// ---- sizes and conversions ----

f32 TUlvex::ConvertDstToInches(u16 model, u16 counts) {
    constexpr f32 kBase = 0.003384f;
    switch (model) {
        case ULVEX_MODEL_1000:
        case ULVEX_MODEL_1001:
        case ULVEX_MODEL_2000:
            return counts * kBase;
        case ULVEX_MODEL_3000:
        case ULVEX_MODEL_3001:
            return counts * (2 * kBase);
        case ULVEX_MODEL_4000:
        case ULVEX_MODEL_4001:
            return counts * (4 * kBase);
        default:
            return 0;
    }
}

// BoundedRate keeps the rate between 1 and 10, so there is no division by zero. Rate 4 gives 50;
// rate 3 gives 66.67, cut to 66.
u32 TUlvex::SamplePeriod(u8 rate) {
    const f32 period = (1.0f / static_cast<f32>(BoundedRate(rate))) * 200.0f;
    return static_cast<u32>(period);
}

// At least one sample survives the trimming for each result. Size 0 gives 16, 4, 4; size 10 with 6
// and 4 would reject all ten and so becomes 10, 0, 0.
TUlvex::BurstStruct TUlvex::BoundedBurst(u8 size, u8 upper, u8 lower) {
    if (size < 1 || size > kMaxSamples) return BurstStruct{16, 4, 4};
    if (static_cast<u32>(upper) + lower >= size) return BurstStruct{size, 0, 0};
    return BurstStruct{size, upper, lower};
}

void TUlvex::Sort(const u16* src, u16* dst, u8 n) {
    TFilterRing<u16>::SortCopy(src, dst, n);
}

u16 TUlvex::MedianFilter(u16 v) { return m_median.Median(v, m_pgm->GetUlvexMedianFilterSz(m_port)); }

// Three sample periods, but at least one second: rate 1 gives 3000 ms, while rate 4 would give 750
// ms and is raised to 1000.
u32 TUlvex::FrozenLimitMs() const {
    const u32 periodMs = 1000u / BoundedRate(m_pgm->GetUlvexSampleRate(m_port));
    return std::max(3 * periodMs, kMinFrozenMs);
}

// ---- the walk ----

u8 TUlvex::SendBootCmds(char reset, u32* state, MeasureTypeT type) {
    if (reset != 0) {
        m_lastStepOk = 0;
        m_sensorInfo.m_rawCount = 0;
        std::fill(m_sensorInfo.m_rawSamples, m_sensorInfo.m_rawSamples + kMaxSamples, 0);
        m_subRetries = 0;
    }
    return m_walk.Walk(*this, m_uartPtr, &m_bootCmd, reset, m_lastStepOk, state, type);
}

u8 TUlvex::SendGetDataCmds(char reset, u32* state, MeasureTypeT type) {
    if (reset != 0) {
        m_lastStepOk = 0;
        m_sensorInfo.m_rawCount = 0;
        std::fill(m_sensorInfo.m_rawSamples, m_sensorInfo.m_rawSamples + kMaxSamples, 0);
        // Both start afresh with the query. With the old time kept, the pause since the last query
        // would count as standing still, and a first unchanged number could fail the read at once.
        m_lastSeqNo = 0;
        m_lastSeqMs = sysTimeG.load();
        m_subRetries = 0;
    }
    return m_walk.Walk(*this, m_uartPtr, &m_getDataCmd, reset, m_lastStepOk, state, type);
}

u8 TUlvex::DecodeResponse(u16 length, MeasureTypeT) {
    const u8 r = m_walk.Decode(*this, length);
    // Waiting on counts as success as well. The flag has two readers: the next Walk call, and
    // ProcessRawData, which decodes only if the last step went well.
    m_lastStepOk = r != DECODE_ERROR ? 1 : 0;
    return r;
}

u16 TUlvex::PrepModbusPayload(MeasureTypeT) {
    const TMbMaster::MbMsgStruct* m = m_walk.GetCurrMsg();
    if (m == nullptr) return 0;
    const u8 id = m_walk.GetCurrTxfrId();
    const u8 address = id == TX_WAKE ? kWakeSlave : kSlave;
    // These flags belong to a single request, so they are cleared before each one is built; a
    // frozen mark left over would deny the next failed read its repeats.
    m_replyAt248 = 0;
    m_frozen = 0;
    std::memset(m_dataBuff, 0, sizeof m_dataBuff);
    m_dataBuffLen = 0;
    if (m->function == 3) return m_mbMaster.PrepareCommand(address, m_msgBuf, m, nullptr, 0);
    if (m->function != 16) {
        Q_FAIL(kModule);
        return 0;
    }
    u16 regs[32] = {};
    const u8 profile = BoundedGainProfile(m_pgm->GetUlvexGainProfile(m_port));
    u16 count = m->count;
    if (m->reg == kRegGainBlk && count == 16) {
        std::copy(m_defRegMapBlk1, m_defRegMapBlk1 + 16, regs);
        regs[0] = m_gainStruct[profile][3];
    } else if (m->reg == kRegCfg && count == 1) {
        // Only bit 4 changes and the other bits go back as the sensor gave them: 0x0013 is written
        // as 0x0003.
        m_cfgWord = static_cast<u16>(m_cfgWord & ~kCfgBit4);
        regs[0] = m_cfgWord;
    } else if (m->reg == kRegCfg && count == 32) {
        const f32 res = ConvertDstToInches(m_sensorInfo.m_model, 1);
        if (!(res > 0)) return 0;  // no model read: the transfer fails
        // Inches become counts of this model: 12 inches are 3546 counts for model 1000 and 1773
        // for model 3000. The limits come before the cast because converting a float outside the
        // u16 range is undefined; negative values and NaN end as 0.
        const auto counts = [res](f32 inches) {
            const f32 c = inches / res;
            return static_cast<u16>(c >= 65535.0f ? 65535.0f : c > 0 ? c : 0.0f);
        };
        std::copy(m_defRegMapBlk2, m_defRegMapBlk2 + 32, regs);
        const u32 period = SamplePeriod(m_pgm->GetUlvexSampleRate(m_port));
        // The period takes two registers, high word first. At rate 4 they hold 0 and 50.
        regs[4] = static_cast<u16>(period >> 16);
        regs[5] = static_cast<u16>(period);
        regs[6] = m_pgm->GetUlvexTxPwr(m_port);
        regs[7] = counts(m_pgm->GetUlvexMinDistance(m_port));
        regs[8] = counts(m_pgm->GetUlvexMaxDistance(m_port));
        regs[29] = m_gainStruct[profile][0];
        regs[30] = m_gainStruct[profile][1];
        regs[31] = m_gainStruct[profile][2];
    } else if (m->reg == kRegBlk3 && count == 1) {
        regs[0] = m_defRegMapBlk3[0];
    } else if (m->reg == kRegBlk4 && count == 1) {
        regs[0] = m_defRegMapBlk4[0];
    } else {
        Q_FAIL(kModule);
        return 0;
    }
    // Register values pass through m_dataBuff low byte first in both directions; ParseMsgResponse
    // and ParseSample read replies from it the same way.
    for (u16 i = 0; i < count; ++i) TLeBytes::PutU16(m_dataBuff + 2 * i, regs[i]);
    return m_mbMaster.PrepareCommand(address, m_msgBuf, m, m_dataBuff, count);
}

u8 TUlvex::ParseMsgResponse(u16 length) {
    const TMbMaster::MbMsgStruct* m = m_walk.GetCurrMsg();
    if (m == nullptr) return DECODE_ERROR;
    const u8 id = m_walk.GetCurrTxfrId();
    if (id == TX_WAKE) {
        // A device that answers at 248 gets one more reply time-out, then
        // the step is done: it cannot hold the walk.
        if (length == 0 || m_replyAt248 != 0) {
            m_replyAt248 = 0;
            return DECODE_DONE;
        }
        m_replyAt248 = 1;
        return DECODE_KEEP_WAITING;
    }
    u8 r = DECODE_ERROR;
    // The length is checked first, so that ProcessResponse is not called for a reply longer than
    // m_msgBuf.
    if (length <= kMsgBufSize &&
        m_mbMaster.ProcessResponse(kSlave, m_msgBuf, m, length, m_dataBuff, &m_dataBuffLen) == TMbMaster::MB_OK) {
        r = DECODE_DONE;
        if (m->function == 3) {
            const u16 value = TLeBytes::GetU16(m_dataBuff);
            switch (m->reg) {
                case kRegCfg:
                    m_cfgWord = value;
                    break;
                case kRegFirmware:
                    m_sensorInfo.m_firmware = static_cast<u8>(value);
                    break;
                case kRegModel:
                    // An unknown device keeps the model stored before.
                    if (IsKnownModel(value)) {
                        m_sensorInfo.m_model = value;
                    } else {
                        r = DECODE_ERROR;
                    }
                    break;
                case kRegSample:
                    r = ParseSample();
                    break;
                default:
                    Q_FAIL(kModule);
                    r = DECODE_ERROR;
                    break;
            }
        }
    }
    // For the sample transfer, done includes a read whose sequence number had not moved yet, so
    // waiting for a fresh sample uses up none of the repeats.
    if (id != TX_SAMPLE || r == DECODE_DONE) {
        m_subRetries = 0;
        return r;
    }
    // A failed distance read is sent again up to five times before it
    // costs one of the sensor object's retries; a frozen sensor fails at
    // once. The five are not given again until a read succeeds: a transfer
    // loop that counts its retries from the last done step would otherwise
    // never see the read fail.
    if (m_frozen == 0 && m_subRetries < kSubRetries) {
        ++m_subRetries;
        // Asking for a repeat and returning done belong together: done alone would move the walk
        // past the failed read, and an error would cost one of the outer retries.
        m_walk.RepeatTxfr();
        return DECODE_DONE;
    }
    return r;
}

// Takes one reply of seven registers: the sequence number is in the second, the temperature in the
// sixth and the distance in the seventh. A sample counts only when its sequence number differs
// from the last, so polling faster than the sensor measures does not store one echo twice.
u8 TUlvex::ParseSample() {
    const u16 seq = TLeBytes::GetU16(m_dataBuff + 2);
    const s16 temp = static_cast<s16>(TLeBytes::GetU16(m_dataBuff + 10));
    const u16 dist = TLeBytes::GetU16(m_dataBuff + 12);
    const u32 now = sysTimeG.load();
    // The raw value is signed and in quarter degrees: 90 is 22.5, and 0xFFF8 is -8, so -2.0.
    // Without the s16 cast it would read as 16382.
    m_sensorInfo.m_temperature = static_cast<f32>(temp) * 0.25f;
    if (seq == m_lastSeqNo) {
        // The unsigned difference stays right when the millisecond counter wraps between the two
        // readings.
        if (now - m_lastSeqMs > FrozenLimitMs()) {
            m_frozen = 1;
            return DECODE_ERROR;
        }
        m_walk.RepeatTxfr();
    } else {
        const BurstStruct b = BoundedBurst(m_pgm->GetUlvexInRejFilterSz(m_port), m_pgm->GetUlvexInRejFilterUp(m_port),
                                           m_pgm->GetUlvexInRejFilterLow(m_port));
        if (m_sensorInfo.m_rawCount < kMaxSamples) m_sensorInfo.m_rawSamples[m_sensorInfo.m_rawCount++] = dist;
        // With a burst of 16 the first fifteen fresh samples ask for another read; the sixteenth
        // does not, and the walk can end. The burst size is read from the program each time, so a
        // change takes effect within a running burst.
        if (m_sensorInfo.m_rawCount < b.size) m_walk.RepeatTxfr();
        m_lastSeqNo = seq;
        m_lastSeqMs = now;
    }
    DelaySoft(kSampleDelayMs);
    return DECODE_DONE;
}

void TUlvex::TurnOnSensor(SensorPortT port, char keepPower) {
    if (m_uartPtr != nullptr) {
        // Requests are built in m_msgBuf and replies are parsed from it, so the UART gets this
        // same buffer. The port is set up even when keepPower skips the power switching.
        m_uartPtr->UartPortInit(TUartDriver::UART_PARITY_NONE, TUartDriver::UART_BAUD_9600, m_msgBuf, kMsgBufSize);
        m_uartPtr->CfgRS485(TUartDriver::RS485_IDLE);
    }
    if (keepPower == 0 && m_pwrPtr != nullptr) m_pwrPtr->On(static_cast<u8>(port), kPowerLevelMax);
    m_lastSeqNo = 0;
}

// ---- decoding ----

void TUlvex::ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) {
    Lock();
    // A log call brings no new burst and must not decode the old one again. After a failed query
    // the values of the last decoded one are stored again.
    if (logNow == 0 && m_lastStepOk != 0) Decode(type);
    StoreDataAndProcessFlow(time, type, logNow);
    Unlock();
}

void TUlvex::Decode(MeasureTypeT type) {
    const SensorPortT p = m_port;
    const bool cal = type == MEASURE_CALIBRATION;
    m_sensorInfo.m_mountType = m_pgm->GetUlvexSensorType(p);
    const BurstStruct b =
        BoundedBurst(m_pgm->GetUlvexInRejFilterSz(p), m_pgm->GetUlvexInRejFilterUp(p), m_pgm->GetUlvexInRejFilterLow(p));
    // Only samples of this burst: a program changed since the query may ask
    // for more than were read.
    const u8 n = std::min<u8>(b.size, m_sensorInfo.m_rawCount);
    // With too few samples for the trimming, the earlier results stay and nothing is recorded or
    // buffered. A burst of 16 with 4 and 4 rejected needs at least 9 samples.
    if (static_cast<u32>(b.upper) + b.lower >= n) return;
    u16 sorted[kMaxSamples];
    Sort(m_sensorInfo.m_rawSamples, sorted, n);
    // Sorting puts the extremes at the ends, so trimming is a choice of indices: 16 samples with 4
    // and 4 rejected leave indices 4 to 11. The checks below see only these, so a zero among the
    // rejected ones does no harm.
    const u8 first = b.lower, end = static_cast<u8>(n - b.upper);
    const f32 z = m_pgm->GetUlvexZeroLvlDts(p);
    m_sensorInfo.m_zeroCount = 0;
    m_sensorInfo.m_outOfRangeCount = 0;
    u32 sum = 0;
    for (u8 i = first; i < end; ++i) {
        sum += sorted[i];
        if (sorted[i] == 0) ++m_sensorInfo.m_zeroCount;
        // Out of range means more than a fifth beyond the zero-level distance: at 100 inches,
        // anything above 120. Calibration leaves this test out.
        if (!cal && ConvertDstToInches(m_sensorInfo.m_model, sorted[i]) > z + z * 0.2f) {
            ++m_sensorInfo.m_outOfRangeCount;
        }
    }
    // One zero or out-of-range sample among those kept rejects the whole burst; the others are not
    // averaged without it.
    if (m_sensorInfo.m_zeroCount == 0 && m_sensorInfo.m_outOfRangeCount == 0) {
        m_lastAvg = static_cast<u16>(sum / (end - first));
        m_holdCount = 0;  // a good reading re-arms the holds
    } else {
        const u8 holds = m_pgm->GetUlvexNumHolds(p);
        // A hold leaves m_lastAvg as it is, so the last good average is used again. With 2 holds,
        // two bad bursts in a row repeat it; the third and later ones give 0 and an event until a
        // good burst comes.
        if (holds >= 1 && !cal && m_holdCount < holds) {
            ++m_holdCount;
        } else {
            m_lastAvg = 0;
            // The filter is emptied before the 0 goes in below, so that older good readings cannot
            // outvote it.
            m_median.Clear();
            // The larger count names the event; a tie, such as 3 zeros and 3 out of range, is
            // logged as a data spike.
            eventSinkLinkG->AddEvent(m_sensorInfo.m_outOfRangeCount < m_sensorInfo.m_zeroCount
                                         ? TEventIds::EVT_ECHO_LOSS
                                         : TEventIds::EVT_DATA_SPIKE,
                                     1);
        }
    }
    const u16 d = MedianFilter(m_lastAvg);
    // A distance of 0 stands for no reading. Put through the subtraction below, it would show as
    // the highest level, z itself.
    if (d == 0) {
        m_sensorInfo.m_distance = 0;
        m_sensorInfo.m_level = 0;
    } else {
        m_sensorInfo.m_distance = ConvertDstToInches(m_sensorInfo.m_model, d);
        m_sensorInfo.m_level = z - m_sensorInfo.m_distance;
        if (!cal) m_sensorInfo.m_level += m_pgm->GetUlvexLvlAdjust(p);
    }
    m_sensorInfo.m_zeroLvlDist = cal ? 0.0f : z;
    // The flow is computed from the level, so this must follow the level and its adjustment.
    CalcFlow();
    if (type != MEASURE_ROUTINE) {
        WriteRecord();
    } else if (m_bufCount < kBufCapacity) {
        // A full buffer takes no more readings until the next log time.
        m_levelBuf[m_bufCount] = m_sensorInfo.m_level;
        m_flowBuf[m_bufCount] = m_sensorInfo.m_flow;
        m_tempBuf[m_bufCount] = m_sensorInfo.m_temperature;
        m_distBuf[m_bufCount] = m_sensorInfo.m_distance;
        ++m_bufCount;
    }
}

void TUlvex::CalcFlow() {
    m_sensorInfo.m_velocity = TLevelFlow::SourceVelocity(*m_pgm, m_port);
    (void)TLevelFlow::Compute(*this, m_sensorInfo.m_level, m_sensorInfo.m_velocity, m_pgm->GetUlvexSediment(m_port),
                              true, m_sensorInfo.m_flow);
}

void TUlvex::WriteRecord() {
    if (!IsPortValid(m_port)) return;
    u8 rec[TSensorInfo::kSize];
    m_sensorInfo.Pack(rec);
    // Sources count from 1, so port 0 is source 1. The returned record is kept because ReadFile
    // and GetLastSensorInfo look the record up by it.
    m_infoRecord = fLogG.Write(TFileLog::REC_ULVEX, static_cast<DataSourceT>(m_port + 1), rec, sizeof rec, nullptr, 0);
}

void TUlvex::StoreDataAndProcessFlow(TTimeDate& time, MeasureTypeT type, char logNow) {
    if (type == MEASURE_ROUTINE && logNow != 0) {
        // The record is written before averaging, so it holds the last single reading; the
        // averaging then overwrites those fields.
        if (IsDiagnosticCaptureRunning(m_port)) WriteRecord();
        AvgBufferMeasurement();
    }
    const u32 t = TTimeDate::BuildToSecsSince2K(time);
    // The offset affects only the stored channel value: 40 inches become 34.75 for sensor type 1,
    // while m_sensorInfo keeps 40.
    const f32 dist = m_sensorInfo.m_distance - (m_pgm->GetUlvexSensorType(m_port) == 1 ? kInPipeOffset : 0.0f);
    const TPortChannels::ParamValueStruct values[] = {
        {PARAM_LEVEL, m_sensorInfo.m_level},
        {PARAM_FLOW, m_sensorInfo.m_flow},
        {PARAM_TEMPERATURE, m_sensorInfo.m_temperature},
        {PARAM_DISTANCE, dist},
    };
    const u32 flows = TPortChannels::Store(*m_pgm, m_port, SENSOR_ULVEX, t, logNow, values, 4);
    // Store's result sets how often the flow is totalized for this reading; a flow of 0 adds
    // nothing and is skipped.
    for (u32 i = 0; i < flows; ++i) {
        if (m_sensorInfo.m_flow != 0) ProcessFlow(time);
    }
    if (logNow != 0) sensorFsmG.SetLastLoggingTime(TTimeDate::GetSecondsSince2K());
}

void TUlvex::AvgBufferMeasurement() {
    // With no readings buffered, the latest values stand and a division by zero is avoided.
    if (m_bufCount == 0) return;
    f32 level = 0, flow = 0, temp = 0, dist = 0;
    for (u16 i = 0; i < m_bufCount; ++i) {
        level += m_levelBuf[i];
        flow += m_flowBuf[i];
        temp += m_tempBuf[i];
        dist += m_distBuf[i];
    }
    const f32 n = m_bufCount;
    m_sensorInfo.m_level = level / n;
    // Flow is averaged from the buffered flows and not computed from the mean level, which would
    // differ because flow need not rise in proportion to level.
    m_sensorInfo.m_flow = flow / n;
    m_sensorInfo.m_temperature = temp / n;
    m_sensorInfo.m_distance = dist / n;
    std::fill(m_levelBuf, m_levelBuf + kBufCapacity, 0.0f);
    std::fill(m_flowBuf, m_flowBuf + kBufCapacity, 0.0f);
    std::fill(m_tempBuf, m_tempBuf + kBufCapacity, 0.0f);
    std::fill(m_distBuf, m_distBuf + kBufCapacity, 0.0f);
    m_bufCount = 0;
}

void TUlvex::ProcessFlow(TTimeDate&) { TotalizeFlow(m_sensorInfo.m_flow); }

void TUlvex::GeneratePulse(double residue, float volumePerPulse, char totalizer) {
    OrderPulses(residue, volumePerPulse, totalizer);
}

// ---- the sensor file ----

bool TUlvex::ReadFile(SlavePortT, u32 offset, u16 len, u8* buf) {
    return TSensorRecordFile::Read(TFileLog::REC_ULVEX, kRecordLimit, m_infoRecord, offset, len, buf);
}

u8 TUlvex::GetLastSensorInfo(void* buffer, u16 size) {
    // Only the exact record size of 134 bytes is accepted; for any other size the buffer stays
    // untouched and the result is 0.
    if (size != TSensorInfo::kSize) return 0;
    return TSensorRecordFile::LastInfo(TFileLog::REC_ULVEX, TSensorInfo::kSize, m_infoRecord, buffer, size);
}
