/*
 * Drives a level and velocity sensor over Modbus: it writes the settings, starts a measurement,
 * polls for its end and reads the result block and, when wanted, the sensor's data file.
 * SendGetDataCmds walks the table, PrepModbusPayload builds the requests and ParseMsgResponse
 * passes replies to parsers that fill m_sensorInfo or the port's part of m_utilBuff.
 * ProcessRawData with logNow zero corrects and filters the reading, computes the flow and buffers
 * routine readings; a routine logging call averages that buffer before the values are stored. Init
 * must set the port first, because settings and buffers are looked up by it.
 */
#include "TPirel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QAssert.h"
#include "TFileLog.h"
#include "TLeBytes.h"
#include "TLevelFlow.h"
#include "TMb.h"
#include "TPgmSettings.h"
#include "TPortChannels.h"
#include "TSensorFsm.h"
#include "TSensorRecordFile.h"
#include "TTimeDate.h"

namespace {

constexpr const char* kModule = "'TPirel'";
constexpr u32 kRecordLimit = TFileLog::kHeaderSize + TPirel::kRecordBody;
constexpr u16 kDataFile = 22;
constexpr u16 kSeqCode = 32771;

constexpr u16 kRegSettings = 78;
constexpr u16 kRegCycleTimes = 64;
constexpr u16 kRegMeasurement = 0;
constexpr u16 kRegFwVersion = 9923;
constexpr u16 kRegCmdResult = 9934;
constexpr u16 kRegCmdParam = 9935;
constexpr u16 kRegFileControl = 9956;
constexpr u16 kRegFileSize = 9957;
constexpr u16 kRegFileNumber = 9958;
constexpr u16 kRegSerial = 9992;
constexpr u16 kRegDeviceId = 9995;
constexpr u16 kRegAddress = 9997;

enum TxfrIdT : u8 { TX_SETTINGS = 10, TX_CYCLE_TIMES = 11, TX_MEASURE = 12, TX_BLOCK = 13, TX_FILE = 14 };
// Transfers of the smart-sensor boot whose replies are not examined.
bool IsUnexaminedBootId(u8 id) { return id == 0 || id == 1 || id == 3 || id == 4; }

using M = TMbMaster;
constexpr M::MbCmdStruct kGetDataCmd = M::Cmd({
    M::Txfr(TX_SETTINGS, M::TXFR_REGISTER, {M::Msg(16, kRegSettings, 33, 210)}),
    M::Txfr(TX_CYCLE_TIMES, M::TXFR_REGISTER, {M::Msg(3, kRegCycleTimes, 2, 60)}),
    M::Txfr(TX_MEASURE, M::TXFR_PROG_SEQ,
            {M::Msg(16, kRegCmdParam, 2, 210), M::Msg(16, kRegCmdParam, 2, 210), M::Msg(3, kRegCmdResult, 1, 60)}),
    M::Txfr(TX_BLOCK, M::TXFR_REGISTER, {M::Msg(3, kRegMeasurement, 16, 60)}),
    M::Txfr(TX_FILE, M::TXFR_FILE_RECORD,
            {M::Msg(6, kRegFileControl, 1, 210), M::Msg(6, kRegFileNumber, 1, 210), M::Msg(6, kRegFileControl, 1, 210),
             M::Msg(3, kRegFileControl, 1, 60), M::Msg(3, kRegFileSize, 1, 60),
             M::Msg(20, kDataFile, TPirel::kMaxFilePacket, 210), M::Msg(6, kRegFileControl, 1, 210)}),
});
static_assert(M::IsWellFormed(kGetDataCmd, 5, 13), "the get-data table has 5 transfers of 13 messages");
constexpr u8 kTxfrFile = 4;

bool AllFinite(const u8* d, std::initializer_list<u32> offsets) {
    for (u32 o : offsets) {
        if (!std::isfinite(TLeBytes::GetF32(d + o))) return false;
    }
    return true;
}

}  // namespace

