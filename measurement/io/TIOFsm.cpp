/*
 * Runs a plug-in I/O module as a QP active object: it powers the module, checks its calibration
 * record, makes its pins match the channels enabled in the program, and then moves values between
 * pins and cached fields. RunState handles one cycle, which is Init followed by RefreshIO, and
 * SleepState waits for the next reason to run. A failed device step returns false up through the
 * chain, and the cycle then marks the module as not connected. Other threads meet the cycle
 * through atomics for output requests and readings, and through m_lock for samples and totals.
 */
#include "TIOFsm.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "ConfigLinks.h"
#include "Crc.h"
#include "DriverLinks.h"
#include "QAssert.h"
#include "TDataLog.h"
#include "TEventIds.h"
#include "TEvt.h"
#include "TGenSettings.h"
#include "TIoCalCheck.h"
#include "TIoScaling.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TSpiPortExpander.h"
#include "TStatusField.h"
#include "TTimer.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"

namespace {

constexpr char kModule[] = "TIOFsm";
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

// The calibration record.
constexpr u32 kBodyCrc = 10;   // CRC of bytes 14-44
// Bytes 0-11 include the stored body CRC at 10, so a good head CRC vouches for the body CRC as
// well.
constexpr u32 kHeadCrc = 12;   // CRC of bytes 0-11
constexpr u32 kBodyStart = 14;
constexpr u32 kModel = 18;
// Each input takes 4 bytes: input 0 has 25-28 and input 1 has 29-32. The three outputs follow from
// 33 and end at 44, the last byte of the body.
constexpr u32 kAiCounts = 25;  // per input: u16 at 4 mA, u16 at 20 mA
constexpr u32 kAoCounts = 33;  // per output

constexpr u8 kEepromAddr = 0x00;
constexpr u8 kExpAddr[TIOFsm::EXP_COUNT] = {0x75, 0x74, 0x76};
constexpr u8 kDacAddr[TIOFsm::kAOs] = {0x18, 0x1B, 0x1A};
constexpr u8 kAdcAddr[TIOFsm::kAIs] = {0x48, 0x49};

// Expander pins: expander, pin, on level, off level.
constexpr u8 EA = TIOFsm::EXP_EA, EB = TIOFsm::EXP_EB, EC = TIOFsm::EXP_EC;
constexpr u8 kMarkerPin = 11;  // EA: reads 0 once configured
// The digital supply pin is active low (0 switches it on), while the two pins at 14 and 15 are
// active high. ReconcileDI relies on this.
constexpr u8 kDiDigSupplyPin = 12, kDiVolRefPin = 13, kDiSupplyPins[2] = {14, 15};
constexpr u8 kAiSupplyPins[2] = {0, 1}, kAoSupplyPins[2] = {2, 3};  // EC
using PinT = TIOFsm::PinMapT;
// The drive pin is on at 1 but the enable pin is on at 0, so code should go through Write(PinT,
// bool) and not use raw levels.
constexpr PinT m_relayGpioMap[TIOFsm::kDigital][2] = {  // drive, enable
    {{EC, 8, 1, 0}, {EC, 9, 0, 1}},
    {{EC, 10, 1, 0}, {EC, 11, 0, 1}},
    {{EC, 12, 1, 0}, {EC, 13, 0, 1}},
    {{EC, 14, 1, 0}, {EC, 15, 0, 1}}};
constexpr PinT m_doGpioMap[TIOFsm::kDigital] = {{EB, 12, 0, 1}, {EB, 13, 0, 1}, {EB, 14, 0, 1}, {EB, 15, 0, 1}};
constexpr PinT m_aoGpioMap[TIOFsm::kAOs][2] = {  // loop power (on = internal), enable
    {{EB, 4, 1, 0}, {EB, 5, 0, 1}},
    {{EB, 6, 1, 0}, {EB, 7, 0, 1}},
    {{EB, 8, 1, 0}, {EB, 9, 0, 1}}};
constexpr PinT m_aiGpioMap[TIOFsm::kAIs][2] = {{{EB, 0, 0, 1}, {EB, 1, 0, 1}}, {{EB, 2, 0, 1}, {EB, 3, 0, 1}}};
constexpr PinT m_diGpioMap[TIOFsm::kDigital] = {{EA, 2, 1, 0}, {EA, 3, 1, 0}, {EA, 4, 1, 0}, {EA, 5, 1, 0}};

// Levels when the expanders are configured: -1 input, else the level.
constexpr s8 kIn = -1;
// Output levels equal the off levels in the maps above, so configuring leaves the channels off.
// For example, EC pin 9, the enable of relay 0, starts at 1, its off level. A changed polarity in
// a map needs the same change here.
constexpr s8 kCfgLevels[TIOFsm::EXP_COUNT][16] = {
    {kIn, kIn, kIn, kIn, kIn, kIn, kIn, 1, kIn, kIn, kIn, 0, 1, 0, 0, 0},
    {1, 1, 1, 1, 0, 1, 0, 1, 0, 1, kIn, kIn, 1, 1, 1, 1},
    {0, 0, 0, 0, kIn, kIn, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1}};

// The four record groups lie 7 items apart, with the input as offset: input 0 uses items 6, 13, 20
// and 27, input 1 uses 7, 14, 21 and 28.
TIoTotalizer::RecordsT Records(u32 c) {
    auto item = [](u32 n) { return static_cast<TFlowTotNvRam::FlowTotDataItemT>(n); };
    return TIoTotalizer::RecordsT{item(6 + c), item(13 + c), item(20 + c), item(27 + c)};
}

constexpr u8 kLogChanSrcFree = 255;

// InitState subscribes to this list and Shutdown hands the same list to StopRefresh, so a signal
// added here is covered at both ends.
constexpr QP::QSignal kSignals[] = {IOMODULE_WAKE_SIG,       MINUTE_SIG,
                                    CYCLE_SIG,               PGM_CHANGED_SIG,
                                    GEN_SETTINGS_CHANGED_SIG, IO_REFRESH_TIMEOUT_SIG,
                                    REBOOT_SIG};

}  // namespace

