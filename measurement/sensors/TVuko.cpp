/*
 * Drives the sensor through a numbered command sequence and turns its ASCII replies into level,
 * velocity, flow, temperature and conductivity. The Send methods choose the step in m_cmdIndex,
 * and DecodeResponse() picks the decoder from that same index, which a successful decoder moves
 * on. A data query sums its samples and puts the means in m_sensorInfo; ProcessRawData() then
 * corrects, filters and converts them and passes them on for storage. m_sensorInfo is shared
 * between these stages, so they take the lock around it, while the conductivity also has an atomic
 * copy for readers outside the lock.
 */
#include "TVuko.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "QAssert.h"
#include "TAsciiFrame.h"
#include "TLeBytes.h"
#include "TPgmSettings.h"
#include "TPortChannels.h"
#include "TPrimaryDevice.h"
#include "TTimeDate.h"
#include "TUartDriver.h"
#include "TUnit.h"
#include "UtilLinks.h"

namespace {

constexpr const char* kModule = "'TVuko'";
constexpr u32 kPowerLevel = 3230;
constexpr size_t kLogonLen = 37;

// The row number is the value of m_cmdIndex: rows 0 and 1 form the boot sequence and row 2 the
// data query. Moving a row means changing the step numbers in SendBootCmds(), SendGetDataCmds()
// and the switch in DecodeResponse().
const TAsciiFrame::TCmd kCmdTable[TVuko::kNumCmds] = {
    {"", 0, 100},                         // silence after power-up
    {"{00,E#00D1}\r\n", 0, 500},          // logon
    {"{00,M,00.00#01F3}\r\n", 1, 700},    // data sample
};

constexpr TAsciiSensor::TKind kKind = {
    kModule, kCmdTable, TVuko::kNumCmds, kPowerLevel, TUartDriver::RS485_IDLE, SENSOR_VUKO, TFileLog::REC_VUKO,
    TVuko::kInfoSize, false};

// The reply's frame: the braces found and the position after the first two
// fields (address and command letter).
struct TReplyFrame {
    size_t open = std::string::npos;
    size_t close = std::string::npos;
    size_t pos = std::string::npos;
};

// Finds both braces, then steps over two commas from the opening one. For "{00,M,1.25" the brace
// is at 0 and the commas are at 3 and 5, so pos becomes 6, the first character of the first value.
// A reply that lacks a brace or either comma gives false.
bool FindFrame(const std::string& r, TReplyFrame& f) {
    f.open = r.find('{');
    f.close = r.find('}');
    if (f.open == std::string::npos || f.close == std::string::npos) return false;
    size_t p = f.open;
    for (int i = 0; i < 2; ++i) {
        p = r.find(',', p + 1);
        if (p == std::string::npos) return false;
    }
    f.pos = p + 1;
    return true;
}

// Moves past the next comma; false when there is none.
bool NextField(const std::string& r, size_t& pos) {
    const size_t c = r.find(',', pos);
    if (c == std::string::npos) return false;
    pos = c + 1;
    return true;
}

// Takes the text between '#' and '}' as the sent checksum and compares it with one computed over
// the reply from brace to brace. Needs a frame that FindFrame() accepted, since it indexes the
// reply with open and close.
bool CksumOk(const std::string& r, const TReplyFrame& f) {
    const size_t hash = r.find('#', f.pos);
    if (hash == std::string::npos) return false;
    const std::string ck = TAsciiFrame::Field(r, hash + 1, "}");
    return TAsciiFrame::IsHex4(ck) &&
           TAsciiFrame::IntFromAscii(ck) == TAsciiFrame::CalculateCksum(&r[f.open], &r[f.close], '{', '}');
}

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

TVuko::TVuko()
    : TAsciiSensor(kKind),
      m_lastLvl(0),
      m_lastVel(0),
      m_lastFlow(0),
      m_lastCond(0),
      m_lastTemp(0),
      m_sensorType(SENSOR_IDENTIFYING),
      m_conductivity(0),
      m_samplesLeft(0),
      m_numSamples(0),
      m_velSum(0),
      m_lvlSum(0) {}

// Writes the fields at fixed offsets instead of copying the struct, whose padding and byte order
// depend on the compiler and processor. Byte 1 belongs to no field and stays 0 from the memset.
void TVuko::Serialize(const TSensorInfo& s, u8* out) {
    std::memset(out, 0, kInfoSize);
    out[0] = s.formatBits;
    TLeBytes::PutF32(out + 2, s.fwVersion);
    std::memcpy(out + 6, s.serial, sizeof s.serial);
    TLeBytes::PutU16(out + 18, s.logonNumber);
    TLeBytes::PutU32(out + 20, s.calDate);
    const f32 f[] = {s.reportedVel, s.reportedLvl, s.conductivity, s.temperature, s.level, s.velocity, s.flow};
    // The seven floats follow each other from byte 24; the last one, i = 6, starts at 48 and ends
    // at byte 51, which exactly fills kInfoSize. The order in f is therefore part of the record
    // format.
    for (u32 i = 0; i < 7; ++i) TLeBytes::PutF32(out + 24 + 4 * i, f[i]);
}

TVuko::TSensorInfo TVuko::GetSensorInfo() { return Locked(m_sensorInfo); }

// Replaces the whole record and refreshes the atomic conductivity with it, so that
// GetConductivity() agrees without taking the lock. The caller must hold the lock, as Init() and
// DecodeDataResponse() do.
void TVuko::Commit(const TSensorInfo& s) {
    m_sensorInfo = s;
    m_conductivity.store(s.conductivity);
}

void TVuko::Init(SensorPortT port) {
    Lock();
    TakePort(port);
    // The format bits outlive the reset: they are saved here and put back after Commit() has
    // written a default record.
    const u8 format = m_sensorInfo.formatBits;
    Commit(TSensorInfo());
    m_sensorInfo.formatBits = format;
    m_buf.Clear();
    Unlock();
}

u8 TVuko::SendBootCmds(char reset, u32* state, MeasureTypeT) {
    if (reset != 0) StartSteps(0, 1);
    return SendStep(0, 1, state);
}

u8 TVuko::SendGetDataCmds(char reset, u32* state, MeasureTypeT) {
    Lock();
    // Keeps the temperature and conductivity of the previous record, because ChannelValues()
    // reports these copies and AvgBufferMeasurement() falls back on them. This happens on repeated
    // calls too, not just at the start of a query.
    m_lastTemp = m_sensorInfo.temperature;
    m_lastCond = m_sensorInfo.conductivity;
    if (reset != 0) {
        m_cmdIndex = m_lastCmdIndex = 2;
        // Both counters start at the configured sample count: m_samplesLeft counts down with good
        // replies, while m_numSamples stays as the divisor for the means.
        m_samplesLeft = m_numSamples = m_pgm->GetVukoNumSamples(m_port);
        m_velSum = m_lvlSum = 0;
    }
    Unlock();
    if (reset != 0 && m_uartPtr != nullptr) m_uartPtr->Purge();
    return SendStep(2, 2, state);
}

// Routes the reply by m_cmdIndex and records in m_lastStepOk whether it decoded. ProcessRawData()
// reads that flag, so a failed reply leaves the earlier readings unprocessed. DECODE_MORE_BYTES
// counts as success here.
u8 TVuko::DecodeResponse(u16 length, MeasureTypeT) {
    u8 result;
    switch (m_cmdIndex) {
        case 0: result = DecodeBootMsg(length); break;
        case 1: result = DecodeLogonMsg(TAsciiFrame::Reply(length)); break;
        case 2: result = DecodeDataResponse(TAsciiFrame::Reply(length)); break;
        default: Q_FAIL(kModule); return DECODE_ERROR;
    }
    m_lastStepOk = result != DECODE_ERROR ? 1 : 0;
    return result;
}

u8 TVuko::DecodeBootMsg(u16 length) {
    if (length != 0) return DECODE_MORE_BYTES;  // not yet quiet after power-up
    ++m_cmdIndex;
    return DECODE_DONE;
}

// Reads version, serial, number and date into locals and touches m_sensorInfo only after the
// checksum has passed, so a damaged reply cannot leave a half-updated record. The command index
// also stays put on failure.
u8 TVuko::DecodeLogonMsg(const std::string& r) {
    if (r.size() != kLogonLen) return DECODE_ERROR;
    TReplyFrame f;
    if (!FindFrame(r, f)) return DECODE_ERROR;
    size_t p = f.pos;
    f32 version = 0;
    if (!TAsciiFrame::ReadNumber(TAsciiFrame::Field(r, p, ",#}"), version) || !NextField(r, p)) return DECODE_ERROR;
    const std::string serial = TAsciiFrame::Field(r, p, ",#}");
    if (!NextField(r, p)) return DECODE_ERROR;
    const long number = std::strtol(TAsciiFrame::Field(r, p, ",#}").c_str(), nullptr, 10);
    if (!NextField(r, p)) return DECODE_ERROR;
    const std::string date = TAsciiFrame::Field(r, p, "#}");
    // Cuts a number out of the date by position: "12345678" gives 12, 34 and 5678 for the three
    // calls below. The start is limited to the string's length because substr() throws beyond it;
    // a short date then yields 0 for the parts it lacks.
    auto part = [&date](size_t at, size_t n) { return std::strtol(date.substr(at < date.size() ? at : date.size(), n).c_str(), nullptr, 10); };
    if (!CksumOk(r, f)) return DECODE_ERROR;
    Lock();
    m_sensorInfo.fwVersion = version;
    std::memset(m_sensorInfo.serial, 0, sizeof m_sensorInfo.serial);
    // Longer serials are cut to 12 characters. A serial of 12 or more fills the array with no
    // terminating zero, so it must be handled by size and not as a C string.
    std::memcpy(m_sensorInfo.serial, serial.data(), serial.size() < 12 ? serial.size() : 12);
    m_sensorInfo.logonNumber = static_cast<u16>(number);
    m_sensorInfo.calDate = TAsciiFrame::DateSeconds(part(0, 2), part(2, 2), part(4, 4));
    Unlock();
    ++m_cmdIndex;
    return DECODE_DONE;
}

u8 TVuko::DecodeDataResponse(const std::string& r) {
    // Cleared before any check, so a reply that fails leaves the type as identifying instead of
    // keeping the one from an earlier reply.
    m_sensorType = SENSOR_IDENTIFYING;
    TReplyFrame f;
    if (!FindFrame(r, f)) return DECODE_ERROR;
    // Starts from the current record so that the logon data survives the Commit() below.
    // Conductivity and temperature are read straight into this copy, which means that the
    // committed values come from the last sample and are not averaged.
    TSensorInfo s = GetSensorInfo();
    size_t p = f.pos;
    f32 vel = 0, lvl = 0;
    if (!TAsciiFrame::ReadNumber(TAsciiFrame::Field(r, p, ",#}"), vel) || !NextField(r, p)) return DECODE_ERROR;
    if (!TAsciiFrame::ReadNumber(TAsciiFrame::Field(r, p, ",#}"), lvl) || !NextField(r, p)) return DECODE_ERROR;
    if (!TAsciiFrame::ReadNumber(TAsciiFrame::Field(r, p, ",#}"), s.conductivity) || !NextField(r, p))
        return DECODE_ERROR;
    const std::string temp = TAsciiFrame::Field(r, p, "#}");
    if (!TAsciiFrame::ReadNumber(temp, s.temperature)) return DECODE_ERROR;
    // This temperature text is how the device shows that it runs as a DUZ. The test uses the text
    // and must come before RangeCkParam(), which would turn -99.99 into -10 and hide the mark.
    const SensorTypeT type = temp.compare(0, 6, "-99.99") == 0 ? SENSOR_DUZ : SENSOR_VUKO;
    if (!CksumOk(r, f)) return DECODE_ERROR;
    m_sensorType = type;
    // Reached only after the checksum has passed, so a bad reply neither adds to the sums nor uses
    // up a sample.
    m_velSum += vel;
    m_lvlSum += lvl;
    if (type == SENSOR_VUKO) {
        // With three samples the counter goes 3, 2, 1, 0: the first two replies return with
        // m_cmdIndex still at 2, and the third goes on to the means. A configured count of 0
        // finishes on the first reply.
        if (m_samplesLeft > 0) --m_samplesLeft;
        if (m_samplesLeft != 0) return DECODE_DONE;  // the next sample
    }
    // Velocities of 1, 2 and 3 sum to 6 and give a mean of 2. A DUZ finishes on its first reply
    // and divides by 1, as does a sample count of 0, which would otherwise divide by zero.
    const f32 n = type == SENSOR_VUKO && m_numSamples > 0 ? m_numSamples : 1;
    s.reportedVel = m_velSum / n;
    s.reportedLvl = m_lvlSum / n;
    RangeCkParam(s);
    Lock();
    Commit(s);
    Unlock();
    ++m_cmdIndex;
    return DECODE_DONE;
}

// Limits out-of-range values to the nearest bound instead of rejecting the reply: a velocity of 25
// is recorded as 20.
void TVuko::RangeCkParam(TSensorInfo& s) {
    s.reportedVel = Clamp(s.reportedVel, -5, 20);
    s.reportedLvl = Clamp(s.reportedLvl, -120, 120);
    s.conductivity = Clamp(s.conductivity, -50, 200);
    s.temperature = Clamp(s.temperature, -10, 85);
}

// ---- processing ----

f32 TVuko::GetVelocity() {
    Lock();
    const f32 v = m_sensorInfo.velocity;
    Unlock();
    return v;
}

// Computes flow per unit of velocity from the wetted area, the hydraulic radius and the site
// coefficient. Type 0 is treated as a round pipe and type 1 as a rectangular channel; other types,
// a missing device or unusable inputs give 0, which CalcFlow() turns into zero flow.
double TVuko::GetVelToFlowMultiplier(double h) {
    TPrimaryDevice* dev = GetPrimaryDevice();
    if (dev == nullptr) return 0;
    double n = m_pgm->GetVukoSiteCoef(m_port);
    if (dev->GetType() == 0) {
        const double d = dev->GetMaxLvl();
        if (d < 1.0) return 0;
        // Accepts coefficients from about 0.00001 to 0.10009. The coefficient is a divisor in the
        // result, so values near zero must not get through.
        if (n + 0.00009 < 0.0001 || n - 0.00009 > 0.1) return 0;
        const double nLim = 0.02388 * std::exp(-0.007289 * d);
        double f = 1;
        if (n > nLim) {
            // Above the limit the coefficient is held at nLim and a factor takes over, falling in
            // a straight line from 1 at nLim to 0.25 at 0.1. The rectangular branch does the same
            // with a fixed limit of 0.0295.
            f = 1 + (n - nLim) * 0.75 / (nLim - 0.1);
            n = nLim;
        }
        const double k = 3953.224 * std::exp(-0.044 * d);
        if (h < 0.01) return 0;
        // Keeps x below 1, since a full pipe would make the square root below zero and divide by
        // it. With d = 12 a level of 20 counts as 11.88, so a surcharged pipe keeps the multiplier
        // of a 99% full one.
        if (h > 0.99 * d) h = 0.99 * d;
        const double r = h / d;
        const double p =
            ((((((77.6207 * r - 291.6579) * r + 442.7522) * r - 348.7141) * r + 152.5439) * r - 37.4503) * r + 4.9033) *
                r + 1.0024;
        const double x = 2 * r - 1;
        // The angle at the pipe's centre that spans the wetted arc, about pi when half full. Area
        // and radius follow from it in feet: d = 12 and h = 6 give an area near 0.393 and a
        // hydraulic radius near 0.25.
        const double theta = 2 * std::atan(x / std::sqrt(1 - x * x)) + 3.1428;
        const double s = theta - std::sin(theta);
        const double rh = (s / theta) * (d / 48);
        const double a = d * d * s / 1152;
        return f * 1.49 * std::pow(rh, 1.0 / 6) * a * 0.1139 /
               (n * p * 1.55 * std::log(k * 0.09375 * std::pow(0.031 / (n * p), 6)));
    }
    if (dev->GetType() == 1) {
        if (h <= 0.009) return 0;
        double f = 1;
        if (n > 0.0295) {
            f = 1 + (n - 0.0295) * 0.75 / (0.0295 - 0.1);
            n = 0.0295;
        }
        const double hMax = dev->GetMaxLvl();
        if (h > 0.99 * hMax) h = 0.99 * hMax;
        const double w = m_pgm->GetFlowPdArg(m_port, 0);
        // Inches become square feet here and feet in the next line: h = 6 and w = 24 give an area
        // of 1 and a radius of 12 / 36, or 0.333.
        const double a = h * w / 144;
        const double rh = 12 * a / (2 * h + w);
        return f * 1.49 * std::pow(rh, 1.0 / 6) * a * 0.1139 / (n * 1.3 * std::log(3300 * 0.09375 * std::pow(0.031 / n, 6)));
    }
    return 0;
}

// Computes the flow at the measured level and takes off the part that the sediment depth would
// carry at the same velocity. Velocities within 0.01 of zero give 0 before the device is even
// looked up, so no device error is logged for still water.
double TVuko::CalcFlow(double velocity, double level) {
    if (std::fabs(velocity) < 0.01) return 0;
    TPrimaryDevice* dev = GetPrimaryDevice();
    if (dev == nullptr) {
        eventSinkLinkG->AddEvent(TEventIds::EVT_PRIMARY_DEVICE_ERROR, 1);
        return 0;
    }
    const double sediment = m_pgm->GetVukoLvlSediment(m_port);
    const u32 type = dev->GetType();
    double q = 0, qs = 0;
    if (type <= 1) {
        q = TUnit::Convert(GetVelToFlowMultiplier(level) * velocity, UM_MGD, UM_GPM);
        if (sediment > 0) qs = TUnit::Convert(GetVelToFlowMultiplier(sediment) * velocity, UM_MGD, UM_GPM);
    } else {
        // The shapes (2 to 4) get the measured velocity, the level-only
        // devices none.
        const double v = type <= 4 ? velocity : 0;
        if (dev->CalcFlow(q, level, v) != 0 || dev->CalcFlow(qs, sediment, v) != 0) {
            eventSinkLinkG->AddEvent(TEventIds::EVT_PRIMARY_DEVICE_ERROR, 1);
            return q;
        }
    }
    // Comparing magnitudes keeps reverse flow: -100 with -20 for sediment gives -80. A level at or
    // below the sediment gives 0 instead of a flow with the wrong sign.
    return std::fabs(q) > std::fabs(qs) ? q - qs : 0;
}

void TVuko::ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) {
    Lock();
    TSensorInfo& s = m_sensorInfo;
    const u32 p = m_port;
    // When a log is requested or the last step failed, the record is left as it is and goes
    // straight to StoreDataAndProcessFlow().
    if (logNow == 0 && m_lastStepOk != 0) {
        if (IsInhibited() != 0) {
            s.reportedVel = s.reportedLvl = s.conductivity = s.temperature = 0;
            s.level = s.velocity = s.flow = 0;
            m_lastCond = m_lastTemp = 0;  // its channels read zeros too
            m_conductivity.store(0);
            if (type == MEASURE_ROUTINE) StoreDataAndProcessFlow(time, type, 0);
            m_lastVelocity = 0;
            Unlock();
            return;
        }
        f32 level = s.reportedLvl;
        f32 vel = s.reportedVel;
        f32 flow = 0;
        if (m_sensorType == SENSOR_VUKO) {
            if (type != MEASURE_CALIBRATION) {
                const f32 offset = m_pgm->GetVukoSensorOffset(p);
                level = level + m_pgm->GetVukoLvlCal(p) + offset;
                // The corrected level never drops below the offset: a reading of -0.5 with a
                // calibration of 0.2 and an offset of 1 gives 0.7, which is raised to 1.
                if (level < offset) level = offset;
            }
            const f32 lo = m_pgm->GetVukoMinBadVelRange(p), hi = m_pgm->GetVukoMaxBadVelRange(p);
            // Both ends of the bad range count as bad. Emptying the median filter along with the
            // substitution keeps earlier measured velocities from mixing with the substitute.
            if (level <= m_pgm->GetVukoLowLvlCutout(p) || (vel >= lo && vel <= hi)) {
                vel = m_pgm->GetVukoSubstituteVel(p);
                m_velMedian.Empty();
            }
            if (type == MEASURE_ROUTINE) {
                vel = m_velMedian.Median(vel, m_pgm->GetVukoMedianVelFilterSize(p));
                level = m_lvlMedian.Median(level, m_pgm->GetVukoMedianLvlFilterSize(p));
            }
            const double q = CalcFlow(vel, level);
            flow = static_cast<f32>(q);
            double area = 0;
            TPrimaryDevice* dev = GetPrimaryDevice();
            if (dev != nullptr && dev->CalcArea(level, area) != 0) area = 0;
            // The stored velocity is recomputed as flow over area, so it reflects the flow model
            // and the sediment and can differ from the reported one. About 448.8 gpm is 1 cubic
            // foot per second; through 288 square inches, or 2 square feet, that is 0.5 ft/s. With
            // no usable area it is 0.
            vel = area != 0 ? static_cast<f32>(TUnit::Convert(q, UM_GPM, UM_CFS) / TUnit::Convert(area, UM_IN2, UM_FT2))
                            : 0.0f;
            s.level = level;
            s.velocity = vel;
            s.flow = flow;
            if (type != MEASURE_ROUTINE) WriteRawRecord();
        } else {
            s.level = level;
            s.velocity = vel;
            s.flow = 0;
        }
        m_lastVelocity = s.velocity;
        if (type == MEASURE_ROUTINE) {
            // The order must match BufValueT, because AvgBufferMeasurement() picks the means out
            // by those indexes.
            const f32 v[BUF_COUNT] = {s.level, s.velocity, s.flow, s.temperature, s.conductivity};
            m_buf.Add(v);
        }
    }
    StoreDataAndProcessFlow(time, type, logNow);
    Unlock();
}