const TMbMaster::MbCmdStruct TPirel::m_getDataCmd = kGetDataCmd;
// These three are static, so all TPirel objects share them: they describe the walk and the packet
// in progress and cannot hold for two walks at once.
u8 TPirel::m_withFile = 0;
u32 TPirel::m_packetStart = 0;
u16 TPirel::m_packetCount = 0;

void TPirel::TSensorInfo::Pack(u8* out) const {
    // Zeroing first gives the bytes that no field covers, such as byte 1, a fixed value. The
    // offsets are the stored layout, so moving one changes how existing records read.
    std::memset(out, 0, kSize);
    out[0] = 1;
    TLeBytes::PutF32(out + 2, m_firmware);
    std::memcpy(out + 6, m_serial, sizeof m_serial);
    TLeBytes::PutF32(out + 12, m_sensorLevel);
    TLeBytes::PutF32(out + 16, m_rawVelocity);
    TLeBytes::PutF32(out + 20, m_temperature);
    TLeBytes::PutF32(out + 24, m_gain);
    TLeBytes::PutU32(out + 28, m_measFlag);
    TLeBytes::PutF32(out + 32, m_rawLevel);
    TLeBytes::PutU16(out + 36, m_bestScale);
    TLeBytes::PutU16(out + 38, static_cast<u16>(m_bins));
    TLeBytes::PutF32(out + 40, m_level);
    TLeBytes::PutF32(out + 44, m_velocity);
    TLeBytes::PutF32(out + 48, m_flow);
}

TPirel::TPirel() : m_sensorInfo{}, m_firstPoll(0), m_cycleTime1(1000), m_cycleTime2(1000), m_buf{}, m_bufCount(0) {}

void TPirel::Init(SensorPortT port) {
    // An invalid port changes nothing. The rings are cleared so that readings from an earlier
    // setup do not enter the first medians and averages.
    if (!IsPortValid(port)) return;
    m_port = port;
    m_lvlMedianBuf.Clear();
    m_velMedianBuf.Clear();
    m_lvlAvgBuf.Clear();
    m_velAvgBuf.Clear();
}

// ---- the walk ----

u8 TPirel::SendGetDataCmds(char reset, u32* state, MeasureTypeT type) {
    if (reset != 0) {
        m_firstPoll = 1;
        // Decided once per walk, at the reset, so a capture that starts or stops midway does not
        // change whether the file is read.
        m_withFile = type != MEASURE_ROUTINE || IsDiagnosticCaptureRunning(m_port) ? 1 : 0;
    } else if (m_withFile == 0 && m_currCmd == &m_getDataCmd && m_modbusPrtclState == PRTCL_ENDED &&
               m_lastStepOk != 0 && m_currTxfrOfCurrCmd + 1 >= kTxfrFile) {
        // A routine query without a capture ends before the file.
        if (state != nullptr) *state = static_cast<u32>(kTxfrFile) << 16;
        return 0;
    }
    return WalkTable(&m_getDataCmd, reset, state, type);
}

bool TPirel::IsPollOfMeasurement() { return IsMsgPollingType() && GetCommandTransferID() == TX_MEASURE; }

// Estimates how long the measurement takes: r runs of both cycle times with a delay between runs,
// so r - 1 delays, divided by 10 for ticks. Cycle times of 1000 each, r = 3 and d = 500 give (6000
// + 1000) / 10 = 700. With r = 0 the test keeps r - 1 from wrapping round.
u32 TPirel::MeasurementTicks() const {
    const u32 r = m_pgm->GetPirelVelRepeatCt(m_port);
    const u32 d = m_pgm->GetPirelVelDelayTime(m_port);
    const u32 cycles = static_cast<u32>(m_cycleTime1) + m_cycleTime2;
    return (cycles * r + (r > 0 ? d * (r - 1) : 0)) / 10;
}

u32 TPirel::GetInitialPollWaitTime() { return IsPollOfMeasurement() ? MeasurementTicks() : 0; }