// The configured and powered masks start at 0, so the first Reconcile sets up every enabled
// channel instead of taking it as done.
TIOFsm::TIOFsm()
    : TIoFsmBase(Q_STATE_CAST(&TIOFsm::InitState), kDigital),
      m_connected(0),
      m_reported(0),
      m_poweredOff(0),
      m_record{},
      m_recordOk(false),
      m_totals{TIoTotalizer(Records(0)), TIoTotalizer(Records(1))},
      m_relayCfg(0),
      m_doCfg(0),
      m_diCfg(0),
      m_diLevel(0),
      m_isAISysPwrEn(0),
      m_diVolRefApplied(0),
      m_mem(I2C_BUS_0),
      m_gpio{TExtGpioDriver(I2C_BUS_0, kExpAddr[0]), TExtGpioDriver(I2C_BUS_0, kExpAddr[1]),
             TExtGpioDriver(I2C_BUS_0, kExpAddr[2])},
      m_dac{TExtDacDriver(I2C_BUS_0, kDacAddr[0]), TExtDacDriver(I2C_BUS_0, kDacAddr[1]),
            TExtDacDriver(I2C_BUS_0, kDacAddr[2])},
      m_adc{TExtAdcDriver(I2C_BUS_0, kAdcAddr[0]), TExtAdcDriver(I2C_BUS_0, kAdcAddr[1])} {}

void TIOFsm::PostWake() { TEvt::Post(this, IOMODULE_WAKE_SIG); }

// Goes to the front of the queue, so the cycle is handled in RunState ahead of events already
// waiting.
void TIOFsm::PostCycle() { TEvt::PostLIFO(this, CYCLE_SIG); }

TIoFsmBase::AoCalPgmT TIOFsm::AoCalPgm(TPgmSettings* pgm, u8 c) const {
    return {pgm->GetAOChanScale(c), pgm->GetAOChanMeasuredLow(c), pgm->GetAOChanMeasuredHigh(c)};
}

bool TIOFsm::Enabled() const { return genSettingsG.GetRT54KEnFlgStat() != 0; }

// An expander index out of range gives false without touching a device, which callers treat like a
// failed write.
bool TIOFsm::WritePin(u8 exp, u8 pin, u8 level) {
    return exp < EXP_COUNT && m_gpio[exp].Write(static_cast<TExtGpioDriver::PinT>(pin), level);
}

bool TIOFsm::Write(const PinT& p, bool on) { return WritePin(p.exp, p.pin, on ? p.on : p.off); }

// ---- calls from other threads ---------------------------------------------------

u8 TIOFsm::GetModelType() const {
    // 2 means no module is connected. Otherwise the result tells whether the model byte is nonzero
    // (1) or zero (0).
    if (!IsModuleConnected()) return 2;
    return m_record[kModel] != 0 ? 1 : 0;
}

// Records the wanted state of a relay (actions 7-10) or digital output (11-14); the pin itself is
// written by the next RefreshIO. Action 12, for example, is bit 1 of m_doOn. A request made while
// the module is not connected is dropped.
void TIOFsm::UpdateAlarmActions(u8 action, char on) {
    if (!IsModuleConnected()) return;
    std::atomic<u8>* bits = nullptr;
    u8 bit = 0;
    if (action >= 7 && action <= 10) {
        bits = &m_relayOn;
        bit = static_cast<u8>(1u << (action - 7));
    } else if (action >= 11 && action <= 14) {
        bits = &m_doOn;
        bit = static_cast<u8>(1u << (action - 11));
    } else {
        return;  // not an action of the module
    }
    // The atomic operation returns the old bits, so a call that repeats the present state asks for
    // no extra cycle.
    const u8 before = on != 0 ? bits->fetch_or(bit) : bits->fetch_and(static_cast<u8>(~bit));
    if (((before & bit) != 0) != (on != 0)) Refresh();
}

// Gives the level cached by the last DigitalInRefresh, with no bus access on the caller's thread.
// On false, level is 0 and must not be taken for a real low input.
bool TIOFsm::ReadDIPin(u8 c, char& level) const {
    level = 0;
    if (c >= kDigital) return false;
    if (!Enabled() || !IsModuleConnected()) return false;
    level = static_cast<char>((m_diLevel.load() >> c) & 1u);
    return true;
}

