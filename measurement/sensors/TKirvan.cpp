/*
 * Drives an ASCII sensor over RS485 and turns its replies into level, velocity and flow. Boot runs
 * table steps 0 to 2 and a data query steps 3 to 5; DecodeResponse picks the decoder by m_cmdIndex
 * and moves on only when a reply is complete. A checked data line lands in m_sensorInfo and also
 * decides whether the DUZ sensor named by the program is released or inhibited. ProcessRawData
 * then works on m_sensorInfo under the lock: routine readings pass the hold and median steps and
 * are buffered for averaging, while other queries get a one-off reading without them.
 */
#include "TKirvan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "QAssert.h"
#include "TAsciiFrame.h"
#include "TDataLog.h"
#include "TLeBytes.h"
#include "TPgmSettings.h"
#include "TPortChannels.h"
#include "TPrimaryDevice.h"
#include "TTimeDate.h"
#include "TUartDriver.h"
#include "TVuko.h"
#include "UtilLinks.h"

namespace {

constexpr const char* kModule = "'TKirvan'";
constexpr u32 kPowerLevel = 2610;
constexpr size_t kFftReplyLen = 4113;
constexpr size_t kFftWords = TSensor::kUtilBufSize / 2;

// The index is the step number that SendCmd and DecodeResponse share, so a moved row needs both
// changed. FftLimitFrame fills the X, Y and C places of row 3.
const TAsciiFrame::TCmd kCmdTable[TKirvan::kNumCmds] = {
    {"", 0, 100},                          // boot message
    {"", 0, 200},                          // unsolicited logon
    {"[U#0055]", 2, 400},                  // forced logon
    {"[B398EXXXX398FYYYY#CCCC]", 1, 500},  // FFT limits
    {"[R#0052]", 1, 4000},                 // data line
    {"[F#0046]", 1, 4000},                 // FFT spectrum
};

constexpr TAsciiSensor::TKind kKind = {
    kModule, kCmdTable, TKirvan::kNumCmds, kPowerLevel, TUartDriver::RS485_RECEIVE, SENSOR_KIRVAN, TFileLog::REC_KIRVAN,
    TKirvan::kInfoSize, true};

void AddEvent(TEventIds::EventIdT id) { eventSinkLinkG->AddEvent(id, 1); }

// Scales a limit to the 16-bit word of the limit frame, cutting the fraction: 10 gives 342. The
// negated test also sends a NaN to 0, and the upper bound keeps the cast in range.
u16 FftLimitWord(f32 limit) {
    const f32 v = limit * 34.269f;
    if (!(v > 0)) return 0;
    return v >= 65535.0f ? 65535 : static_cast<u16>(v);
}

}  // namespace

// m_lastInRangeVel at -100 means no in-range velocity yet. m_duzInhibited starts at 1, so the
// first release is reported as an event but an inhibit at start is not.
TKirvan::TKirvan()
    : TAsciiSensor(kKind),
      m_decodedSurcharge(0),
      m_surchargeRefLvl(0),
      m_surchargeStableCnt(0),
      m_surchargeLvlOffset(0),
      m_lastGoodLvl(0),
      m_lvlHoldCnt(0),
      m_lastGoodVel(0),
      m_velHoldCnt(0),
      m_lastInRangeVel(-100.0f),
      m_cutoutHoldCnt(0),
      m_surchargeActive(0),
      m_duzInhibited(1) {}

// Offsets are fixed by hand: 12 serial bytes at 10, the date at 22, four floats from 26, the count
// at 42 and seven floats from 44 to 71. Byte 1 has no field and stays zero from the memset.
void TKirvan::Serialize(const TSensorInfo& s, u8* out) {
    std::memset(out, 0, kInfoSize);
    out[0] = s.formatBits;
    TLeBytes::PutF32(out + 2, s.bootVersion);
    TLeBytes::PutF32(out + 6, s.fwRevision);
    std::memcpy(out + 10, s.serial, sizeof s.serial);
    TLeBytes::PutU32(out + 22, s.calDate);
    const f32 f[] = {s.surfaceVel, s.distance, s.minDistance, s.maxDistance};
    for (u32 i = 0; i < 4; ++i) TLeBytes::PutF32(out + 26 + 4 * i, f[i]);
    TLeBytes::PutU16(out + 42, s.distCount);
    const f32 g[] = {s.temperature, s.surchargeLvl, s.pmr, s.nos, s.level, s.velocity, s.flow};
    for (u32 i = 0; i < 7; ++i) TLeBytes::PutF32(out + 44 + 4 * i, g[i]);
}

TKirvan::TSensorInfo TKirvan::GetSensorInfo() { return Locked(m_sensorInfo); }