u32 TPirel::GetCmdPollWaitTime() {
    if (!IsMsgPollingType()) return 0;
    // The first poll of a walk gets the initial wait, which for the measurement is its whole
    // length. SendGetDataCmds sets the flag at the reset and it is used up here, so later polls
    // wait kPollWaitTicks.
    if (m_firstPoll != 0) {
        m_firstPoll = 0;
        return GetInitialPollWaitTime();
    }
    return kPollWaitTicks;
}

// Busy polls 1 s apart after the first wait, which already covers the
// measurement: 30 leave room for a slow sensor without holding the bus.
u8 TPirel::GetMaxNumPolls() { return IsPollOfMeasurement() ? kMaxBusyPolls : 0; }

// ---- requests ----

u16 TPirel::PrepModbusPayload(MeasureTypeT type) {
    if (m_currCmd != &m_getDataCmd) return TSmartSensor::PrepModbusPayload(type);
    const TMbMaster::MbMsgStruct* m = GetCurrMsg();
    if (m == nullptr) return 0;
    std::memset(m_dataBuff, 0, sizeof m_dataBuff);
    m_dataBuffLen = 0;
    if (m->function == 20) return PrepFileTxfrPayload();
    if (m->function == 3) return m_mbMaster.PrepareCommand(kSensorAddress, m_msgBuf, m, nullptr, 0);
    const TMbMaster::MbTxfrStruct& t = m_currCmd->txfrs[m_currTxfrOfCurrCmd];
    // m_currMsgOfCurrTxfr counts the messages left, so this turns it into a position from 0: with
    // 7 in the transfer and 5 left, index is 2.
    const u32 index = t.msgCount - m_currMsgOfCurrTxfr;
    u8* d = m_dataBuff;
    const TPgmSettings& p = *m_pgm;
    const SensorPortT port = m_port;
    if (m->function == 16 && m->reg == kRegSettings) {
        // Offsets are bytes from register 78, so 8 is register 82. The 33 registers take 66 bytes
        // and the last float, at 62, ends exactly there. Offsets not set here go out as 0 from the
        // memset.
        TLeBytes::PutU32(d + 8, p.GetPirelOptionsFlag(port));
        TLeBytes::PutF32(d + 12, p.GetPirelSalinity(port));
        TLeBytes::PutU16(d + 16, p.GetPirelLvlAvg(port));
        TLeBytes::PutU16(d + 18, p.GetPirelFFTAvgScale3(port));
        TLeBytes::PutU16(d + 20, p.GetPirelFFTAvgScale4(port));
        TLeBytes::PutU16(d + 22, p.GetPirelFFTAvgScale5(port));
        TLeBytes::PutU16(d + 24, p.GetPirelVelRepeatCt(port));
        TLeBytes::PutU16(d + 26, p.GetPirelVelDelayTime(port));
        TLeBytes::PutF32(d + 28, p.GetPirelThresholdingScale3(port));
        TLeBytes::PutF32(d + 32, p.GetPirelThresholdingScale4(port));
        TLeBytes::PutF32(d + 36, p.GetPirelThresholdingScale5(port));
        TLeBytes::PutF32(d + 40, p.GetPirelVelHeadroom(port));
        TLeBytes::PutF32(d + 46, 12.0f);
        TLeBytes::PutF32(d + 58, static_cast<f32>(p.GetPirelDopplerMinVel(port)));
        TLeBytes::PutF32(d + 62, static_cast<f32>(p.GetPirelDopplerMaxVel(port)));
    } else if (m->function == 16 && m->reg == kRegCmdParam) {
        // The sequence writes the same two registers twice, first with 0 and then with 1, ahead of
        // the poll of kRegCmdResult.
        TLeBytes::PutU16(d, index == 0 ? 0 : 1);
        TLeBytes::PutU16(d + 2, kSeqCode);
    } else if (m->function == 6 && m->reg == kRegFileNumber) {
        TLeBytes::PutU16(d, kDataFile);
    } else if (m->function == 6 && m->reg == kRegFileControl) {
        // This register is written at positions 0, 2 and 6 of the file transfer. The middle write
        // comes after the file number and opens that file; the others close before it and after
        // the records.
        TLeBytes::PutU16(d, index == 2 ? 1 : 0);  // open for reading, else close
    } else {
        Q_FAIL(kModule);
        return 0;
    }
    return m_mbMaster.PrepareCommand(kSensorAddress, m_msgBuf, m, m_dataBuff, m->function == 6 ? 1 : m->count);
}