bool TIOFsm::VerifyAI(u8 c, u16 lowCnt, u16 highCnt) {
    if (c >= kAIs) return false;
    return TIoCalCheck::VerifyAI(lowCnt, highCnt, TPgmFile::GetPgm()->GetAIChanScale(c));
}

// The getters read values cached by the cycle; an input out of range gives NaN.
f32 TIOFsm::GetAILoopValWithUserCal(u8 c) const { return c < kAIs ? m_ai[c].loop.load() : kNaN; }

f32 TIOFsm::GetAIPrcsVal(u8 c) const { return c < kAIs ? m_ai[c].value.load() : kNaN; }

f32 TIOFsm::GetAILoopValWithMfgCal(u8 c) const { return c < kAIs ? AILoopWithMfgCal(m_ai[c]) : kNaN; }

// Worked out from the program's calibration counts at each call, so a changed program shows at
// once. An input out of range gets the neutral gain 1, and GetAIUserOffset likewise gives 0.
f32 TIOFsm::GetAIUserGain(u8 c) const {
    if (c >= kAIs) return 1.0f;
    TPgmSettings* pgm = TPgmFile::GetPgm();
    return TIoScaling::AiUserGain(pgm->GetAIChanLowCalAdcCnt(c), pgm->GetAIChanHighCalAdcCnt(c));
}

f32 TIOFsm::GetAIUserOffset(u8 c) const {
    if (c >= kAIs) return 0.0f;
    TPgmSettings* pgm = TPgmFile::GetPgm();
    return TIoScaling::AiUserOffset(pgm->GetAIChanLowCalAdcCnt(c), pgm->GetAIChanHighCalAdcCnt(c));
}

// ---- totals ---------------------------------------------------------------------

void TIOFsm::ResetFlowTotalizer(u8 c) {
    if (c >= kAIs) return;
    // StoreAIMeasurements adds flow to these totals under the same lock, so a reset cannot fall in
    // the middle of an addition.
    std::lock_guard<std::mutex> g(m_lock);
    m_totals[c].ResetResettable();
}

void TIOFsm::ResetBothTotalizerOnDestructiveParamSet() {
    std::lock_guard<std::mutex> g(m_lock);
    for (auto& t : m_totals) t.ClearTotals();
}

void TIOFsm::ResetPaceVolumeResidue(u8 c) {
    if (c >= kAIs) return;
    std::lock_guard<std::mutex> g(m_lock);
    m_totals[c].ResetPaceResidue();
}

void TIOFsm::InitTotalizer() {
    std::lock_guard<std::mutex> g(m_lock);
    for (auto& t : m_totals) t.Init();
}

// Walks the program's log channels and serves those fed by the module's analog inputs. With logNow
// 0, as RefreshIO calls it, only the live values are updated and the alarms refreshed. Otherwise
// each channel whose interval is due also gets the average of its samples written, and the samples
// start afresh.
void TIOFsm::StoreAIMeasurements(char logNow) {
    std::lock_guard<std::mutex> g(m_lock);
    // Read once, so all channels handled in this call carry the same time stamp.
    const u32 t = TTimeDate::GetSecondsSince2K();
    TTimeDate::BuildFromSecsSince2K(m_lastStoreTime, t);
    TPgmSettings* pgm = TPgmFile::GetPgm();
    bool found = false;
    bool has[kAIs] = {false, false};
    TPgmSettings::LogChanStruct chan{};
    for (u8 n = 0; n < TPgmSettings::NUM_LOG_CHANNELS; ++n) {
        // The list ends at the first free channel; entries behind a gap are not looked at.
        if (!pgm->GetLogChanSetupInfo(n, chan) || chan.source == kLogChanSrcFree) break;
        if (chan.source != DATA_SRC_IO_MODULE || chan.sensorType != SENSOR_IO_MODULE) continue;
        if (chan.param != PARAM_IO_ANALOG_IN_1 && chan.param != PARAM_IO_ANALOG_IN_2) continue;
        const u32 c = chan.param == PARAM_IO_ANALOG_IN_1 ? 0 : 1;
        found = true;
        has[c] = true;
        AiT& ai = m_ai[c];
        // The live value is the newest sample. With no samples the previous live value stays.
        if (!ai.samples.empty()) dataLogG.SetNow(t, n, ai.samples.back());
        const u8 intvl = dataLogG.GetLogActiveIntvl(chan);
        // An interval of 15 is due at minutes 0, 15, 30 and 45. The test for 0 must stay ahead of
        // the modulo, which would otherwise divide by zero.
        if (logNow == 0 || intvl == 0 || m_lastStoreTime.m_minute % intvl != 0) continue;
        // A disabled input that still has a log channel is logged as 0.
        const f32 avg = pgm->GetAIChanEn(c) != 0 ? TIoScaling::Mean(ai.samples) : 0.0f;
        (void)dataLogG.Write(t, n, avg);
        dataLogG.SetNow(t, n, avg);
        ai.samples.clear();
        // Only a positive average adds to the module's totals.
        if (pgm->GetAIChanParamType(c) == PARAM_FLOW && avg > 0) {
            AddFlow(m_totals[c], pgm, avg, FlowSrcT{5 + c, static_cast<u8>(5 + c), static_cast<u8>(6 + c)});
        }
    }
    for (u32 c = 0; c < kAIs; ++c) {
        // No log channel would ever empty these samples, so without this the list would grow with
        // each reading.
        if (!has[c]) m_ai[c].samples.clear();
    }
    // 9 is ALARM_REFRESH_ALL. The call is made with m_lock held, so nothing it runs on this thread
    // may take that lock again.
    if (found && logNow == 0) alarmRefreshLinkG->RefreshAlarms(9);
}