void TKirvan::Init(SensorPortT port) {
    Lock();
    TakePort(port);
    // The format bits outlive the reset of the reading; the other fields start again from their
    // defaults.
    const u8 format = m_sensorInfo.formatBits;
    m_sensorInfo = TSensorInfo();
    m_sensorInfo.formatBits = format;
    m_buf.Clear();
    m_decodedSurcharge = 0;
    m_surchargeRefLvl = 0;
    m_surchargeStableCnt = 0;
    // The offset starts from the program's value, so one learned by UpdateSurchargeLvlAutoCal is
    // lost at the next Init. The port check keeps an invalid port from being used as an index.
    m_surchargeLvlOffset = port < kNumPorts ? m_pgm->GetKirVanSurchargeLvlCal(port) : 0;
    m_lastGoodLvl = 0;
    m_lvlHoldCnt = 0;
    m_lastGoodVel = 0;
    m_velHoldCnt = 0;
    m_lastInRangeVel = -100.0f;
    m_cutoutHoldCnt = 0;
    m_surchargeActive = 0;
    Unlock();
}

// ---- bus ----

std::string TKirvan::FftLimitFrame(f32 minLimit, f32 maxLimit) {
    // The offsets 6, 14 and 19 are the places of XXXX, YYYY and CCCC in the table text. Both
    // limits must be written before the checksum is taken, since it covers them.
    std::string f = kCmdTable[3].text;
    TAsciiFrame::IntToAscii(FftLimitWord(minLimit), &f[6]);
    TAsciiFrame::IntToAscii(FftLimitWord(maxLimit), &f[14]);
    TAsciiFrame::IntToAscii(TAsciiFrame::CalculateCksum(&f[0], &f[f.size() - 1], '[', ']'), &f[19]);
    return f;
}

// Sends the next step of the range first to last; 0 tells the caller that the range is finished. A
// reset starts the range again and clears m_lastStepOk, so a query without a good reply does not
// pass as fresh in ProcessRawDataForDiagnostic.
u8 TKirvan::SendCmd(u8 first, u8 last, char reset, u32* state) {
    if (reset != 0) {
        StartSteps(first, last);
        m_lastStepOk = 0;
    }
    const TAsciiFrame::TCmd* c = NextStep(first, last, state);
    if (c == nullptr) return 0;
    std::string text = c->text;
    if (m_cmdIndex == 3) text = FftLimitFrame(m_pgm->GetKirVanMinFFTLimit(m_port), m_pgm->GetKirVanMaxFFTLimit(m_port));
    TAsciiFrame::Send(m_uartPtr, text);
    return 1;
}

u8 TKirvan::SendBootCmds(char reset, u32* state, MeasureTypeT) { return SendCmd(0, 2, reset, state); }
u8 TKirvan::SendGetDataCmds(char reset, u32* state, MeasureTypeT) { return SendCmd(3, 5, reset, state); }

// A reply in error or still incomplete leaves the index alone, so the same decoder stays selected.
void TKirvan::Advance(u8 result) {
    if (result == DECODE_DONE) ++m_cmdIndex;
}

u8 TKirvan::DecodeResponse(u16 length, MeasureTypeT type) {
    const std::string r = TAsciiFrame::Reply(length);
    u8 result = DECODE_ERROR;
    switch (m_cmdIndex) {
        case 0: result = DecodeBootMsg(r); break;
        case 1: result = DECODE_DONE; break;  // the unsolicited logon: whatever arrived
        case 2: result = DecodeForcedLogonMsg(r); break;
        case 3: result = DecodeFFTLimitResponse(r); break;
        case 4: result = DecodeDataResponse(r, type); break;
        case 5: result = DecodeFFTResponse(r); break;
        default: Q_FAIL(kModule); return DECODE_ERROR;
    }
    Advance(result);
    // Tells how the latest reply went, whichever step it belonged to; a reply still waiting for
    // more bytes counts as good.
    m_lastStepOk = result != DECODE_ERROR ? 1 : 0;
    return result;
}

// Reads the version from the fifth character after the start of BOOT up to the next blank: "BOOT
// 1.2 " gives 1.2. A missing or unreadable version is stored as 0 and the step still completes, so
// boot goes on without it.
u8 TKirvan::DecodeBootMsg(const std::string& r) {
    f32 version = 0;
    const size_t b = r.find("BOOT");
    if (b != std::string::npos && b + 5 <= r.size()) {
        const size_t blank = r.find(' ', b + 5);
        f32 v = 0;
        if (blank != std::string::npos && TAsciiFrame::ReadNumber(r.substr(b + 5, blank - b - 5), v)) version = v;
    }
    Lock();
    m_sensorInfo.bootVersion = version;
    Unlock();
    return DECODE_DONE;
}