u16 TPirel::PrepFileTxfrPayload() {
    const TMbMaster::MbMsgStruct* m = GetCurrMsg();
    if (m == nullptr) return 0;
    const u32 left = m_fileSize > m_filePtr ? m_fileSize - m_filePtr : 0;
    m_packetStart = m_filePtr;
    m_packetCount = static_cast<u16>(std::min<u32>(left, kMaxFilePacket));
    // The pointer moves on when the packet is requested, before its reply is known;
    // ParseFileRecords sets it back to m_packetStart if the reply fails.
    m_filePtr += m_packetCount;
    return m_mbMaster.PrepareFileTxfrCommand(kSensorAddress, m_msgBuf, m, kDataFile, m_packetStart, m_packetCount,
                                             nullptr);
}

// ---- replies ----

u8 TPirel::ParseMsgResponse(u16 length) {
    const TMbMaster::MbMsgStruct* m = GetCurrMsg();
    if (m == nullptr) return 0;
    if (length > kMsgBufSize) length = kMsgBufSize;
    if (m_currCmd != &m_getDataCmd) return ParseBootReply(*m, length);
    // Polls are taken out before the shared check below, because a failed poll has to be reported
    // as busy or failed and not as a rejected reply.
    if (IsMsgPollingType()) return ParsePoll(*m, length);
    if (m->function == 20) return ParseFileRecords(*m, length);
    if (m_mbMaster.ProcessResponse(kSensorAddress, m_msgBuf, m, length, m_dataBuff, &m_dataBuffLen) !=
        TMbMaster::MB_OK) {
        return 0;
    }
    if (m->function != 3) return 1;
    return StoreRead(m->reg) ? 1 : 0;
}

u8 TPirel::ParseBootReply(const TMbMaster::MbMsgStruct& m, u16 length) {
    if (IsUnexaminedBootId(GetCommandTransferID())) return 1;
    if (m.function == 3 && m.reg == kRegSerial && m.count == 6) {
        // Read at address 0: the identity only from a reply that passed its
        // check, so nothing past what arrived is taken.
        if (m_mbMaster.ProcessResponse(kBroadcast, m_msgBuf, &m, length, m_dataBuff, &m_dataBuffLen) ==
            TMbMaster::MB_OK) {
            TMb::NetworkCopy(m_serialNum, m_dataBuff, 3, DATA_ORDER_LOW_WORD_FIRST, DATA_TYPE_UNSIGNED);
            m_mfgId = TLeBytes::GetU16(m_dataBuff + 8);
        }
        return 1;
    }
    if (m_mbMaster.ProcessResponse(kSensorAddress, m_msgBuf, &m, length, m_dataBuff, &m_dataBuffLen) !=
        TMbMaster::MB_OK) {
        return 0;
    }
    return m.function != 3 || StoreRead(m.reg) ? 1 : 0;
}

u8 TPirel::ParsePoll(const TMbMaster::MbMsgStruct& m, u16 length) {
    const u8 r = m_mbMaster.ProcessResponse(kSensorAddress, m_msgBuf, &m, length, m_dataBuff, &m_dataBuffLen);
    // A reply that fails its frame check counts as busy; an exception or a
    // reply of the wrong shape as failed.
    if (r == TMbMaster::MB_CRC_ERROR) {
        std::memset(m_dataBuff, 0, sizeof m_dataBuff);
        // The outcome is passed on in the first word of m_dataBuff, since the return value is 1 in
        // every case. Busy reads as 2 in kRegCmdResult and as 1 in another polled register; the
        // branch below leaves 0 for failed.
        m_dataBuff[0] = m.reg == kRegCmdResult ? 2 : 1;
    } else if (r != TMbMaster::MB_OK) {
        std::memset(m_dataBuff, 0, sizeof m_dataBuff);
    }
    return 1;
}