// ---- power and bring-up -----------------------------------------------------------

void TIOFsm::PwrOn() {
    TSpiPortExpander& exp = spiPExpdr[1];
    const auto supply = static_cast<TSpiPortExpander::PinT>(kSupplyPin);
    const auto reset = static_cast<TSpiPortExpander::PinT>(kResetPin);
    u8 level = 0;
    if (!exp.Read(supply, level)) {
        Q_FAIL(kModule);
        return;
    }
    // A supply that is already on is left alone, with no reset pulse; Init therefore switches it
    // off before it calls PwrOn.
    if (level != 0) return;
    if (!exp.Write(supply, 1) || !exp.Read(supply, level)) {
        Q_FAIL(kModule);
        return;
    }
    // The level was read back after the first write; if it still reads 0 the write is repeated
    // once.
    if (level == 0 && !exp.Write(supply, 1)) Q_FAIL(kModule);
    DelaySoft(2000);
    // The reset pulse, low and then high, comes only after the supply has had its settling time.
    if (!exp.Write(reset, 0)) Q_FAIL(kModule);
    DelaySoft(50);
    if (!exp.Write(reset, 1)) Q_FAIL(kModule);
    DelaySoft(50);
    // Cleared last, so Init takes its short path only after the full power-up sequence.
    m_poweredOff = 0;
}

void TIOFsm::PwrOff(bool force) {
    // Without force a second call does nothing. Init forces it to get a real power cycle whatever
    // the flag says.
    if (m_poweredOff != 0 && !force) return;
    TSpiPortExpander& exp = spiPExpdr[1];
    const auto supply = static_cast<TSpiPortExpander::PinT>(kSupplyPin);
    u8 level = 0;
    if (!exp.Write(supply, 0) || !exp.Read(supply, level)) {
        Q_FAIL(kModule);
    } else if (level != 0 && !exp.Write(supply, 0)) {
        Q_FAIL(kModule);
    }
    // The pins lose their setup with the power, so the masks must go to 0 or Reconcile would skip
    // channels that need setting up again. The requested output states are dropped too, so relays
    // and digital outputs come back off.
    m_isAISysPwrEn = 0;
    m_isAOSysPwrEn = 0;
    m_relayCfg.store(0);
    m_doCfg.store(0);
    m_diCfg.store(0);
    m_relayOn.store(0);
    m_doOn.store(0);
    m_diLevel.store(0);
    for (auto& a : m_adc) a.Close();
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& ai : m_ai) ai.samples.clear();
    }
    m_poweredOff = 1;
}

// Reads the record into a local buffer and copies it and the derived gains to the members only
// after all checks have passed. A bad record thus never mixes with the old one, and m_recordOk
// stays false so RefreshIO refuses to run.
bool TIOFsm::ReadCalFile() {
    m_recordOk = false;
    u8 r[kRecordSize] = {};
    if (!m_mem.Read(kEepromAddr, r, kRecordSize)) return false;
    if (Crc(0xFFFF, r, kHeadCrc) != TLeBytes::GetU16(r + kHeadCrc)) return false;
    if (Crc(0xFFFF, r + kBodyStart, kRecordSize - kBodyStart) != TLeBytes::GetU16(r + kBodyCrc)) return false;
    // Counts out of order from the module make the record unaccepted.
    f32 aiGain[kAIs], aiOffset[kAIs], aoGain[kAOs], aoOffset[kAOs];
    for (u32 c = 0; c < kAIs; ++c) {
        const u8* p = r + kAiCounts + 4 * c;
        if (!TIoScaling::AiMfgCal(TLeBytes::GetU16(p), TLeBytes::GetU16(p + 2), aiGain[c], aiOffset[c])) return false;
    }
    for (u32 c = 0; c < kAOs; ++c) {
        const u8* p = r + kAoCounts + 4 * c;
        if (!TIoScaling::AoMfgCal(TLeBytes::GetU16(p), TLeBytes::GetU16(p + 2), aoGain[c], aoOffset[c])) return false;
    }
    for (u32 i = 0; i < kRecordSize; ++i) m_record[i] = r[i];
    for (u32 c = 0; c < kAIs; ++c) {
        m_ai[c].mfgGain = aiGain[c];
        m_ai[c].mfgOffset = aiOffset[c];
    }
    for (u32 c = 0; c < kAOs; ++c) {
        m_ao[c].mfgGain = aoGain[c];
        m_ao[c].mfgOffset = aoOffset[c];
    }
    m_recordOk = true;
    return true;
}