void TVuko::AvgBufferMeasurement() {
    TSensorInfo& s = m_sensorInfo;
    f32 m[BUF_COUNT];
    // Without buffered readings the record gets the last known values, so a log entry repeats them
    // instead of showing zeros.
    if (m_buf.TakeMeans(m)) {
        s.level = m[BUF_LEVEL];
        s.velocity = m[BUF_VELOCITY];
        s.flow = m[BUF_FLOW];
        s.temperature = m[BUF_TEMP];
        s.conductivity = m[BUF_COND];
    } else {
        s.level = m_lastLvl;
        s.velocity = m_lastVel;
        s.flow = m_lastFlow;
        s.temperature = m_lastTemp;
        s.conductivity = m_lastCond;
    }
    m_conductivity.store(s.conductivity);
    // Needed after the averaging because ChannelValues() takes temperature and conductivity from
    // the m_last copies, not from the record.
    StoreLatestMLineMeasurements();
}

void TVuko::StoreLatestMLineMeasurements() {
    m_lastTemp = m_sensorInfo.temperature;
    m_lastCond = m_sensorInfo.conductivity;
}

u32 TVuko::ChannelValues(TPortChannels::ParamValueStruct* out) {
    const TSensorInfo& s = m_sensorInfo;
    // The level is the Kir-Vuko's alone; the other values serve the
    // channels of its use as a DUZ too.
    const TPortChannels::ParamValueStruct values[] = {
        {PARAM_LEVEL, s.level, TPortChannels::kNoType, &m_lastLvl},
        {PARAM_VELOCITY, s.velocity, SENSOR_DUZ, &m_lastVel},
        {PARAM_SURCHARGE_VELOCITY, s.velocity, SENSOR_DUZ, &m_lastVel},
        {PARAM_FLOW, s.flow, SENSOR_DUZ, &m_lastFlow},
        {PARAM_TEMPERATURE, m_lastTemp, SENSOR_DUZ},
        {PARAM_CONDUCTIVITY, m_lastCond, SENSOR_DUZ},
    };
    // A DUZ channel takes the values but runs no totals: those count only
    // the Kir-Vuko's own flow channels.
    static_assert(sizeof values / sizeof values[0] <= kMaxChannelValues, "channel values");
    // The caller's array must have room for these entries; the assertion above ties their number
    // to kMaxChannelValues.
    std::copy(std::begin(values), std::end(values), out);
    return static_cast<u32>(sizeof values / sizeof values[0]);
}

u8 TVuko::GetLastSensorInfo(void* buffer, u16 size) {
    if (m_sensorType == SENSOR_DUZ) return 0;
    return TAsciiSensor::GetLastSensorInfo(buffer, size);
}