// Takes revision, serial and calibration date in that order, each search starting where the last
// one ended. Values go to locals first and are stored together, so a reply that fails halfway
// changes nothing.
u8 TKirvan::DecodeForcedLogonMsg(const std::string& r) {
    if (r.find('!') != std::string::npos) return DECODE_MORE_BYTES;
    if (r.find("\r\n>") != std::string::npos) return DECODE_MORE_BYTES;
    if (r.size() < 62 || r.size() > 82) return DECODE_ERROR;
    if (r.find("450") == std::string::npos) return DECODE_ERROR;
    // The text after the next blank from pos up to the blank after it.
    auto word = [&r](size_t pos, std::string& out) {
        // Returns the position of the closing blank, from which the next search goes on: "REV 1.05
        // S/N" gives 1.05. Both blanks are needed, so a word cut off at the end of the reply
        // fails.
        const size_t a = r.find(' ', pos);
        if (a == std::string::npos) return std::string::npos;
        const size_t b = r.find(' ', a + 1);
        if (b == std::string::npos) return std::string::npos;
        out = r.substr(a + 1, b - a - 1);
        return b;
    };
    std::string text;
    size_t p = r.find("REV");
    if (p == std::string::npos || (p = word(p, text)) == std::string::npos) return DECODE_ERROR;
    f32 rev = 0;
    if (!TAsciiFrame::ReadNumber(text, rev)) return DECODE_ERROR;
    p = r.find("S/N", p);
    if (p == std::string::npos || (p = word(p, text)) == std::string::npos) return DECODE_ERROR;
    // Shorter serials are padded with zeros and longer ones cut at 12, so a full one has no
    // terminator.
    char serial[12] = {};
    std::memcpy(serial, text.data(), text.size() < 12 ? text.size() : 12);
    p = r.find("CAL", p);
    if (p == std::string::npos || (p = r.find(' ', p)) == std::string::npos) return DECODE_ERROR;
    long parts[3];
    const char seps[3] = {'/', '/', ']'};
    size_t from = p + 1;
    for (int i = 0; i < 3; ++i) {
        // Each date part must have at least one character before its separator: " 03/15/20]" gives
        // 3, 15 and 20. Text that is not a number reads as 0 through strtol.
        const size_t s = r.find(seps[i], from);
        if (s == std::string::npos || s == from) return DECODE_ERROR;
        parts[i] = std::strtol(r.substr(from, s - from).c_str(), nullptr, 10);
        from = s + 1;
    }
    Lock();
    m_sensorInfo.fwRevision = rev;
    std::memcpy(m_sensorInfo.serial, serial, sizeof serial);
    m_sensorInfo.calDate = TAsciiFrame::DateSeconds(parts[0], parts[1], parts[2]);
    Unlock();
    return DECODE_DONE;
}

u8 TKirvan::DecodeFFTLimitResponse(const std::string& r) {
    // With the length fixed at 4, the find succeeds only when the reply is exactly these four
    // characters.
    return r.size() == 4 && r.find("!\r\n>") != std::string::npos ? DECODE_DONE : DECODE_ERROR;
}

// Decodes into a copy of the reading and stores it only after the fields and the checksum pass, so
// a bad reply leaves the last reading whole.
u8 TKirvan::DecodeDataResponse(const std::string& r, MeasureTypeT type) {
    if (r.find('!') != std::string::npos) return DECODE_MORE_BYTES;
    const size_t open = r.find('[');
    const size_t close = r.find(']');
    if (open == std::string::npos || close == std::string::npos) return DECODE_ERROR;
    size_t p = r.find_first_of("+-", open);
    if (p == std::string::npos) return DECODE_ERROR;
    TSensorInfo s = GetSensorInfo();
    f32 skipped = 0;
    f32 distCount = 0;  // read as text below
    // The 14 blank-separated fields in the order they are sent. Entries pointing at skipped are
    // stepped over without being parsed, so their text cannot fail the reply.
    f32* const fields[14] = {&s.surfaceVel, &skipped, &s.distance, &s.minDistance, &s.maxDistance, &skipped,
                             &distCount, &skipped, &s.temperature, &skipped, &skipped, &s.surchargeLvl, &s.pmr,
                             &s.nos};
    for (u32 k = 0; k < 14; ++k) {
        if (k > 0) {
            const size_t blank = r.find(' ', p);
            if (blank == std::string::npos) return DECODE_ERROR;
            p = blank + 1;
        }
        if (fields[k] == &skipped) continue;
        const std::string text = TAsciiFrame::Field(r, p, " ");
        if (fields[k] == &distCount) {
            s.distCount = TAsciiFrame::IntFromAscii(text);
        } else if (!TAsciiFrame::ReadNumber(text, *fields[k])) {
            return DECODE_ERROR;
        }
    }
    // The temperature is sent 20 too high: 45 stands for 25. This has to come before the range
    // check and the speed of sound factor, which both expect the true value.
    s.temperature -= 20.0f;
    const size_t hash = r.find('#', p);
    if (hash == std::string::npos) return DECODE_ERROR;
    const std::string ck = TAsciiFrame::Field(r, hash + 1, " ");
    if (!TAsciiFrame::IsHex4(ck) ||
        TAsciiFrame::IntFromAscii(ck) != TAsciiFrame::CalculateCksum(&r[open], &r[close], '[', ']'))
        return DECODE_ERROR;
    // The order matters: the range check works on distances as sent and replaces an impossible
    // temperature before ProcessRawUsonicParam scales by it.
    RangeCkDlineParam(s);
    ProcessRawUsonicParam(s);
    ProcessRawSurchargeLvlParam(s, type);
    Lock();
    // Level, velocity and flow are results of the processing, not of this reply. They are taken
    // again under the lock, because the copy made at the start may be out of date by now.
    const TSensorInfo old = m_sensorInfo;
    m_sensorInfo = s;
    m_sensorInfo.level = old.level;
    m_sensorInfo.velocity = old.velocity;
    m_sensorInfo.flow = old.flow;
    m_decodedSurcharge = s.surchargeLvl;
    Unlock();
    // DuzEnable reads the reading back through GetSensorInfo, so it has to follow the store to
    // judge the new values.
    DuzEnable();
    return DECODE_DONE;
}