// The marker pin goes low before the other two expanders are configured. A failure after that
// point must end in PwrOff, as it does in Init, or a half-configured module would pass for a ready
// one.
bool TIOFsm::CfgIOPortPins() {
    for (u32 e = 0; e < EXP_COUNT; ++e) {
        for (u32 pin = 0; pin < 16; ++pin) {
            const auto p = static_cast<TExtGpioDriver::PinT>(pin);
            const s8 level = kCfgLevels[e][pin];
            const bool ok = level == kIn ? m_gpio[e].OpenPinAsInput(p, TExtGpioDriver::INPUT_NO_PULL, nullptr, 0)
                                         : m_gpio[e].OpenPinAsOutput(p, static_cast<u8>(level));
            if (!ok) return false;
        }
    }
    return true;
}

bool TIOFsm::InitDevices() {
    // The record comes first, so no pin of a module with another model number is driven.
    if (!ReadCalFile() || m_record[kModel] != kModelRT5404) return false;
    for (auto& g : m_gpio) {
        if (!g.Init()) return false;
    }
    if (!CfgIOPortPins()) return false;
    return Reconcile(TPgmFile::GetPgm());
}

// Makes the module ready at the start of each cycle. If it is powered and the marker reads 0, the
// expanders still hold their setup and only program changes are applied. Otherwise the module gets
// a full power cycle and is set up from the beginning.
bool TIOFsm::Init() {
    u8 marker = 1;
    if (m_poweredOff == 0 && m_gpio[EXP_EA].Read(static_cast<TExtGpioDriver::PinT>(kMarkerPin), marker) &&
        marker == 0) {
        // A failure here leaves the module powered; the next cycle comes back this way and retries
        // the channels whose bits are not yet right.
        return Reconcile(TPgmFile::GetPgm());
    }
    PwrOff(true);
    DelaySoft(1000);
    PwrOn();
    if (InitDevices()) return true;
    PwrOff(false);
    return false;
}

// ---- channels ---------------------------------------------------------------------

bool TIOFsm::ReconcileRelay(TPgmSettings* pgm, u32 c) {
    // The mask bit changes only after both writes have succeeded, so a step that failed is tried
    // again in the next cycle.
    const u8 bit = static_cast<u8>(1u << c);
    const bool want = pgm->GetACRelayChanEn(c) != 0;
    const bool cfg = (m_relayCfg.load() & bit) != 0;
    if (want && !cfg) {
        if (!Write(m_relayGpioMap[c][1], true) || !Write(m_relayGpioMap[c][0], false)) return false;
        m_relayCfg.fetch_or(bit);
        // A newly enabled relay starts off, even if a request for it was recorded earlier.
        m_relayOn.fetch_and(static_cast<u8>(~bit));
    } else if (!want && cfg) {
        // The drive goes off before the enable is taken away, so the relay is released while its
        // driver still works.
        if (!Write(m_relayGpioMap[c][0], false) || !Write(m_relayGpioMap[c][1], false)) return false;
        m_relayCfg.fetch_and(static_cast<u8>(~bit));
        m_relayOn.fetch_and(static_cast<u8>(~bit));
    }
    return true;
}

bool TIOFsm::ReconcileDO(TPgmSettings* pgm, u32 c) {
    const u8 bit = static_cast<u8>(1u << c);
    const bool want = pgm->GetDOChanEn(c) != 0;
    const bool cfg = (m_doCfg.load() & bit) != 0;
    if (want == cfg) return true;
    // Both directions begin with the output off. When enabling, RefreshIO then drives it from
    // m_doOn.
    if (!Write(m_doGpioMap[c], false)) return false;
    if (want) {
        m_doCfg.fetch_or(bit);
    } else {
        m_doCfg.fetch_and(static_cast<u8>(~bit));
    }
    return true;
}

bool TIOFsm::ReconcileAO(TPgmSettings* pgm, u32 c) {
    const u8 bit = static_cast<u8>(1u << c);
    const bool want = pgm->GetAOChanEn(c) != 0;
    const bool powered = (m_isAOSysPwrEn & bit) != 0;
    const bool internal = pgm->GetAOChanLoopPwr(c) != 0;
    // Written every cycle, so a changed choice of internal or external loop power takes effect
    // without setting up the DAC again.
    if (want && powered) return Write(m_aoGpioMap[c][0], internal);
    if (want) {
        // The outputs share one supply, and an empty mask means it is off. With mask 101,
        // disabling output 0 leaves 100 and the supply stays on; disabling output 2 leaves 0 and
        // switches it off.
        if (m_isAOSysPwrEn == 0) {
            if (!WritePin(EC, kAoSupplyPins[0], 1) || !WritePin(EC, kAoSupplyPins[1], 1)) return false;
            DelaySoft(1000);
        }
        if (!Write(m_aoGpioMap[c][0], internal) || !Write(m_aoGpioMap[c][1], true)) return false;
        DelaySoft(1000);
        if (!m_dac[c].Init()) return false;
        // Set only once the DAC has answered, so any earlier failure repeats the whole sequence in
        // the next cycle.
        m_isAOSysPwrEn = static_cast<u8>(m_isAOSysPwrEn | bit);
    } else if (powered) {
        if (!Write(m_aoGpioMap[c][0], false) || !Write(m_aoGpioMap[c][1], false)) return false;
        m_isAOSysPwrEn = static_cast<u8>(m_isAOSysPwrEn & ~bit);
        ClearAOValues(c);
        if (m_isAOSysPwrEn == 0) {
            if (!WritePin(EC, kAoSupplyPins[0], 0) || !WritePin(EC, kAoSupplyPins[1], 0)) return false;
        }
    }
    return true;
}

