/*
 * Runs the pH sensor's queries over Modbus, turns sixteen readings into one trimmed mean and
 * stores it in the data log and the file log. SendGetDataCmds steps through the transfer table;
 * PrepModbusPayload builds the requests and ParseMsgResponse takes the replies into m_sensorInfo,
 * moving the transfer index past writes that are not needed. ProcessRawData takes in a new reading
 * when logNow is zero and closes the interval when it is not. The request setters keep a value and
 * put a number in m_calState, which a walk turns into one write. Init sets the port that the
 * settings and logs depend on.
 */
#include "TPh.h"

#include <algorithm>
#include <cstring>

#include "Crc.h"
#include "QAssert.h"
#include "TDataLog.h"
#include "TFileLog.h"
#include "TLeBytes.h"
#include "TMb.h"
#include "TPgmSettings.h"
#include "TSensorFsm.h"
#include "TTimeDate.h"
#include "TTimer.h"
#include "TUartDriver.h"

namespace {

constexpr const char* kModule = "'TPh'";

// Registers of the pH sensor.
constexpr u16 kRegMeasure = 0;      // the measurement block, 61 registers
constexpr u16 kRegCalFunc = 12;
constexpr u16 kRegClean = 14;
constexpr u16 kRegAverage = 15;
constexpr u16 kRegBufferType = 24;
constexpr u16 kRegPhAdjust = 32;
constexpr u16 kRegSettings = 61;    // 43 registers
constexpr u16 kRegMains = 69;
constexpr u16 kRegTempAdjust = 81;
constexpr u16 kRegFwVersion = 9923;
constexpr u16 kRegLogging = 9955;
constexpr u16 kRegFileSize = 9957;
constexpr u16 kRegSampling = 9959;
constexpr u16 kRegClock = 9980;
constexpr u16 kRegUnnamed = 9991;
constexpr u16 kRegSerial = 9992;
constexpr u16 kRegDeviceId = 9995;
constexpr u16 kRegAddress = 9997;
constexpr u16 kAverageCount = 25;

constexpr u16 kMeasureCount = 61;
constexpr u16 kSettingsCount = 43;

// Transfers of the get-data table by index.
enum TxfrT : u8 {
    T_CLEAN_WRITE = 4,
    T_AVERAGE_WRITE = 6,
    T_MAINS_WRITE = 9,
    T_MEASURE = 10,
    T_CAL_FUNC = 11,
    T_PH_ADJUST = 12,
    T_TEMP_ADJUST = 13,
    T_BUFFER_TYPE = 14,
    T_SERIAL = 16,
};
constexpr u8 kRoutineTxfrs = 16;
constexpr u8 kAllTxfrs = 17;
// A further calibration pass starts at the read of kRegClean, so the sampling, logging and clock
// writes at 0 to 2 are not repeated.
constexpr u8 kCalRestart = 3;
// The calibration state that requests each calibration write, 11 to 14.
constexpr u32 kRequestOf[4] = {2, 5, 6, 7};

using M = TMbMaster;
// The T_ indexes, kRoutineTxfrs and kCalRestart are positions in this table, and the skips in
// ParseMsgResponse expect the clean, average and mains writes to follow their reads directly.
// Adding or moving a row means changing them together.
constexpr M::MbCmdStruct kGetDataCmd = M::Cmd({
    M::Txfr(10, M::TXFR_REGISTER, {M::Msg(6, kRegSampling, 1, 210)}),
    M::Txfr(10, M::TXFR_REGISTER, {M::Msg(6, kRegLogging, 1, 210)}),
    M::Txfr(10, M::TXFR_REGISTER, {M::Msg(16, kRegClock, 2, 210)}),
    M::Txfr(12, M::TXFR_REGISTER, {M::Msg(3, kRegClean, 1, 210)}),
    M::Txfr(10, M::TXFR_REGISTER, {M::Msg(6, kRegClean, 1, 210)}),
    M::Txfr(13, M::TXFR_REGISTER, {M::Msg(3, kRegAverage, 1, 210)}),
    M::Txfr(10, M::TXFR_REGISTER, {M::Msg(6, kRegAverage, 1, 210)}),
    M::Txfr(11, M::TXFR_REGISTER, {M::Msg(3, kRegClock, 17, 210)}),
    M::Txfr(14, M::TXFR_REGISTER, {M::Msg(3, kRegSettings, kSettingsCount, 210)}),
    M::Txfr(16, M::TXFR_REGISTER, {M::Msg(6, kRegMains, 1, 210)}),
    M::Txfr(15, M::TXFR_REGISTER, {M::Msg(3, kRegMeasure, kMeasureCount, 210)}),
    M::Txfr(17, M::TXFR_REGISTER, {M::Msg(6, kRegCalFunc, 1, 210)}),
    M::Txfr(19, M::TXFR_REGISTER, {M::Msg(16, kRegPhAdjust, 2, 210)}),
    M::Txfr(18, M::TXFR_REGISTER, {M::Msg(16, kRegTempAdjust, 2, 210)}),
    M::Txfr(20, M::TXFR_REGISTER, {M::Msg(6, kRegBufferType, 1, 210)}),
    M::Txfr(7, M::TXFR_REGISTER, {M::Msg(3, kRegFwVersion, 1, 60)}),
    M::Txfr(8, M::TXFR_REGISTER, {M::Msg(3, kRegSerial, 5, 60)}),
});
static_assert(M::IsWellFormed(kGetDataCmd, 17, 17), "the get-data table has 17 one-message transfers");

f32 FloatOf(u32 bits) {
    f32 v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

u32 BitsOf(f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace

const TMbMaster::MbCmdStruct TPh::m_getDataCmd = kGetDataCmd;

TPh::TPh()
    : m_phBuffer{},
      m_phBufferCount(0),
      m_calState(0),
      m_calFuncCode(0),
      m_calLeaveType(0),
      m_calAbort(0),
      m_bufferType(0),
      m_phAdjust(0),
      m_tempAdjust(0),
      m_sensorInfo{},
      m_nextState(0),
      m_lastInfo{} {
    m_sensorInfo[0] = 1;
    m_sensorInfo[kInfoSize - 1] = 0xFF;
}

void TPh::Init(SensorPortT port) {
    m_calState = 0;
    m_calFuncCode = 0;
    m_calLeaveType = 0;
    m_calAbort = 0;
    m_bufferType = 0;
    m_phAdjust = 0;
    m_tempAdjust = 0;
    // Clears bytes 2 to 124: the count is 126 - 3 = 123, which leaves the two leading bytes and
    // the closing 0xFF as the constructor set them.
    std::memset(m_sensorInfo + 2, 0, kInfoSize - 3);
    std::memset(m_lastInfo, 0, sizeof m_lastInfo);
    m_nextState = 0;
    m_phBufferCount = 0;
    m_port = port;
    m_alwaysOn = 1;
}

f32 TPh::AveragedPh() const { return FloatOf(TLeBytes::GetU32(m_sensorInfo + INFO_AVG_PH)); }

u8 TPh::MainsFrequency() const { return m_pgm != nullptr ? m_pgm->GetPhACFreqType(m_port) : 0; }

// ---- the walk ----

u8 TPh::SendGetDataCmds(char reset, u32* state, MeasureTypeT type) {
    // A reset starts the walk afresh at transfer 0. The reading count returns to 0 so that the
    // next sixteen readings fill the record from its first slot.
    if (reset != 0) {
        if (m_uartPtr != nullptr) m_uartPtr->Purge();
        m_currCmd = &m_getDataCmd;
        m_currTxfrOfCurrCmd = 0;
        m_modbusPrtclState = PRTCL_START;
        m_sensorInfo[INFO_COUNT] = 0;
        std::memset(m_sensorInfo + INFO_READINGS, 0, kReadings * 4);
    }
    if (m_modbusPrtclState == PRTCL_ENDED) {
        // The index moves on only after a good step, so a failed transfer is started again.
        // ParseMsgResponse counts on this increment: its skips give the number of transfers to
        // pass over, without the step itself.
        if (m_lastStepOk != 0) ++m_currTxfrOfCurrCmd;
        m_modbusPrtclState = PRTCL_START;
    }
    const u8 n = type != MEASURE_ROUTINE || IsDiagnosticCaptureRunning(m_port) ? kAllTxfrs : kRoutineTxfrs;
    if (m_currTxfrOfCurrCmd >= n) {
        // A calibration query repeats its passes until the state is CAL_STATE_READINGS_DONE; other
        // types end after one. The state returns to 0 here, so the next calibration query does not
        // stop after its first pass.
        if (type != MEASURE_CALIBRATION || m_calState == CAL_STATE_READINGS_DONE) {
            m_calState = 0;
            return 0;
        }
        // Another calibration pass: the reading so far, then again from
        // the sensor's settings. The pass's first message goes out now.
        TTimeDate now;
        TTimeDate::BuildFromSecsSince2K(now, TTimeDate::GetSecondsSince2K());
        ProcessRawData(MEASURE_CALIBRATION, now, 0);
        m_currTxfrOfCurrCmd = kCalRestart;
        m_modbusPrtclState = PRTCL_START;
    }
    if (m_currCmd != &m_getDataCmd) {
        Q_FAIL(kModule);
        return 0;
    }
    (void)HandleRegisterTxfrSM(type);
    // The high half of the state carries the transfer index: transfer 10 gives 0xA0000.
    if (state != nullptr) *state = static_cast<u32>(m_currTxfrOfCurrCmd) << 16;
    return 1;
}

// ---- requests ----

u16 TPh::PrepModbusPayload(MeasureTypeT type) {
    const TMbMaster::MbMsgStruct* m = GetCurrMsg();
    if (m == nullptr) return 0;
    const u16 f = m->function;
    // Reads, and writes to the three identity registers, are built by the base class; the switch
    // below handles the remaining writes.
    if ((f != 6 && f != 16) || m->reg == kRegSerial || m->reg == kRegAddress || m->reg == kRegUnnamed) {
        return TSmartSensor::PrepModbusPayload(type);
    }
    std::memset(m_dataBuff, 0, sizeof m_dataBuff);
    m_dataBuffLen = 0;
    u16 count = 1;
    // A 32-bit value takes two registers: 0x12345678 is stored as word 0x5678, then 0x1234. Reg32
    // puts replies together in the same order.
    auto put32 = [&](u32 v) {
        TLeBytes::PutU16(m_dataBuff, static_cast<u16>(v & 0xFFFF));  // low word first
        TLeBytes::PutU16(m_dataBuff + 2, static_cast<u16>(v >> 16));
        count = 2;
    };
    switch (m->reg) {
        case kRegTempAdjust:
            put32(BitsOf(m_tempAdjust));
            // The request is taken back once its message is built, and only if it is still this
            // one, so a different request set meanwhile survives. m_tempAdjust keeps its value, so
            // a repeat after a failed step can send it again. The next three cases work alike.
            if (m_calState == 6) m_calState = 0;
            break;
        case kRegPhAdjust:
            put32(BitsOf(m_phAdjust));
            if (m_calState == 5) m_calState = 0;
            break;
        case kRegCalFunc:
            TLeBytes::PutU16(m_dataBuff, static_cast<u16>(m_calFuncCode));
            if (m_calState == 2) m_calState = 0;
            break;
        case kRegBufferType:
            TLeBytes::PutU16(m_dataBuff, static_cast<u16>(m_bufferType));
            if (m_calState == 7) m_calState = 0;
            break;
        case kRegAverage:
            TLeBytes::PutU16(m_dataBuff, kAverageCount);
            break;
        case kRegClean:
        case kRegLogging:
        case kRegSampling:
            break;
        case kRegMains:
            TLeBytes::PutU16(m_dataBuff, MainsFrequency());
            break;
        case kRegClock:
            put32(TTimeDate::GetSecondsSince2K());
            break;
        default:
            Q_FAIL(kModule);
            return 0;
    }
    return m_mbMaster.PrepareCommand(kSensorAddress, m_msgBuf, m, m_dataBuff, count);
}

// ---- replies ----

u16 TPh::Reg(u16 first, u16 reg) const {
    // Each register is two bytes: register 69 in a reply that starts at 61 lies at 2 * 8 = 16.
    // Registers past the buffer read as 0. The caller must not pass a reg below first.
    const u32 at = 2u * static_cast<u32>(reg - first);
    return at + 2 <= sizeof m_dataBuff ? TLeBytes::GetU16(m_dataBuff + at) : 0;
}

u32 TPh::Reg32(u16 first, u16 reg) const {
    return static_cast<u32>(Reg(first, reg)) | (static_cast<u32>(Reg(first, static_cast<u16>(reg + 1))) << 16);
}

void TPh::SetFlag(u8 bit, bool on) {
    if (on) {
        m_sensorInfo[INFO_FLAGS] = static_cast<u8>(m_sensorInfo[INFO_FLAGS] | (1u << bit));
    } else {
        m_sensorInfo[INFO_FLAGS] = static_cast<u8>(m_sensorInfo[INFO_FLAGS] & ~(1u << bit));
    }
}

// The record fields that lie in registers from..to of a reply starting
// at first.
void TPh::TakeBlock(u16 first, u16 from, u16 to) {
    // Both block reads share these tables, and from and to pick the rows: 4 to 60 for the
    // measurement block, 61 to 103 for the settings. A picked register must lie inside the reply,
    // since its place is worked out from first.
    struct FieldT {
        u16 reg;
        u8 offset;
        u8 width;  // 2 or 4; 1: low byte
    };
    static const FieldT kFields[] = {
        {4, INFO_TEMP, 4},  {55, INFO_SIGNAL, 4}, {19, 24, 2}, {34, 26, 4}, {48, 30, 4}, {59, 34, 4},
        {61, 38, 4},        {77, 42, 4},          {79, 46, 4}, {63, 51, 4}, {52, 55, 1},
    };
    for (const FieldT& f : kFields) {
        if (f.reg < from || f.reg > to) continue;
        u8* at = m_sensorInfo + f.offset;
        if (f.width == 4) {
            TLeBytes::PutU32(at, Reg32(first, f.reg));
        } else if (f.width == 2) {
            TLeBytes::PutU16(at, Reg(first, f.reg));
        } else {
            *at = static_cast<u8>(Reg(first, f.reg) & 0xFF);
        }
    }
    // Each register becomes one bit of INFO_FLAGS, set when the value is not zero. Bit 1 mirrors
    // register 24 and is what SetpHBufferType compares with.
    static const struct {
        u16 reg;
        u8 bit;
    } kFlags[] = {{14, 0}, {24, 1}, {67, 2}, {69, 3}, {87, 4}};
    for (const auto& f : kFlags) {
        if (f.reg >= from && f.reg <= to) SetFlag(f.bit, Reg(first, f.reg) != 0);
    }
}

// Counts the writes ahead of the requested one. After the measurement at index 10 with state 6,
// two are counted, the index becomes 12 and the walk's increment lands on 13, T_TEMP_ADJUST. With
// no request four are counted and the walk goes on at 15, the firmware version.
void TPh::SkipUnrequested(u8 from) {
    u8 k = 0;
    for (u8 t = from; t <= T_BUFFER_TYPE; ++t) {
        if (m_calState == kRequestOf[t - T_CAL_FUNC]) break;
        ++k;
    }
    Skip(k);
}

u8 TPh::ParseMsgResponse(u16 length) {
    const u8 id = GetCommandTransferID();
    const TMbMaster::MbMsgStruct* m = GetCurrMsg();
    if (m == nullptr) return 0;
    const bool getData = m_currCmd == &m_getDataCmd;
    if (!getData && (id == 0 || id == 1 || id == 3 || id == 4)) return 1;
    // The length is capped so that the reply check is never told of more bytes than m_msgBuf
    // holds.
    if (length > kMsgBufSize) length = kMsgBufSize;
    const u16 f = m->function;
    if (f == 3 && m->reg == kRegSerial && m->count == 6) {
        (void)m_mbMaster.ProcessResponse(kBroadcast, m_msgBuf, m, length, m_dataBuff, &m_dataBuffLen);
        TMb::NetworkCopy(m_serialNum, m_dataBuff, 3, DATA_ORDER_LOW_WORD_FIRST, DATA_TYPE_UNSIGNED);
        return 1;
    }
    if (m_mbMaster.ProcessResponse(kSensorAddress, m_msgBuf, m, length, m_dataBuff, &m_dataBuffLen) !=
        TMbMaster::MB_OK) {
        return 0;
    }
    if (f != 3) {
        if (!getData) return 1;
        // The state was cleared when this write was built, so a request found in it now came
        // later. The search resumes at the next write; an earlier one is not reached again in this
        // pass.
        if (m->reg == kRegCalFunc) SkipUnrequested(T_PH_ADJUST);
        if (m->reg == kRegPhAdjust) SkipUnrequested(T_TEMP_ADJUST);
        if (m->reg == kRegTempAdjust && m_calState != 7) Skip(1);
        return 1;
    }
    const u16 value = Reg(m->reg, m->reg);
    switch (m->reg) {
        case kRegFwVersion:
            m_fwVersion = static_cast<f32>(value) / 100.0f;
            TLeBytes::PutU32(m_sensorInfo + INFO_FW, BitsOf(m_fwVersion));
            return 1;
        case kRegSerial:
            TMb::NetworkCopy(m_serialNum, m_dataBuff, 3, DATA_ORDER_LOW_WORD_FIRST, DATA_TYPE_UNSIGNED);
            std::memcpy(m_sensorInfo + INFO_SERIAL, m_serialNum, sizeof m_serialNum);
            return 1;
        case kRegDeviceId:
            // Another sensor than the one bound answers: a failed reply.
            return value == m_deviceId ? 1 : 0;
        case kRegAddress:
            return value == kSensorAddress ? 1 : 0;
        case kRegFileSize:
            m_fileSize = Reg32(m->reg, m->reg);
            return 1;
        case kRegClock:
            return 1;
        case kRegClean:
            // The write that follows is needed only when the sensor holds another value, so its
            // transfer is passed over here. The average count and the mains frequency are handled
            // the same way.
            if (value == 0) Skip(1);
            return 1;
        case kRegAverage:
            if (value == kAverageCount) Skip(1);
            return 1;
        case kRegSettings:
            TakeBlock(kRegSettings, kRegSettings, kRegSettings + kSettingsCount - 1);
            if (Reg(kRegSettings, kRegMains) == MainsFrequency()) Skip(1);
            return 1;
        case kRegMeasure: {
            const u32 ph = Reg32(kRegMeasure, 1);
            TLeBytes::PutU32(m_sensorInfo + INFO_PH, ph);
            // Outside calibration the same block is read sixteen times. The index steps back from
            // 10 to 9 and the increment after a good step returns it to 10. The other fields are
            // taken from the last read only.
            if (m_mType != MEASURE_CALIBRATION) {
                u8& n = m_sensorInfo[INFO_COUNT];
                if (n < kReadings) {
                    TLeBytes::PutU32(m_sensorInfo + INFO_READINGS + 4 * n, ph);
                    ++n;
                }
                if (n < kReadings) {
                    // The same block again, after a short pause.
                    DelaySoft(4);
                    --m_currTxfrOfCurrCmd;
                    return 1;
                }
            }
            TakeBlock(kRegMeasure, 4, kMeasureCount - 1);
            m_nextState = Reg(kRegMeasure, 13);
            SkipUnrequested(T_CAL_FUNC);
            return 1;
        }
        default:
            Q_FAIL(kModule);
            return 0;
    }
}

// ---- readings ----

void TPh::WriteRecord() {
    if (m_port > SENSOR_PORT_4) {
        Q_FAIL(kModule);
        return;
    }
    // The record number is kept for later reads. The record is read back at once so that
    // GetSensorInfoPtr gives what the log holds; a refused header leaves m_lastInfo as it was.
    m_infoRecord = fLogG.Write(TFileLog::REC_PH, static_cast<DataSourceT>(m_port + 1), m_sensorInfo, kInfoSize,
                               nullptr, 0);
    (void)GetLastSensorInfo(m_lastInfo, kInfoSize);
}

void TPh::ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) {
    Lock();
    if (logNow == 0 && m_lastStepOk != 0) {
        // The trimmed mean only of a full set: a calibration pass reads
        // the block once and keeps the averaged pH as it was.
        if (m_sensorInfo[INFO_COUNT] == kReadings) {
            f32 r[kReadings];
            for (u32 i = 0; i < kReadings; ++i) r[i] = FloatOf(TLeBytes::GetU32(m_sensorInfo + INFO_READINGS + 4 * i));
            std::sort(r, r + kReadings);
            f32 sum = 0;
            // With the readings sorted, the four lowest and four highest are dropped and indexes 4
            // to 11 averaged, hence the 8. With fifteen readings of 7.0 and one of 12.0 the
            // outlier sorts last and the mean stays 7.0.
            for (u32 i = 4; i < kReadings - 4; ++i) sum += r[i];
            TLeBytes::PutU32(m_sensorInfo + INFO_AVG_PH, BitsOf(sum / 8.0f));
        }
        if (type == MEASURE_ROUTINE) {
            if (m_phBufferCount >= kBufferSize) {
                // Full: the newest 360 are kept.
                std::memmove(m_phBuffer, m_phBuffer + 1, (kBufferSize - 1) * sizeof(f32));
                m_phBufferCount = kBufferSize - 1;
            }
            m_phBuffer[m_phBufferCount++] = AveragedPh();
        } else {
            WriteRecord();
        }
    }
    const u32 t = TTimeDate::BuildToSecsSince2K(time);
    if (type == MEASURE_ROUTINE && logNow != 0) {
        // The capture record comes before the interval mean below, so it holds the averaged pH of
        // the last reading.
        if (IsDiagnosticCaptureRunning(m_port)) WriteRecord();
        // The mean of the buffered values replaces INFO_AVG_PH and the buffer starts over. With
        // nothing buffered, the earlier value stays and is what gets logged.
        if (m_phBufferCount > 0) {
            f32 sum = 0;
            for (u32 i = 0; i < m_phBufferCount; ++i) sum += m_phBuffer[i];
            TLeBytes::PutU32(m_sensorInfo + INFO_AVG_PH, BitsOf(sum / static_cast<f32>(m_phBufferCount)));
            m_phBufferCount = 0;
        }
    }
    if (m_pgm != nullptr) {
        for (u8 c = 0; c < TDataLog::kChannels; ++c) {
            TPgmSettings::LogChanStruct chan;
            // The channel list ends at the first source of 255 or the first failed lookup;
            // channels after it are not looked at.
            if (!m_pgm->GetLogChanSetupInfo(c, chan) || chan.source == 255) break;
            if (chan.source != static_cast<u32>(m_port) + 1 || chan.sensorType != SENSOR_PH) continue;
            u16 offset;
            if (chan.param == PARAM_PH) {
                offset = INFO_AVG_PH;
            } else if (chan.param == PARAM_TEMPERATURE) {
                offset = INFO_TEMP;
            } else {
                continue;
            }
            const f32 v = FloatOf(TLeBytes::GetU32(m_sensorInfo + offset));
            const LogChanT lc = static_cast<LogChanT>(c);
            dataLogG.SetNow(t, lc, v);
            if (logNow != 0) dataLogG.Write(t, lc, v);
        }
    }
    if (logNow != 0) sensorFsmG.SetLastLoggingTime(TTimeDate::GetSecondsSince2K());
    Unlock();
}

// ---- the record ----

u8 TPh::GetLastSensorInfo(void* buffer, u16 size) {
    if (buffer == nullptr || size != kInfoSize) return 0;
    u8 header[kHeaderSize];
    if (!fLogG.ReadRecord(TFileLog::REC_PH, m_infoRecord, 0, kHeaderSize, header)) return 0;
    // The header counts only if the CRC over bytes 0 to 11 equals the word at 12 and both the type
    // and the body length fit; until then buffer is not touched.
    if (Crc(0xFFFF, header, 12) != TLeBytes::GetU16(header + 12) || header[6] != kRecordType ||
        TLeBytes::GetU16(header + 8) != kInfoSize) {
        return 0;
    }
    return fLogG.ReadRecord(TFileLog::REC_PH, m_infoRecord, kHeaderSize, kInfoSize, static_cast<u8*>(buffer)) ? 1
                                                                                                               : 0;
}

bool TPh::ReadFile(SlavePortT, u32 byteOffset, u16 byteCount, u8* dst) {
    if (dst == nullptr) {
        Q_FAIL(kModule);
        return false;
    }
    const u32 total = kHeaderSize + kInfoSize;
    if (byteOffset + byteCount > total) return false;
    // The first read must take in the whole header, because the type byte at index 6 is tested
    // below. A read at a later offset has no header in it and passes without that test.
    if (byteOffset == 0 && byteCount < kHeaderSize) return false;
    if (!fLogG.ReadRecord(TFileLog::REC_PH, m_infoRecord, byteOffset, byteCount, dst)) return false;
    return byteOffset != 0 || dst[6] == kRecordType;
}

// ---- calibration requests ----

u8 TPh::SetCalFuncState(CalFuncCodesT code) {
    if (code > 38) return 0;
    // m_calState holds one request at a time: a setter called before the last request was sent
    // takes its place.
    m_calFuncCode = code;
    m_calState = 2;
    return 1;
}

u8 TPh::SetCalLeaveType(CalLeaveTypeT type) {
    if (type > 2) return 0;
    // An unchanged type counts as success and leaves the state alone, while SetCalAbortState
    // answers 0 for an unchanged value.
    if (type != m_calLeaveType) {
        m_calLeaveType = type;
        m_calState = 3;
    }
    return 1;
}

u8 TPh::SetCalAbortState(char abort) {
    const u8 a = static_cast<u8>(abort);
    if (a == m_calAbort) return 0;
    m_calAbort = a;
    m_calState = 4;
    return 1;
}

void TPh::SetCalState(CalStateT state) {
    if (state > CAL_STATE_READINGS_DONE) {
        Q_FAIL(kModule);
        return;
    }
    m_calState = state;
}

u8 TPh::SetpHBufferType(BufferTypeT type) {
    if (type > BUFFER_TYPE_1) return 0;
    // What the sensor has already needs no write.
    const u32 current = (m_sensorInfo[INFO_FLAGS] >> 1) & 1u;
    if (type == current) return 1;
    m_bufferType = type;
    m_calState = 7;
    return 1;
}

u8 TPh::SetpHAdjustVal(float value) {
    // Written as a negated in-range test so that NaN is refused as well, since its comparisons are
    // false. Both limits are allowed: 14.0 passes and 14.1 does not.
    if (!(value >= MIN_PH_VALUE_LIMIT && value <= MAX_PH_VALUE_LIMIT)) return 0;
    m_phAdjust = value;
    m_calState = 5;
    return 1;
}

u8 TPh::SetTempAdjustVal(float value) {
    if (!(value >= MIN_PH_TEMP_LIMIT && value <= MAX_PH_TEMP_LIMIT)) return 0;
    m_tempAdjust = value;
    m_calState = 6;
    return 1;
}