// Accepts a spectrum only at its exact length and with a matching checksum. The words are built in
// a local buffer and copied in one go under the lock, so a reader that takes the lock never gets
// half a spectrum.
u8 TKirvan::DecodeFFTResponse(const std::string& r) {
    if (r.find('!') != std::string::npos) return DECODE_MORE_BYTES;
    if (r.size() != kFftReplyLen) return DECODE_ERROR;
    const size_t open = r.find('[');
    const size_t close = r.find(']');
    if (open == std::string::npos || close == std::string::npos) return DECODE_ERROR;
    const size_t hash = r.find('#', open);
    if (hash == std::string::npos) return DECODE_ERROR;
    const std::string ck = TAsciiFrame::Field(r, hash + 1, " ").substr(0, 4);
    if (!TAsciiFrame::IsHex4(ck) ||
        TAsciiFrame::IntFromAscii(ck) != TAsciiFrame::CalculateCksum(&r[open], &r[close], '[', ']'))
        return DECODE_ERROR;
    // Exactly the port's slot: any other number of groups is a bad reply and
    // leaves the last spectrum as it was.
    const size_t first = open + 3;
    const size_t stop = close < hash ? close : hash;
    if (stop < first || stop - first != 4 * kFftWords) return DECODE_ERROR;
    u8 words[kUtilBufSize];
    for (size_t i = 0; i < kFftWords; ++i) TLeBytes::PutU16(words + 2 * i, TAsciiFrame::IntFromAscii(r.substr(first + 4 * i, 4)));
    if (m_port >= kNumPorts) {
        Q_FAIL(kModule);
        return DECODE_ERROR;
    }
    Lock();
    std::memcpy(m_utilBuff[m_port], words, kUtilBufSize);
    Unlock();
    return DECODE_DONE;
}

// ---- decode-time steps ----

void TKirvan::RangeCkDlineParam(TSensorInfo& s) {
    const f32 height = m_pgm->GetKirVanUsonicHeight(m_port);
    for (f32* d : {&s.distance, &s.minDistance, &s.maxDistance}) {
        if (*d < 0 || *d > 900) *d = height;
    }
    auto clamp = [](f32& v, f32 lo, f32 hi) { v = v < lo ? lo : (v > hi ? hi : v); };
    clamp(s.nos, 0, 99.99f);
    clamp(s.pmr, 0, 99.99f);
    if (s.temperature < -20 || s.temperature > 80) s.temperature = 25.0f;
    if (s.distCount > 255) s.distCount = 255;
}

void TKirvan::ProcessRawUsonicParam(TSensorInfo& s) {
    const f32 range = m_pgm->GetKirVanUsonicType(m_port) == 1 ? 3.0f : 1.0f;
    // Speed of sound at the measured temperature over that at 25 degrees: 25 * 0.586 + 331.9 =
    // 346.55 gives 1, while 0 degrees gives about 0.958 and so a shorter distance.
    const f32 factor = (s.temperature * 0.586f + 331.9f) / 346.55f;
    for (f32* d : {&s.distance, &s.minDistance, &s.maxDistance}) *d = *d * range * factor;
}