bool TIOFsm::ReconcileAI(TPgmSettings* pgm, u32 c) {
    const u8 bit = static_cast<u8>(1u << c);
    const bool want = pgm->GetAIChanEn(c) != 0;
    const bool powered = (m_isAISysPwrEn & bit) != 0;
    if (want && !powered) {
        if (m_isAISysPwrEn == 0) {
            {
                // Samples from before the supply was off must not enter the next average. They are
                // shared with StoreAIMeasurements, hence the lock.
                std::lock_guard<std::mutex> g(m_lock);
                for (auto& ai : m_ai) ai.samples.clear();
            }
            if (!WritePin(EC, kAiSupplyPins[0], 1) || !WritePin(EC, kAiSupplyPins[1], 1)) return false;
            DelaySoft(1000);
        }
        if (!Write(m_aiGpioMap[c][0], true) || !Write(m_aiGpioMap[c][1], true)) return false;
        DelaySoft(1000);
        if (!m_adc[c].Init(TExtAdcDriver::EXT_ADC_SINGLE) ||
            !m_adc[c].Open(TExtAdcDriver::EXT_ADC_TAP_1, 1.0f, 0, TExtAdcDriver::EXT_ADC_PGA_1,
                           TExtAdcDriver::EXT_ADC_RATE_1, TExtAdcDriver::EXT_ADC_SINGLE)) {
            return false;
        }
        m_isAISysPwrEn = static_cast<u8>(m_isAISysPwrEn | bit);
    } else if (!want && powered) {
        // The ADC is closed and the readings cleared before power goes. If a pin write then fails
        // the bit stays set, and the next cycle repeats these steps.
        m_adc[c].Close();
        ClearAI(m_ai[c]);
        if (!Write(m_aiGpioMap[c][0], false) || !Write(m_aiGpioMap[c][1], false)) return false;
        m_isAISysPwrEn = static_cast<u8>(m_isAISysPwrEn & ~bit);
        if (m_isAISysPwrEn == 0) {
            if (!WritePin(EC, kAiSupplyPins[0], 0) || !WritePin(EC, kAiSupplyPins[1], 0)) return false;
        }
    }
    return true;
}

bool TIOFsm::ReconcileDI(TPgmSettings* pgm, u32 c) {
    const u8 bit = static_cast<u8>(1u << c);
    const bool want = pgm->GetDIChanEn(c) != 0;
    const bool cfg = (m_diCfg.load() & bit) != 0;
    const u8 ref = pgm->GetDIChanVolRef() != 0 ? 1 : 0;
    if (want && cfg) {
        // The reference is one setting for all inputs. The first enabled input that sees a change
        // writes the pin, and the others find it already applied.
        if (ref == m_diVolRefApplied) return true;
        if (!WritePin(EA, kDiVolRefPin, ref)) return false;
        m_diVolRefApplied = ref;
    } else if (want) {
        // The first input brings up the shared supplies, waits, then sets the reference and the
        // digital supply. The last one to go undoes this in the opposite order.
        if (m_diCfg.load() == 0) {
            if (!WritePin(EA, kDiSupplyPins[0], 1) || !WritePin(EA, kDiSupplyPins[1], 1)) return false;
            DelaySoft(50);
            if (!WritePin(EA, kDiVolRefPin, ref) || !WritePin(EA, kDiDigSupplyPin, 0)) return false;
            m_diVolRefApplied = ref;
        }
        const PinT& p = m_diGpioMap[c];
        if (!m_gpio[p.exp].OpenPinAsInput(static_cast<TExtGpioDriver::PinT>(p.pin), TExtGpioDriver::INPUT_NO_PULL,
                                          nullptr, 0)) {
            m_diCfg.fetch_and(static_cast<u8>(~bit));
            return false;
        }
        m_diCfg.fetch_or(bit);
    } else if (cfg) {
        m_diCfg.fetch_and(static_cast<u8>(~bit));
        if (m_diCfg.load() == 0) {
            if (!WritePin(EA, kDiDigSupplyPin, 1) || !WritePin(EA, kDiVolRefPin, 0) ||
                !WritePin(EA, kDiSupplyPins[0], 0) || !WritePin(EA, kDiSupplyPins[1], 0)) {
                return false;
            }
            m_diVolRefApplied = 0;
        }
    }
    return true;
}