u8 TPirel::ParseFileRecords(const TMbMaster::MbMsgStruct& m, u16 length) {
    u16 count = m_packetCount;
    // Registers become bytes: a packet at register 1000 with 26 registers covers bytes 2000 to
    // 2051. The fit and the port are tested before the reply is processed, because its data goes
    // straight into m_utilBuff at that place.
    const u32 offset = 2 * m_packetStart;
    const bool fits = offset + 2u * count <= kUtilBufSize;
    if (!fits || !IsPortValid(m_port) ||
        m_mbMaster.ProcessResponse(kSensorAddress, m_msgBuf, &m, length, m_utilBuff[m_port] + offset, &count) !=
            TMbMaster::MB_OK) {
        m_filePtr = m_packetStart;  // the same packet is asked for again
        return 0;
    }
    return 1;
}

// Stores a read reply according to its first register. A false result makes the reply count as
// failed, which is how a wrong address, device id or file size is refused.
bool TPirel::StoreRead(u16 reg) {
    const u8* d = m_dataBuff;
    const u16 v = TLeBytes::GetU16(d);
    switch (reg) {
        case kRegFwVersion:
            m_fwVersion = static_cast<f32>(v) / 100.0f;
            m_sensorInfo.m_firmware = m_fwVersion;
            return true;
        case kRegAddress:
            return v == kSensorAddress;
        case kRegDeviceId:
            // Another kind of sensor is found at the next assignment change.
            return v == m_deviceId;
        case kRegSerial:
            TMb::NetworkCopy(m_serialNum, d, 3, DATA_ORDER_LOW_WORD_FIRST, DATA_TYPE_UNSIGNED);
            std::memcpy(m_sensorInfo.m_serial, m_serialNum, sizeof m_serialNum);
            return true;
        case kRegFileSize:
            // The port's buffer holds 1026 registers; a larger file fails.
            if (v == 0 || v > kMaxFileRegs) return false;
            m_fileSize = v;
            return true;
        case kRegCycleTimes:
            // These feed MeasurementTicks for the first poll of this same walk, as the table reads
            // them ahead of the measurement.
            m_cycleTime1 = v;
            m_cycleTime2 = TLeBytes::GetU16(d + 2);
            return true;
        case kRegMeasurement:
            // The floats are checked before the first one is stored, so an infinity or NaN leaves
            // the previous reading whole and does not enter the filter rings.
            if (!AllFinite(d, {0, 4, 8, 12, 20})) return false;
            m_sensorInfo.m_rawVelocity = TLeBytes::GetF32(d);
            m_sensorInfo.m_temperature = TLeBytes::GetF32(d + 4);
            m_sensorInfo.m_sensorLevel = TLeBytes::GetF32(d + 8);
            m_sensorInfo.m_rawLevel = TLeBytes::GetF32(d + 12);
            m_sensorInfo.m_gain = TLeBytes::GetF32(d + 20);
            m_sensorInfo.m_measFlag = TLeBytes::GetU32(d + 24);
            m_sensorInfo.m_bestScale = TLeBytes::GetU16(d + 28);
            m_sensorInfo.m_bins = static_cast<s16>(TLeBytes::GetU16(d + 30));
            return true;
        default:
            Q_FAIL(kModule);
            return false;
    }
}

// ---- decoding ----

void TPirel::SortMedianFilter(const float* src, float* dst, u8 n) { TFilterRing<f32>::SortCopy(src, dst, n); }

void TPirel::ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) {
    Lock();
    // A logging call skips the decoding; otherwise the same reading would enter the rings and the
    // buffer a second time.
    if (logNow == 0) Decode(type);
    StoreDataAndProcessFlow(time, type, logNow);
    Unlock();
}