void TKirvan::ProcessRawSurchargeLvlParam(TSensorInfo& s, MeasureTypeT type) {
    // A sent 1 means level 0 and 2.5 means 4.5. A calibration sees the level without the offset,
    // as the offset is what it is there to find.
    s.surchargeLvl = 3.0f * s.surchargeLvl - 3.0f;
    if (type != MEASURE_CALIBRATION) s.surchargeLvl += m_surchargeLvlOffset;
}

// The program counts ports from 1 and src - 1 is the port. Null means no usable DUZ: source out of
// range, another sensor type on that port, or no driver of that class; callers must check for it.
TVuko* TKirvan::GetDuzDriver() {
    const u8 src = m_pgm->GetKirVanDuzSrc(m_port);
    if (src < 1 || src > kNumPorts) return nullptr;
    const SensorPortT p = static_cast<SensorPortT>(src - 1);
    if (TSensor::GetSensorType(p) != SENSOR_DUZ) return nullptr;
    return dynamic_cast<TVuko*>(GetSensorDriver(p));
}

// Releases the DUZ when enough echoes show a short distance or when the surcharge level reaches
// its trigger. Events are added only on a change, but the inhibit flag is set on each call and the
// channels are zeroed again on each inhibited one.
u8 TKirvan::DuzEnable() {
    TVuko* duz = GetDuzDriver();
    if (duz == nullptr) return 0;
    const TSensorInfo s = GetSensorInfo();
    const bool wanted = (s.distCount >= m_pgm->GetKirVanNoh(m_port) && s.distance <= m_pgm->GetKirVanDuzDistTurnOn(m_port)) ||
                        s.surchargeLvl >= m_pgm->GetKirVanDuzLvlTrig(m_port);
    if (wanted) {
        if (m_duzInhibited == 1) AddEvent(TEventIds::EVT_DUZ_ENABLED);
        duz->SetInhibit(0);
        m_duzInhibited = 0;
        return 1;
    }
    if (m_duzInhibited == 0) AddEvent(TEventIds::EVT_DUZ_DISABLED);
    duz->SetInhibit(1);
    m_duzInhibited = 1;
    UpdateDuzDataForInhibit();
    return 0;
}

// Sets only the now-values to zero, so an idle DUZ does not go on showing its last reading. The
// scan ends at the first free channel.
void TKirvan::UpdateDuzDataForInhibit() {
    // Only the channels of this Kir-Van's DUZ: a second pair keeps its own.
    const u8 src = m_pgm->GetKirVanDuzSrc(m_port);
    const u32 t = TTimeDate::GetSecondsSince2K();
    for (u8 c = 0; c < TPgmSettings::NUM_LOG_CHANNELS; ++c) {
        TPgmSettings::LogChanStruct ch;
        if (!m_pgm->GetLogChanSetupInfo(c, ch) || ch.source == DATA_SRC_NONE) break;
        if (ch.source == src && ch.sensorType == SENSOR_DUZ &&
            (ch.param == PARAM_CONDUCTIVITY || ch.param == PARAM_SURCHARGE_VELOCITY))
            dataLogG.SetNow(t, c, 0.0f);
    }
}

// Decides whether the DUZ supplies level and velocity. Beyond a release it needs enough
// conductivity, and the distance is held against the switch limit instead of the turn-on limit. It
// reads m_sensorInfo without locking; ProcessRawData holds the lock around it. With quiet set the
// state still changes, only the event is left out.
u8 TKirvan::SwitchToDuz(char quiet) {
    TVuko* duz = GetDuzDriver();
    if (duz == nullptr) return 0;
    const TSensorInfo& s = m_sensorInfo;
    const bool holds = duz->IsInhibited() == 0 && duz->GetConductivity() >= m_pgm->GetKirVanDuzCondTrig(m_port) &&
                       (s.surchargeLvl >= m_pgm->GetKirVanDuzLvlTrig(m_port) ||
                        (s.distCount >= m_pgm->GetKirVanNoh(m_port) && s.distance <= m_pgm->GetKirVanDuzDistSwitch(m_port)));
    if (holds != (m_surchargeActive == 1)) {
        m_surchargeActive = holds ? 1 : 0;
        if (quiet == 0) AddEvent(holds ? TEventIds::EVT_SURCHARGE_ACTIVE : TEventIds::EVT_SURCHARGE_CLEAR);
        // Values of the two sources must not meet in one median, so both filters start again at a
        // change.
        EmptyRings();
    }
    return holds ? 1 : 0;
}

void TKirvan::EmptyRings() {
    m_lvlMedian.Empty();
    m_velMedian.Empty();
}