// Brings the hardware in line with the program by comparing each channel's enable with its mask
// bit. It stops at the first failure; channels already done keep their bits, so the next cycle
// carries on from there.
bool TIOFsm::Reconcile(TPgmSettings* pgm) {
    for (u32 c = 0; c < kDigital; ++c) {
        if (!ReconcileRelay(pgm, c)) return false;
    }
    for (u32 c = 0; c < kDigital; ++c) {
        if (!ReconcileDO(pgm, c)) return false;
    }
    for (u32 c = 0; c < kAOs; ++c) {
        if (!ReconcileAO(pgm, c)) return false;
    }
    for (u32 c = 0; c < kAIs; ++c) {
        if (!ReconcileAI(pgm, c)) return false;
    }
    for (u32 c = 0; c < kDigital; ++c) {
        if (!ReconcileDI(pgm, c)) return false;
    }
    return true;
}

// ---- refresh ----------------------------------------------------------------------

bool TIOFsm::DigitalInRefresh(TPgmSettings* pgm) {
    if (m_diCfg.load() == 0) {
        // With no input configured, a level left from earlier must not be reported.
        m_diLevel.store(0);
        return true;
    }
    u16 levels = 0;
    if (!m_gpio[EXP_EA].Read(levels)) return false;
    // Pins 2-5 become bits 0-3. A port value of 0x14 has pins 2 and 4 high and gives 5, that is
    // inputs 0 and 2.
    const u8 now = static_cast<u8>((levels >> 2) & 0x0F);
    // The new levels are published before the alarms are told, so an evaluation that follows finds
    // them. A change from 0001 to 0101 refreshes kind 7, the one for input 2.
    const u8 before = m_diLevel.exchange(now);
    for (u32 c = 0; c < kDigital; ++c) {
        if (pgm->GetDIChanEn(c) != 0 && (((now ^ before) >> c) & 1u) != 0) alarmRefreshLinkG->RefreshAlarms(5 + c);
    }
    return true;
}

bool TIOFsm::RefreshAO(TPgmSettings* pgm, u32 c) {
    AoT& ao = m_ao[c];
    f32 holdMa = kNaN;
    u8 holdMode = HOLD_NONE;
    // The held current and its mode come from one atomic load, so they belong together even if
    // another thread changes the hold now.
    TIoScaling::UnpackHold(ao.hold.load(), holdMa, holdMode);
    f32 target = kNaN, value = kNaN;
    // A hold takes the place of the program's source, but one whose current is NaN is passed over.
    // While a hold is in force the process value is reported as NaN.
    if (holdMode != HOLD_NONE && !std::isnan(holdMa)) {
        target = holdMa;
    } else {
        const TIoScaling::AoSetupT setup{pgm->GetAOChanSrc(c), pgm->GetAOChanScale(c), pgm->GetAOChanLowPrcsVal(c),
                                         pgm->GetAOChanHighPrcsVal(c), pgm->GetAOChanErrLoopVal(c)};
        TIoScaling::AoSourceTarget(*pgm, setup, target, value);
    }
    const u16 count = TIoScaling::AoDacCount(target, ao.mfgGain, ao.mfgOffset, holdMode != HOLD_MFG_CAL,
                                             pgm->GetAOChanMeasuredLow(c), pgm->GetAOChanMeasuredHigh(c));
    // The cached count, value and loop current change only after the DAC has taken the count, so
    // they describe the last output really written.
    if (!m_dac[c].SetOutput(count)) return false;
    ao.count.store(count);
    ao.value.store(value);
    ao.loop.store(target);
    return true;
}

bool TIOFsm::RefreshAI(TPgmSettings* pgm, u32 c) {
    s32 raw = 0;
    if (!m_adc[c].ReadRaw(raw)) {
        // A reading that failed must not leave the old value standing. The false result also ends
        // the cycle as not connected.
        ClearAI(m_ai[c]);
        return false;
    }
    TakeAIReading(m_ai[c], raw,
                  {pgm->GetAIChanLowCalAdcCnt(c), pgm->GetAIChanHighCalAdcCnt(c), pgm->GetAIChanScale(c),
                   pgm->GetAIChanLowPrcsVal(c), pgm->GetAIChanHighPrcsVal(c)});
    return true;
}

bool TIOFsm::RefreshIO() {
    TPgmSettings* pgm = TPgmFile::GetPgm();
    u8 marker = 1;
    // Init does not read the record again on its short path, so its acceptance is checked here
    // before any output is driven.
    if (!m_recordOk || m_record[kModel] != kModelRT5404) return false;
    if (!m_gpio[EXP_EA].Read(static_cast<TExtGpioDriver::PinT>(kMarkerPin), marker) || marker != 0) return false;
    if (!DigitalInRefresh(pgm)) return false;
    for (u32 c = 0; c < kDigital; ++c) {
        if (pgm->GetACRelayChanEn(c) == 0) continue;
        // The program is read again after Reconcile, so a relay enabled in between has no bit yet.
        // It is not driven, and the cycle fails.
        if ((m_relayCfg.load() >> c & 1u) == 0) return false;
        if (!Write(m_relayGpioMap[c][0], (m_relayOn.load() >> c & 1u) != 0)) return false;
    }
    for (u32 c = 0; c < kDigital; ++c) {
        if (pgm->GetDOChanEn(c) == 0) continue;
        if (!Write(m_doGpioMap[c], (m_doOn.load() >> c & 1u) != 0)) return false;
    }
    for (u32 c = 0; c < kAOs; ++c) {
        if (pgm->GetAOChanEn(c) != 0 && !RefreshAO(pgm, c)) return false;
    }
    for (u32 c = 0; c < kAIs; ++c) {
        if (pgm->GetAIChanEn(c) != 0 && !RefreshAI(pgm, c)) return false;
    }
    // Comes after the analog inputs so that the live values and alarms see this cycle's readings;
    // 0 means no averages are logged.
    StoreAIMeasurements(0);
    return true;
}