void TPirel::Decode(MeasureTypeT type) {
    const TPgmSettings& p = *m_pgm;
    const SensorPortT port = m_port;
    TSensorInfo& r = m_sensorInfo;
    r.m_level = r.m_sensorLevel;
    r.m_velocity = r.m_rawVelocity;
    // A calibration reading keeps the sensor's own velocity and level at this point, without the
    // site multiplier and the offsets.
    if (type != MEASURE_CALIBRATION) r.m_velocity *= p.GetPirelSiteMultiplier(port);
    const f32 calOffset = p.GetPirelLvlCal(port) + p.GetPirelSensorOffset(port);
    if (type != MEASURE_CALIBRATION) r.m_level += calOffset;
    // The offset counts here for calibration too. With a cutout of 0.10, a raw level of 0.06 and
    // an offset of 0.02, the sum 0.08 is below the cutout: the substitute velocity is used, and
    // the rings are emptied so that older readings do not mix with it.
    if (p.GetPirelLevelCutoutEn(port) != 0 && p.GetPirelLevelCutout(port) > r.m_rawLevel + calOffset) {
        r.m_velocity = p.GetPirelVelSubstitute(port);
        m_lvlMedianBuf.Clear();
        m_velMedianBuf.Clear();
        m_lvlAvgBuf.Clear();
        m_velAvgBuf.Clear();
    }
    const u8 nv = TFilterRing<f32>::BoundedSize(p.GetPirelVelFilterSize(port));
    // The average comes before the median, so with both enabled the median ring holds averaged
    // values. Each filter has its own ring, and a disabled one receives nothing.
    if (p.GetPirelVAvgFilterEn(port) != 0) r.m_velocity = m_velAvgBuf.Average(r.m_velocity, nv);
    if (p.GetPirelVMedianFilterEn(port) != 0) r.m_velocity = m_velMedianBuf.Median(r.m_velocity, nv);
    const u8 nl = TFilterRing<f32>::BoundedSize(p.GetPirelLvlFilterSize(port));
    if (p.GetPirelLAvgFilterEn(port) != 0) r.m_level = m_lvlAvgBuf.Average(r.m_level, nl);
    if (p.GetPirelLMedianFilterEn(port) != 0) r.m_level = m_lvlMedianBuf.Median(r.m_level, nl);
    // This has to follow the filters, because the flow is worked out from the filtered level and
    // velocity.
    CalcFlow();
    if (type != MEASURE_ROUTINE) WriteRecord();
    m_lastVelocity = r.m_velocity;
    // Once kBufCapacity readings are held, later ones are left out until a logging call empties
    // the buffer.
    if (type == MEASURE_ROUTINE && m_bufCount < kBufCapacity) {
        // The order must match the B_ indexes, by which AvgBufferMeasurement takes the means out
        // again.
        const f32 values[B_COUNT] = {r.m_level,
                                     r.m_rawLevel,
                                     r.m_velocity,
                                     r.m_flow,
                                     r.m_temperature,
                                     r.m_gain,
                                     static_cast<f32>(r.m_measFlag),
                                     static_cast<f32>(r.m_bestScale),
                                     static_cast<f32>(r.m_bins)};
        for (u32 b = 0; b < B_COUNT; ++b) m_buf[b][m_bufCount] = values[b];
        ++m_bufCount;
    }
}

void TPirel::CalcFlow() {
    (void)TLevelFlow::Compute(*this, m_sensorInfo.m_level, m_sensorInfo.m_velocity, m_pgm->GetPirelSediment(m_port),
                              true, m_sensorInfo.m_flow);
}

void TPirel::WriteRecord() {
    if (!IsPortValid(m_port)) return;
    u8 rec[TSensorInfo::kSize];
    m_sensorInfo.Pack(rec);
    // The record has two parts: the packed fields and the port's file buffer, passed at its full
    // kUtilBufSize whatever the file's length.
    m_infoRecord = fLogG.Write(TFileLog::REC_PIREL, static_cast<DataSourceT>(m_port + 1), rec, sizeof rec,
                               m_utilBuff[m_port], kUtilBufSize);
}