// Learns the offset that brings a steady surcharge level to zero. With a trigger count of 3 and a
// variation of 0.05, levels 2.00, 2.01, 2.02 and 2.02 count 0, 1, 2 and 3, and the fourth one
// calibrates. An active surcharge stops it, so real pressure is not calibrated away.
void TKirvan::UpdateSurchargeLvlAutoCal() {
    if (m_pgm->GetKirVanSurchargeAutoCalEn(m_port) == 0 || SwitchToDuz(0) == 1) {
        m_surchargeStableCnt = 0;
        return;
    }
    const f32 lvl = m_sensorInfo.surchargeLvl;
    if (std::fabs(lvl - m_surchargeRefLvl) <= m_pgm->GetKirVanSurchargeStabVar(m_port)) {
        if (m_surchargeStableCnt < 255) ++m_surchargeStableCnt;
    } else {
        m_surchargeStableCnt = 0;
    }
    if (m_surchargeStableCnt < m_pgm->GetKirVanSurchargeTrigCt(m_port)) {
        // The reference follows the reading while counting, so each level is compared with the one
        // before it and a slow drift still counts as steady.
        m_surchargeRefLvl = lvl;
        return;
    }
    // The level already contains the present offset, so the difference is the negated raw level:
    // offset 0.5 and level 0.2 give 0.3, and the same raw level of -0.3 then reads 0. A candidate
    // outside the program's limits is dropped and the count starts again.
    const f32 candidate = m_surchargeLvlOffset - lvl;
    if (candidate >= m_pgm->GetKirVanSurchargeAutoMin(m_port) && candidate <= m_pgm->GetKirVanSurchargeAutoMax(m_port)) {
        m_surchargeLvlOffset = candidate;
        m_surchargeRefLvl = 0;
    }
    m_surchargeStableCnt = 0;
}

// ---- processing ----

bool TKirvan::QualityGood() const {
    const u32 p = m_port;
    const f32 nos = m_sensorInfo.nos, pmr = m_sensorInfo.pmr;
    auto outside = [](f32 v, f32 lo, f32 hi) { return v < lo || v > hi; };
    if (outside(nos, m_pgm->GetKirVanNos1Min(p), m_pgm->GetKirVanNos1Max(p)) ||
        outside(pmr, m_pgm->GetKirVanPmr1Min(p), m_pgm->GetKirVanPmr1Max(p)))
        return false;
    return !(outside(pmr, m_pgm->GetKirVanPmr2Min(p), m_pgm->GetKirVanPmr2Max(p)) &&
             outside(nos, m_pgm->GetKirVanNos2Min(p), m_pgm->GetKirVanNos2Max(p)));
}

// Turns a surface velocity into a mean one. With method 0 and device type 0 the factor depends on
// the fill ratio: depth 11 and level 5.5 give about 1.011. Otherwise it is 0.95. The result is a
// magnitude, so the sign is lost, and without a primary device it is 0.
f32 TKirvan::CalcAvgVelocity(float level, float surfaceVelocity, MeasureTypeT type) {
    TPrimaryDevice* dev = GetPrimaryDevice();
    if (dev == nullptr) return 0;
    double mean;
    if (m_pgm->GetKirVanVelMethod(m_port) == 0 && dev->GetType() == 0) {
        static const f32 kC[6] = {-0.0031f, -0.0311f, -1.2369f, 3.4154f, -3.1383f, 1.362f};
        const double d = dev->GetMaxLvl();
        // A level at or above the full depth is taken as 99 percent full, which keeps the ratio
        // below 1.
        const double h = level >= d ? 0.99 * d : level;
        const double r = h / d;
        double f = 0;
        for (u32 i = 0; i < 6; ++i) f += static_cast<double>(kC[i]) * std::pow(r, 6 - static_cast<int>(i));
        f += 8.364 / std::pow(d + 5, 1.5) + 0.635;
        mean = surfaceVelocity * f;
    } else {
        mean = surfaceVelocity * 0.95;
    }
    if (type != MEASURE_CALIBRATION) mean *= m_pgm->GetKirVanSiteMultiplier(m_port);
    const f32 out = static_cast<f32>(mean);
    return out < 0 ? -out : out;
}

void TKirvan::CalcFlow() {
    TPrimaryDevice* dev = GetPrimaryDevice();
    double q = 0, qs = 0;
    // The flow that the sediment depth alone would carry at the same velocity is taken off: 10
    // less 2 gives 8, and a flow not above the sediment's gives 0. On a device error the previous
    // flow stays.
    if (dev == nullptr || dev->CalcFlow(q, m_sensorInfo.level, m_sensorInfo.velocity) != 0 ||
        dev->CalcFlow(qs, m_pgm->GetKirVanUsonicSediment(m_port), m_sensorInfo.velocity) != 0) {
        AddEvent(TEventIds::EVT_PRIMARY_DEVICE_ERROR);
        return;
    }
    m_sensorInfo.flow = std::fabs(q) > std::fabs(qs) ? static_cast<f32>(q - qs) : 0.0f;
}