// ---- cycle and states ---------------------------------------------------------------

void TIOFsm::SetStatusFlag() {
    if (IsModuleConnected()) {
        TStatusField::SetStatusFieldBit(TStatusField::STATUS_IO_MODULE_CONNECTED);
    } else {
        TStatusField::ClearStatusFieldBit(TStatusField::STATUS_IO_MODULE_CONNECTED);
    }
}

void TIOFsm::Disconnect() {
    PwrOff(false);
    m_connected.store(0);
    // Clearing the flag here means that disabling the module in the settings logs no removal
    // event.
    m_reported = 0;
    m_wake.ClearAgain();
}

// Logs detection and removal in pairs by way of m_reported. Cycles that go good, good, bad, bad,
// good log detected, nothing, removed, nothing, detected, so a module that stays away does not
// fill the event log.
void TIOFsm::Cycle() {
    if (Enabled()) {
        const bool was = IsModuleConnected();
        const bool now = Init() && RefreshIO();
        m_connected.store(now ? 1 : 0);
        if (now && !was && m_reported == 0) {
            eventSinkLinkG->AddEvent(TEventIds::EVT_RT5404_DETECTED, 1);
            m_reported = 1;
        } else if (!now && m_reported != 0) {
            eventSinkLinkG->AddEvent(TEventIds::EVT_RT5404_REMOVED, 1);
            m_reported = 0;
        }
    } else {
        Disconnect();
    }
    SetStatusFlag();
}

void TIOFsm::Shutdown() {
    StopRefresh(kSignals, std::size(kSignals));
    PwrOff(false);
    // Acknowledged last, so the module is already without power when the reboot is allowed to go
    // on.
    m_rebootAck.Acknowledge();
}

QP::QState TIOFsm::InitState(TIOFsm* const me, QP::QEvt const* const) {
    me->m_wake.SetStarted(false);
    if (!spiPExpdr[1].Write(static_cast<TSpiPortExpander::PinT>(kSupplyPin), 0) ||
        !spiPExpdr[1].Write(static_cast<TSpiPortExpander::PinT>(kResetPin), 1)) {
        Q_FAIL(kModule);
    }
    // The supply was just driven low, so the first Init must skip its short path and do a full
    // power-up.
    me->m_poweredOff = 1;
    me->SubscribeAll(kSignals, std::size(kSignals));
    if (me->Enabled()) return Q_TRAN(&TIOFsm::RunState);
    me->m_connected.store(0);
    return Q_TRAN(&TIOFsm::SleepState);
}

QP::QState TIOFsm::RunState(TIOFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->PostCycle();
            me->m_wake.SetStarted(true);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            me->m_refreshTimer.disarm();
            return Q_HANDLED();
        case CYCLE_SIG:
            me->Cycle();
            // A request that came in during the cycle gets a cycle of its own before the object
            // sleeps, so a late change of an output is not left waiting for the timer.
            if (me->m_wake.TakeAgain()) {
                me->PostCycle();
                return Q_HANDLED();
            }
            return Q_TRAN(&TIOFsm::SleepState);
        case IOMODULE_WAKE_SIG:
            me->WakeWhileRunning();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&TIOFsm::Top);
}

QP::QState TIOFsm::SleepState(TIOFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->EnterSleep(2000);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            me->LeaveSleep();
            return Q_HANDLED();
        case MINUTE_SIG:
        case IO_REFRESH_TIMEOUT_SIG:
            // The timer and the minute only queue a wake-up, so the move to RunState and its check
            // of Enabled stay in one place below.
            me->m_wake.ClearAgain();
            me->QueueWake();
            return Q_HANDLED();
        case IOMODULE_WAKE_SIG:
        case PGM_CHANGED_SIG:
        case GEN_SETTINGS_CHANGED_SIG:
            // The two settings signals are not the queued wake-up, so only the wake signal itself
            // may mark it as taken.
            if (e->sig == IOMODULE_WAKE_SIG) me->m_wake.Taken();
            if (me->Enabled()) return Q_TRAN(&TIOFsm::RunState);
            // A disabled module never reaches Cycle from here, so power and the status bit are
            // taken down directly.
            me->Disconnect();
            me->SetStatusFlag();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&TIOFsm::Top);
}

// Parent of RunState and SleepState, so a reboot is handled the same way in both.
QP::QState TIOFsm::Top(TIOFsm* const me, QP::QEvt const* const e) {
    if (e->sig == REBOOT_SIG) {
        me->Shutdown();
        return Q_HANDLED();
    }
    return Q_SUPER(&QP::QHsm::top);
}