void TPirel::StoreDataAndProcessFlow(TTimeDate& time, MeasureTypeT type, char logNow) {
    if (type == MEASURE_ROUTINE && logNow != 0) {
        // The capture record comes first, as the averaging then overwrites m_sensorInfo with the
        // interval means.
        if (IsDiagnosticCaptureRunning(m_port)) WriteRecord();
        AvgBufferMeasurement();
    }
    const TSensorInfo& r = m_sensorInfo;
    const TPortChannels::ParamValueStruct values[] = {
        {PARAM_LEVEL, r.m_level},
        {PARAM_RAW_LEVEL, r.m_rawLevel},
        {PARAM_VELOCITY, r.m_velocity},
        {PARAM_FLOW, r.m_flow},
        {PARAM_TEMPERATURE, r.m_temperature},
        {PARAM_GAIN, r.m_gain},
        {PARAM_MEASUREMENT_FLAG, static_cast<f32>(r.m_measFlag)},
        {PARAM_BEST_SCALE, static_cast<f32>(r.m_bestScale)},
        {PARAM_BINS, static_cast<f32>(r.m_bins)},
    };
    const u32 flows = TPortChannels::Store(*m_pgm, m_port, SENSOR_PIREL, TTimeDate::BuildToSecsSince2K(time), logNow,
                                           values, sizeof values / sizeof values[0]);
    for (u32 i = 0; i < flows; ++i) {
        if (r.m_flow > 0) ProcessFlow(time);
    }
    if (logNow != 0) sensorFsmG.SetLastLoggingTime(TTimeDate::GetSecondsSince2K());
}

void TPirel::AvgBufferMeasurement() {
    // With an empty buffer m_sensorInfo keeps the last reading, which is then what gets stored.
    if (m_bufCount == 0) return;
    f32 mean[B_COUNT];
    for (u32 b = 0; b < B_COUNT; ++b) {
        f32 sum = 0;
        for (u16 i = 0; i < m_bufCount; ++i) sum += m_buf[b][i];
        // The flow gets the mean of the single flows; it is not worked out again from the mean
        // level and velocity.
        mean[b] = sum / m_bufCount;
        std::fill(m_buf[b], m_buf[b] + kBufCapacity, 0.0f);
    }
    TSensorInfo& r = m_sensorInfo;
    r.m_level = mean[B_LEVEL];
    r.m_rawLevel = mean[B_RAW_LEVEL];
    r.m_velocity = mean[B_VELOCITY];
    r.m_flow = mean[B_FLOW];
    r.m_temperature = mean[B_TEMP];
    r.m_gain = mean[B_GAIN];
    // The conversion drops the fraction, so a mean of 2.7 gives 2. Means that are negative or NaN
    // become 0 instead, because converting a float outside the range of an unsigned type is
    // undefined.
    r.m_measFlag = mean[B_MEAS_FLAG] > 0 ? static_cast<u32>(mean[B_MEAS_FLAG]) : 0;
    r.m_bestScale = mean[B_BEST_SCALE] > 0 ? static_cast<u16>(mean[B_BEST_SCALE]) : 0;
    r.m_bins = static_cast<s16>(mean[B_BINS]);
    m_bufCount = 0;
}

void TPirel::ProcessFlow(TTimeDate&) { TotalizeFlow(m_sensorInfo.m_flow); }

void TPirel::GeneratePulse(double residue, float volumePerPulse, char totalizer) {
    OrderPulses(residue, volumePerPulse, totalizer);
}

// ---- the sensor file ----

bool TPirel::ReadFile(SlavePortT, u32 offset, u16 len, u8* buf) {
    return TSensorRecordFile::Read(TFileLog::REC_PIREL, kRecordLimit, m_infoRecord, offset, len, buf);
}

u8 TPirel::GetLastSensorInfo(void* buffer, u16 size) {
    // The caller must ask for exactly one packed record; another size gives 0 before the log is
    // read.
    if (size != TSensorInfo::kSize) return 0;
    return TSensorRecordFile::LastInfo(TFileLog::REC_PIREL, kRecordBody, m_infoRecord, buffer, size);
}