// One reading on its own, without holds or medians, so a poor value shows at once as level 0 or
// the substitute velocity. After a failed step level and velocity stay and only the flow is worked
// out again.
void TKirvan::ProcessRawDataForDiagnostic(MeasureTypeT type) {
    const u32 p = m_port;
    TSensorInfo& s = m_sensorInfo;
    if (m_lastStepOk != 0) {
        f32 level = m_pgm->GetKirVanUsonicHeight(p) - s.distance;
        if (type != MEASURE_CALIBRATION) level += m_pgm->GetKirVanUsonicLvlCal(p);
        if (s.distCount < m_pgm->GetKirVanNoh(p)) level = 0;
        f32 vel = s.surfaceVel;
        if (level < m_pgm->GetKirVanLowLvlCutout(p) || !QualityGood())
            vel = m_pgm->GetKirVanSubstituteVel(p);
        else
            vel = CalcAvgVelocity(level, vel, type);
        if (vel == 0 || vel < m_pgm->GetKirVanMinVelCutout(p) || vel > m_pgm->GetKirVanMaxVelCutout(p))
            vel = m_pgm->GetKirVanSubstituteVel(p);
        s.level = level;
        s.velocity = vel;
    }
    CalcFlow();
}

void TKirvan::RoutineReading() {
    const u32 p = m_port;
    TSensorInfo& s = m_sensorInfo;
    // The end of this method may add the mounting height to the surcharge level and averaging
    // overwrites it, so each pass starts again from the decoded value.
    s.surchargeLvl = m_decodedSurcharge;
    const f32 height = m_pgm->GetKirVanUsonicHeight(p);
    const f32 nol = m_pgm->GetKirVanNol(p);
    const f32 sub = m_pgm->GetKirVanSubstituteVel(p);
    f32 level = height - s.distance + m_pgm->GetKirVanUsonicLvlCal(p);
    f32 vel = s.surfaceVel;
    f32 ratio = 1.0f;
    bool substituted = false;
    // Comes before the switch decision and may itself call SwitchToDuz. The second call then finds
    // the state already changed, so a change gives one event.
    UpdateSurchargeLvlAutoCal();
    const bool surcharge = SwitchToDuz(0) == 1;
    if (surcharge) {
        TVuko* duz = GetDuzDriver();
        vel = duz != nullptr ? duz->GetLastVelocity() : 0;
        TPrimaryDevice* dev = GetPrimaryDevice();
        level = dev != nullptr ? static_cast<f32>(dev->GetMaxLvl()) : 0;
        if (m_pgm->GetKirVanDuzReversed(p) != 0) vel = -vel;
        vel *= m_pgm->GetKirVanDuzVelMultiplier(p);
    } else {
        if (s.distCount < m_pgm->GetKirVanNoh(p)) {
            // With a hold count of 3, three poor readings in a row repeat the last good level; the
            // fourth drops it to 0 and empties the median. A count below 1 turns holding off.
            if (nol >= 1 && m_lvlHoldCnt < nol) {
                ++m_lvlHoldCnt;
            } else {
                m_lastGoodLvl = 0;
                m_lvlMedian.Empty();
            }
            level = m_lastGoodLvl;
        } else {
            m_lvlHoldCnt = 0;
            // Must be taken before m_lastGoodLvl is overwritten. A held velocity is scaled by it:
            // level 10 to 12 gives 1.2, so a held 2 becomes 2.4.
            ratio = m_lastGoodLvl <= 0 ? 1.0f : level / m_lastGoodLvl;
            m_lastGoodLvl = level;
        }
        if (level < m_pgm->GetKirVanLowLvlCutout(p)) {
            vel = sub;
            substituted = true;
        } else if (QualityGood()) {
            m_velHoldCnt = 0;
            m_lastGoodVel = vel;
        } else {
            if (nol >= 1 && m_velHoldCnt < nol) {
                ++m_velHoldCnt;
            } else {
                m_lastGoodVel = 0;
                m_velMedian.Empty();
            }
            vel = m_lastGoodVel * ratio;
        }
        // m_lastGoodVel is a surface velocity and still needs this conversion. The substitute is
        // used as it stands.
        if (!substituted) vel = CalcAvgVelocity(level, vel, MEASURE_ROUTINE);
        if (vel == 0) {
            vel = sub;
            m_velMedian.Empty();
        } else if (vel < m_pgm->GetKirVanMinVelCutout(p) || vel > m_pgm->GetKirVanMaxVelCutout(p)) {
            // Here the held value is already a mean velocity, so it is only scaled by the level
            // ratio. Until an in-range velocity has been seen the substitute is used.
            if (nol >= 1 && m_lastInRangeVel > -100.0f && m_cutoutHoldCnt < nol) {
                ++m_cutoutHoldCnt;
                vel = m_lastInRangeVel * ratio;
            } else {
                vel = sub;
            }
        } else {
            m_cutoutHoldCnt = 0;
            m_lastInRangeVel = vel;
        }
    }
    vel = m_velMedian.Median(vel, m_pgm->GetKirVanVelFilterSize(p));
    level = m_lvlMedian.Median(level, m_pgm->GetKirVanLvlFilterSize(p));
    s.level = level;
    s.velocity = vel;
    m_lastVelocity = vel;
    CalcFlow();
    // Stays last, because the auto calibration and the switch decision compare the level without
    // the added height.
    if (s.surchargeLvl > m_pgm->GetKirVanDuzLvlTrig(p)) s.surchargeLvl = s.surchargeLvl + height - 4.25f;
}

// A pass with logNow 0 takes a new reading, and one with logNow set only stores what was gathered.
// Routine readings go through the diagnostic step first and RoutineReading then overwrites its
// level and velocity.
void TKirvan::ProcessRawData(MeasureTypeT type, TTimeDate& time, char logNow) {
    Lock();
    if (logNow == 0) {
        ProcessRawDataForDiagnostic(type);
        if (type != MEASURE_ROUTINE) WriteRawRecord();
    }
    if (type == MEASURE_ROUTINE) ProcessRawDataForLogging(MEASURE_ROUTINE, time, logNow);
    Unlock();
}

void TKirvan::ProcessRawDataForLogging(MeasureTypeT type, TTimeDate& time, char logNow) {
    if (logNow == 0) {
        RoutineReading();
        const TSensorInfo& s = m_sensorInfo;
        // The order must match the BUF_ indexes by which AvgBufferMeasurement takes the means
        // back.
        const f32 v[BUF_COUNT] = {s.level, s.velocity, s.flow, s.temperature, s.surfaceVel, s.distance,
                                  s.minDistance, s.maxDistance, static_cast<f32>(s.distCount), s.surchargeLvl,
                                  s.pmr, s.nos};
        m_buf.Add(v);
    }
    StoreDataAndProcessFlow(time, type, logNow);
}

void TKirvan::AvgBufferMeasurement() {
    f32 m[BUF_COUNT];
    // With no means to take, the last reading stays as it is.
    if (!m_buf.TakeMeans(m)) return;
    TSensorInfo& s = m_sensorInfo;
    s.level = m[BUF_LEVEL];
    s.velocity = m[BUF_VELOCITY];
    s.flow = m[BUF_FLOW];
    s.temperature = m[BUF_TEMP];
    s.surfaceVel = m[BUF_SURFACE_VEL];
    s.distance = m[BUF_DIST];
    s.minDistance = m[BUF_MIN_DIST];
    s.maxDistance = m[BUF_MAX_DIST];
    // The mean count loses its fraction, 12.7 becoming 12, and is capped so that the cast stays in
    // range.
    s.distCount = m[BUF_DIST_COUNT] >= 65535.0f ? 65535 : static_cast<u16>(m[BUF_DIST_COUNT]);
    s.surchargeLvl = m[BUF_SURCHARGE];
    s.pmr = m[BUF_PMR];
    s.nos = m[BUF_NOS];
}

// Pairs the present reading with the channel parameters and returns the number of pairs. The
// caller's array must hold them all; the assertion ties a longer list to kMaxChannelValues.
u32 TKirvan::ChannelValues(TPortChannels::ParamValueStruct* out) {
    const TSensorInfo& s = m_sensorInfo;
    const TPortChannels::ParamValueStruct values[] = {
        {PARAM_LEVEL, s.level},
        {PARAM_VELOCITY, s.velocity},
        {PARAM_FLOW, s.flow},
        {PARAM_TEMPERATURE, s.temperature},
        {PARAM_SURFACE_VELOCITY, s.surfaceVel},
        {PARAM_DISTANCE, s.distance},
        {PARAM_MIN_DISTANCE, s.minDistance},
        {PARAM_MAX_DISTANCE, s.maxDistance},
        {PARAM_DISTANCE_COUNT, static_cast<f32>(s.distCount)},
        {PARAM_SURCHARGE_LEVEL, s.surchargeLvl},
        {PARAM_PMR, s.pmr},
        {PARAM_NOS, s.nos},
    };
    static_assert(sizeof values / sizeof values[0] <= kMaxChannelValues, "channel values");
    std::copy(std::begin(values), std::end(values), out);
    return static_cast<u32>(sizeof values / sizeof values[0]);
}
