/*
 * Drives the logger's on-board I/O (one analog input, up to three analog outputs, two relays, two
 * digital outputs and two digital inputs) as a QP state machine. InitState prepares calibration,
 * expander levels and pins, then RunState and SleepState alternate. Each pass in RunState first
 * reconciles the hardware with the program settings and then drives the outputs and takes a
 * reading, so a channel enabled in the settings is served in the same pass. Calls from other
 * threads leave their requests in atomic bit masks, or work on samples and totals under m_lock.
 * Per-channel masks record which channels are enabled, healthy or failed, and a failed set-up is
 * not tried again until the channel has been disabled.
 */
#include "TIntIOFsm.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "ConfigLinks.h"
#include "DriverLinks.h"
#include "QAssert.h"
#include "TDataLog.h"
#include "TEventIds.h"
#include "TEvt.h"
#include "TIoCalCheck.h"
#include "TIoScaling.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TSpiPortExpander.h"
#include "TTimer.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"

namespace {

constexpr char kModule[] = "TIntIOFsm";
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

// Expander 0 at start: every supply off, every enable inactive, loop power
// external, internal threshold reference.
constexpr u16 kExp0Reset = 0x4CE0;
// Pin numbers on expander 0. In the start word 0x4CE0 the bits 5, 6, 7, 10, 11 and 14 are set: the
// output enables, the analog input enables and the digital inputs' digital supply, which are all
// off when high. The remaining pins named here start low.
constexpr u32 kAoSupplyPins[2] = {0, 1};
constexpr u32 kAiSupplyPins[2] = {8, 9};
constexpr u32 kAiEnablePins[2] = {10, 11};
constexpr u32 kDiSupplyPins[2] = {12, 13};
constexpr u32 kDiDigSupplyPin = 14;
constexpr u32 kDiVolRefPin = 15;
constexpr u32 kBoardLinePin = 6;  // expander 1

// Per output: loop-power pin and its levels for internal and external,
// enable pin and its on and off levels.
struct AoGpioT {
    u32 loopPin;
    u8 internal;
    u8 external;
    u32 enablePin;
    u8 on;
    u8 off;
};
constexpr AoGpioT m_aoGpioMap[TIntIOFsm::AO_CHAN_COUNT] = {
    {2, 1, 0, 5, 0, 1}, {3, 1, 0, 6, 0, 1}, {4, 1, 0, 7, 0, 1}};

constexpr u8 kDacAddr[TIntIOFsm::AO_CHAN_COUNT] = {0x18, 0x1B, 0x1A};
constexpr u8 kAdcAddr = 0x48;

// Edges reach the object that created the input pins.
std::atomic<TIntIOFsm*> edgeTargetG{nullptr};

const TIoTotalizer::RecordsT kRecords = {
    static_cast<TFlowTotNvRam::FlowTotDataItemT>(5), static_cast<TFlowTotNvRam::FlowTotDataItemT>(12),
    static_cast<TFlowTotNvRam::FlowTotDataItemT>(19), static_cast<TFlowTotNvRam::FlowTotDataItemT>(26)};

// Flow sources of the mechanical totalizer and the pacing, and the
// software totalizer of this input.
constexpr u8 kMechTotSrc = 4;
constexpr u8 kPacingSrc = 5;
constexpr u32 kVirtualTot = 4;
constexpr u8 kLogChanSrcFree = 255;

// Passed to SubscribeAll at start and to StopRefresh at shutdown, so both work from the same set.
constexpr QP::QSignal kSignals[] = {IO_REFRESH_TIMEOUT_SIG,   INTIO_WAKE_SIG, MINUTE_SIG, PGM_CHANGED_SIG,
                                    MFG_SETTINGS_CHANGED_SIG, REBOOT_SIG};

}  // namespace

// The applied threshold reference starts as internal because the start word leaves pin 15 low. The
// GPIO pins stay empty until CreatePins, which is why later code tests them before use.
TIntIOFsm::TIntIOFsm()
    : TIoFsmBase(Q_STATE_CAST(&TIntIOFsm::InitState), kDigitalChans),
      m_aiMfgOk(true),
      m_aiHealth(0),
      m_aoHealth(0),
      m_prodTest(0),
      m_relayEn(0),
      m_relayHealth(0),
      m_doEn(0),
      m_doHealth(0),
      m_diEn(0),
      m_diHealth(0),
      m_testMode(0),
      m_aiCfgFailed(0),
      m_aoCfgFailed(0),
      m_diCfgFailed(0),
      m_firstRun(true),
      m_totals(kRecords),
      m_isAISysPwrEn(false),
      m_diVolRefApplied(DI_VOL_REF_INTERNAL),
      m_adc(I2C_BUS_1, kAdcAddr),
      m_dac{TExtDacDriver(I2C_BUS_1, kDacAddr[0]), TExtDacDriver(I2C_BUS_1, kDacAddr[1]),
            TExtDacDriver(I2C_BUS_1, kDacAddr[2])} {}

// ---- small helpers --------------------------------------------------------

bool TIntIOFsm::FullModel() const { return mfgSettingsG.GetModelType() == kFullModel; }

// The third output belongs to the full model. ConfigAO still visits all three channels and uses
// this count to treat the third as not wanted.
u32 TIntIOFsm::NumAO() const { return FullModel() ? 3 : 2; }

// Writes one pin and returns whether that worked. Callers chain the calls with &&, so the first
// failure skips the writes after it.
bool TIntIOFsm::WriteExp0(u32 pin, u8 level) {
    return spiPExpdr[0].Write(static_cast<TSpiPortExpander::PinT>(pin), level);
}

void TIntIOFsm::CfgFailed(TEventIds::EventIdT eventId) { eventSinkLinkG->AddEvent(eventId, 1); }

void TIntIOFsm::PostWake() { TEvt::Post(this, INTIO_WAKE_SIG); }

TIoFsmBase::AoCalPgmT TIntIOFsm::AoCalPgm(TPgmSettings* pgm, u8 c) const {
    return {pgm->GetAOIntChanScale(c), pgm->GetAOIntChanMeasuredLow(c), pgm->GetAOIntChanMeasuredHigh(c)};
}

// ---- calls from other threads ---------------------------------------------

void TIntIOFsm::UpdateAlarmActions(u8 action, char on, char noRefresh) {
    std::atomic<u8>* bits = nullptr;
    u8 bit = 0;
    // Actions 3 and 4 are digital outputs 1 and 2, actions 5 and 6 are relays 1 and 2. Action 4,
    // for example, gives 1 << 1 = 0x02 in m_doOn.
    switch (action) {
        case 3:
        case 4:
            bit = static_cast<u8>(1u << (action - 3));
            if (!FullModel()) {
                // This model has no digital outputs, so the bit is cleared whatever the request
                // was, and no refresh is asked for.
                m_doOn.fetch_and(static_cast<u8>(~bit));
                return;
            }
            bits = &m_doOn;
            break;
        case 5:
        case 6:
            bit = static_cast<u8>(1u << (action - 5));
            bits = &m_relayOn;
            break;
        default:
            return;  // not an action of this board
    }
    // The fetch operations return the mask as it was before, so the change test needs no lock.
    // With 0x02 already set, switching the same bit on again counts as unchanged and causes no
    // refresh.
    const u8 before = on != 0 ? bits->fetch_or(bit) : bits->fetch_and(static_cast<u8>(~bit));
    const bool changed = ((before & bit) != 0) != (on != 0);
    if (changed && noRefresh == 0) Refresh();
}

// The count is only stored here. RefreshAO sends it to the converter on a later pass, while
// m_prodTest is set.
void TIntIOFsm::SetAOChanDACCountsForProdTest(u8 c, u16 counts) {
    if (c >= AO_CHAN_COUNT) return;
    m_aoBoard[c].testCount = counts;
}

bool TIntIOFsm::ChangeDIVoltageThreshold(DIVolRefT ref) {
    if (!WriteExp0(kDiVolRefPin, ref == DI_VOL_REF_EXTERNAL ? 1 : 0)) return Q_FAIL(kModule);
    // Recorded only after the write succeeded, so after a failure ConfigDI still sees a difference
    // and tries again on its next pass.
    m_diVolRefApplied = ref;
    return true;
}

bool TIntIOFsm::VerifyAI(u16 lowCnt, u16 highCnt) {
    return TIoCalCheck::VerifyAI(lowCnt, highCnt, TPgmFile::GetPgm()->GetAIIntChanScale());
}

void TIntIOFsm::GetAIParamTypes(std::vector<u8>& list) {
    list = {PARAM_LEVEL, PARAM_VELOCITY, PARAM_FLOW, PARAM_TEMPERATURE, PARAM_PH};
}

f32 TIntIOFsm::GetAILoopValWithMfgCal() const {
    return AILoopWithMfgCal(m_ai);
}

f32 TIntIOFsm::GetAIUserGain() const {
    TPgmSettings* pgm = TPgmFile::GetPgm();
    return TIoScaling::AiUserGain(pgm->GetAIIntChanLowCalAdcCnt(), pgm->GetAIIntChanHighCalAdcCnt());
}

f32 TIntIOFsm::GetAIUserOffset() const {
    TPgmSettings* pgm = TPgmFile::GetPgm();
    return TIoScaling::AiUserOffset(pgm->GetAIIntChanLowCalAdcCnt(), pgm->GetAIIntChanHighCalAdcCnt());
}

u8 TIntIOFsm::GetDIChannelPinValue(u8 c) {
    // The input pins exist on the full model only; elsewhere, and for a channel out of range, the
    // level reads 0.
    if (c >= kDigitalChans || !m_diPin[c]) return 0;
    return m_diPin[c]->getValue() == GPIO::VALUE_HIGH ? 1 : 0;
}

// ---- totals -----------------------------------------------------------------

void TIntIOFsm::ResetVirtualFlowTotalizer() {
    // The totals are also changed by StoreAIMeasurements, which can run on another thread, so each
    // of these reset methods takes the same lock.
    std::lock_guard<std::mutex> g(m_lock);
    m_totals.ResetResettable();
}

void TIntIOFsm::ResetBothTotalizerOnDestructiveParamSet() {
    std::lock_guard<std::mutex> g(m_lock);
    m_totals.ClearTotals();
}

void TIntIOFsm::ResetPaceVolumeResidue() {
    std::lock_guard<std::mutex> g(m_lock);
    m_totals.ResetPaceResidue();
}

void TIntIOFsm::InitTotalizer() {
    std::lock_guard<std::mutex> g(m_lock);
    m_totals.Init();
}

// Has two uses. RefreshAI passes logNow 0 after each good reading, which publishes the newest
// sample and refreshes the alarms. A non-zero logNow also writes the average of the collected
// samples when the log interval is due.
void TIntIOFsm::StoreAIMeasurements(char logNow) {
    std::lock_guard<std::mutex> g(m_lock);
    const u32 t = TTimeDate::GetSecondsSince2K();
    TTimeDate::BuildFromSecsSince2K(m_lastStoreTime, t);
    TPgmSettings* pgm = TPgmFile::GetPgm();
    int found = -1;
    TPgmSettings::LogChanStruct chan{};
    for (u8 n = 0; n < TPgmSettings::NUM_LOG_CHANNELS; ++n) {
        // The search ends at the first free entry, so a logger channel placed behind a gap is not
        // found.
        if (!pgm->GetLogChanSetupInfo(n, chan) || chan.source == kLogChanSrcFree) break;
        if (chan.source == DATA_SRC_LOGGER && chan.sensorType == SENSOR_LOGGER &&
            chan.param == PARAM_INT_ANALOG_IN) {
            found = n;
            break;
        }
    }
    if (found < 0) {
        // With no log channel for this input nothing would ever empty the list, so the samples are
        // dropped here to keep it from growing.
        m_ai.samples.clear();
        return;
    }
    const LogChanT n = static_cast<LogChanT>(found);
    if (!m_ai.samples.empty()) dataLogG.SetNow(t, n, m_ai.samples.back());
    // The interval is compared with the minute of the hour: 15 is due at minutes 0, 15, 30 and 45,
    // while minute 20 leaves 5 and the samples go on collecting. The zero test must come before
    // the modulo, which divides by the interval.
    const u8 intvl = dataLogG.GetLogActiveIntvl(chan);
    // An interval of 0 is never due.
    if (logNow != 0 && intvl != 0 && m_lastStoreTime.m_minute % intvl == 0) {
        // A disabled input is logged as 0 instead of a mean.
        const f32 avg = pgm->GetAIIntChanEn() != 0 ? TIoScaling::Mean(m_ai.samples) : 0.0f;
        (void)dataLogG.Write(t, n, avg);
        dataLogG.SetNow(t, n, avg);
        // Emptied only once the average is written, so the next one covers just the samples taken
        // since.
        m_ai.samples.clear();
        // An average of 0 adds no volume, so the totals are left alone.
        if (pgm->GetAIIntChanParamType() == PARAM_FLOW && avg != 0) {
            AddFlow(m_totals, pgm, avg, FlowSrcT{kVirtualTot, kMechTotSrc, kPacingSrc});
        }
    }
    // m_lock is still held here and is not recursive. Nothing that RefreshAlarms runs on this
    // thread may call a method of this class that takes it.
    if (logNow == 0) alarmRefreshLinkG->RefreshAlarms(9);
}

// ---- configuration ----------------------------------------------------------

void TIntIOFsm::ComputeMfgCal() {
    // The result is checked by ConfigAI when it switches the input on. An input already running
    // stays on and uses the new gain and offset from its next reading. The outputs below follow
    // the same rule through mfgOk.
    m_aiMfgOk = TIoScaling::AiMfgCal(mfgSettingsG.GetIntAI4mACnts(), mfgSettingsG.GetIntAI20mACnts(), m_ai.mfgGain,
                                     m_ai.mfgOffset);
    const u16 c4[AO_CHAN_COUNT] = {mfgSettingsG.GetIntAO4mACnts_Chan_1(), mfgSettingsG.GetIntAO4mACnts_Chan_2(),
                                   mfgSettingsG.GetIntAO4mACnts_Chan_3()};
    const u16 c20[AO_CHAN_COUNT] = {mfgSettingsG.GetIntAO20mACnts_Chan_1(), mfgSettingsG.GetIntAO20mACnts_Chan_2(),
                                    mfgSettingsG.GetIntAO20mACnts_Chan_3()};
    for (u32 c = 0; c < AO_CHAN_COUNT; ++c) {
        m_aoBoard[c].mfgOk = TIoScaling::AoMfgCal(c4[c], c20[c], m_ao[c].mfgGain, m_ao[c].mfgOffset);
    }
}

void TIntIOFsm::ResetAllPeripheral() {
    // Sets all pins of the expander in one write, unlike WriteExp0, so no supply or enable keeps a
    // level from before the start.
    if (!spiPExpdr[0].Write(kExp0Reset)) Q_FAIL(kModule);
}

void TIntIOFsm::CreatePins() {
    // Relays are on when high, so creating them low keeps them off.
    m_relayPin[0].reset(new GPIO(GPIO::BANK_3, 7, GPIO::DIR_OUT, GPIO::VALUE_LOW));
    m_relayPin[1].reset(new GPIO(GPIO::BANK_4, 0, GPIO::DIR_OUT, GPIO::VALUE_LOW));
    if (!FullModel()) return;
    // Must be set before waitForEdge below, because the callbacks find the object through this
    // pointer.
    edgeTargetG.store(this);
    m_diPin[0].reset(new GPIO(GPIO::BANK_3, 0, GPIO::DIR_IN, GPIO::VALUE_LOW));
    m_diPin[1].reset(new GPIO(GPIO::BANK_3, 14, GPIO::DIR_IN, GPIO::VALUE_LOW));
    (void)m_diPin[0]->waitForEdge(&TIntIOFsm::DIChanAIsr, "DI-1-Poll", 1);  // the edge thread refuses an argument of 0
    (void)m_diPin[1]->waitForEdge(&TIntIOFsm::DIChanBIsr, "DI-2-Poll", 2);
    // Digital outputs are on when low, so they are created high to start off.
    m_doPin[0].reset(new GPIO(GPIO::BANK_1, 9, GPIO::DIR_OUT, GPIO::VALUE_HIGH));
    m_doPin[1].reset(new GPIO(GPIO::BANK_1, 13, GPIO::DIR_OUT, GPIO::VALUE_HIGH));
}

void TIntIOFsm::ConfigACRelay(TPgmSettings* pgm) {
    for (u32 c = 0; c < kDigitalChans; ++c) {
        const u8 bit = static_cast<u8>(1u << c);
        const bool want = pgm->GetACRelayIntChanEn(c) != 0;
        // Only a difference between setting and mask leads to any action, which makes it cheap to
        // call this on each pass.
        if (want == ((m_relayEn.load() & bit) != 0)) continue;
        // Both enabling and disabling first drive the relay to its off level. RefreshDevices then
        // applies the requested state later in the same pass.
        const bool ok = m_relayPin[c] && m_relayPin[c]->setValue(GPIO::VALUE_LOW);
        if (want) {
            // The enable bit is set even when the pin write failed; the failure shows only as a
            // missing health bit, and the step is not repeated.
            m_relayEn.fetch_or(bit);
            if (ok) m_relayHealth.fetch_or(bit);
        } else {
            m_relayEn.fetch_and(static_cast<u8>(~bit));
            m_relayHealth.fetch_and(static_cast<u8>(~bit));
        }
    }
}

// Works like ConfigACRelay, but the off level is high.
void TIntIOFsm::ConfigDO(TPgmSettings* pgm) {
    for (u32 c = 0; c < kDigitalChans; ++c) {
        const u8 bit = static_cast<u8>(1u << c);
        const bool want = pgm->GetDOIntChanEn(c) != 0;
        if (want == ((m_doEn.load() & bit) != 0)) continue;
        const bool ok = m_doPin[c] && m_doPin[c]->setValue(GPIO::VALUE_HIGH);
        if (want) {
            m_doEn.fetch_or(bit);
            if (ok) m_doHealth.fetch_or(bit);
        } else {
            m_doEn.fetch_and(static_cast<u8>(~bit));
            m_doHealth.fetch_and(static_cast<u8>(~bit));
        }
    }
}

void TIntIOFsm::ConfigDI(TPgmSettings* pgm) {
    const DIVolRefT ref = pgm->GetDIIntChanVolRef() != 0 ? DI_VOL_REF_EXTERNAL : DI_VOL_REF_INTERNAL;
    for (u32 c = 0; c < kDigitalChans; ++c) {
        const u8 bit = static_cast<u8>(1u << c);
        const bool want = pgm->GetDIIntChanEn(c) != 0;
        const bool configured = (m_diEn.load() & bit) != 0;
        if (want && configured) {
            // Both inputs share one reference pin. After the first configured channel has changed
            // it, the applied value matches and the second channel skips the write.
            if (ref != m_diVolRefApplied) (void)ChangeDIVoltageThreshold(ref);
            continue;
        }
        if (want) {
            if ((m_diCfgFailed & bit) != 0) continue;  // until it is disabled again
            bool ok = true;
            // Supplies and reference serve both inputs, so they are switched on only while no
            // input is configured. The two supplies come first and get time to settle before the
            // reference and the low-active digital supply are set.
            if (m_diEn.load() == 0) {
                ok = WriteExp0(kDiSupplyPins[0], 1) && WriteExp0(kDiSupplyPins[1], 1);
                DelaySoft(100);
                ok = ok && WriteExp0(kDiVolRefPin, ref == DI_VOL_REF_EXTERNAL ? 1 : 0) &&
                     WriteExp0(kDiDigSupplyPin, 0);
                if (ok) m_diVolRefApplied = ref;
            }
            // Edge reporting starts after the power-up steps have succeeded. Both edges are
            // needed, as an alarm may depend on either level.
            ok = ok && m_diPin[c] && m_diPin[c]->setEdgeType(GPIO::EDGE_BOTH);
            if (ok) {
                m_diEn.fetch_or(bit);
                m_diHealth.fetch_or(bit);
            } else {
                m_diHealth.fetch_and(static_cast<u8>(~bit));
                // Remembering the failure keeps the next passes from repeating the delay and the
                // event.
                m_diCfgFailed |= bit;
                CfgFailed(TEventIds::EVT_DIGITAL_I_P_CFG_FAILED);
            }
        } else {
            m_diCfgFailed &= static_cast<u8>(~bit);
            if (!configured) continue;
            if (m_diPin[c]) (void)m_diPin[c]->setEdgeType(GPIO::EDGE_NONE);
            m_diEn.fetch_and(static_cast<u8>(~bit));
            // The shared supplies go off with the last input only. If the mask was 0x03 and input
            // 1 is disabled, 0x02 remains and the power stays on.
            if (m_diEn.load() == 0) {
                const bool ok = WriteExp0(kDiVolRefPin, 0) && WriteExp0(kDiDigSupplyPin, 1) &&
                                WriteExp0(kDiSupplyPins[0], 0) && WriteExp0(kDiSupplyPins[1], 0);
                m_diVolRefApplied = DI_VOL_REF_INTERNAL;
                if (!ok) CfgFailed(TEventIds::EVT_DIGITAL_I_P_CFG_FAILED);
            }
            m_diHealth.fetch_and(static_cast<u8>(~bit));
        }
    }
}

void TIntIOFsm::ConfigAI(TPgmSettings* pgm) {
    const bool want = pgm->GetAIIntChanEn() != 0;
    if (want && !m_isAISysPwrEn) {
        if (m_aiCfgFailed != 0) return;  // until it is disabled again
        {
            // Samples from an earlier enabled period must not enter the next average.
            std::lock_guard<std::mutex> g(m_lock);
            m_ai.samples.clear();
        }
        // An invalid factory calibration ends the chain before any pin is written, and the input
        // is reported as failed.
        bool ok = m_aiMfgOk && WriteExp0(kAiSupplyPins[0], 1) && WriteExp0(kAiSupplyPins[1], 1);
        // The order is supplies, settling time, low-active enables, a second settling time, then
        // the converter. Its initialisation gets one more attempt after a short wait.
        if (ok) DelaySoft(400);
        ok = ok && WriteExp0(kAiEnablePins[0], 0) && WriteExp0(kAiEnablePins[1], 0);
        if (ok) {
            DelaySoft(200);
            if (!m_adc.Init(TExtAdcDriver::EXT_ADC_CONTINUOUS)) {
                DelaySoft(100);
                ok = m_adc.Init(TExtAdcDriver::EXT_ADC_CONTINUOUS);
            }
        }
        ok = ok && m_adc.Open(TExtAdcDriver::EXT_ADC_TAP_1, 1.0f, 0, TExtAdcDriver::EXT_ADC_PGA_1,
                              TExtAdcDriver::EXT_ADC_RATE_1, TExtAdcDriver::EXT_ADC_CONTINUOUS);
        if (ok) {
            m_isAISysPwrEn = true;
            m_aiHealth.store(1);
        } else {
            m_aiHealth.store(0);
            m_aiCfgFailed = 1;
            ClearAI(m_ai);
            CfgFailed(TEventIds::EVT_ANLG_I_P_CFG_FAILED);
        }
    } else if (!want) {
        // Disabling the input clears the failure, so switching the setting off and on again is
        // what allows a new attempt.
        m_aiCfgFailed = 0;
        if (!m_isAISysPwrEn) return;
        // The converter is closed while it still has power, then the enables and supplies go off
        // in that order.
        m_adc.Close();
        const bool ok = WriteExp0(kAiEnablePins[1], 1) && WriteExp0(kAiEnablePins[0], 1) &&
                        WriteExp0(kAiSupplyPins[0], 0) && WriteExp0(kAiSupplyPins[1], 0);
        m_isAISysPwrEn = false;
        ClearAI(m_ai);
        m_aiHealth.store(0);
        if (!ok) CfgFailed(TEventIds::EVT_ANLG_I_P_CFG_FAILED);
    }
}

void TIntIOFsm::ConfigAO(TPgmSettings* pgm) {
    const u32 n = NumAO();
    for (u32 c = 0; c < AO_CHAN_COUNT; ++c) {
        const u8 bit = static_cast<u8>(1u << c);
        const AoGpioT& map = m_aoGpioMap[c];
        // A channel beyond the model's count is handled as disabled, whatever the program says.
        const bool want = c < n && pgm->GetAOIntChanEn(c) != 0;
        const u8 loopPwr = pgm->GetAOIntChanLoopPwr(c) != 0 ? LOOP_PWR_INTERNAL : LOOP_PWR_EXTERNAL;
        const u8 loopLevel = loopPwr == LOOP_PWR_INTERNAL ? map.internal : map.external;
        bool ok = true;
        if (want) {
            // For an output already running only the loop power source is followed. It is recorded
            // after a successful write, so a failed change is tried, and reported, again on the
            // next pass.
            if ((m_isAOSysPwrEn & bit) != 0) {
                if (loopPwr != m_aoBoard[c].loopPwr) {
                    ok = WriteExp0(map.loopPin, loopLevel);
                    if (ok) m_aoBoard[c].loopPwr = loopPwr;
                }
            } else {
                if ((m_aoCfgFailed & bit) != 0) continue;  // until it is disabled again
                // The supplies are shared by all outputs, so only the first one switched on pays
                // for the long settling time.
                if (m_isAOSysPwrEn == 0) {
                    ok = WriteExp0(kAoSupplyPins[0], 1) && WriteExp0(kAoSupplyPins[1], 1);
                    if (ok) DelaySoft(400);
                }
                // The loop power source is selected before the output is enabled. Without a valid
                // factory calibration neither pin is written.
                ok = ok && m_aoBoard[c].mfgOk && WriteExp0(map.loopPin, loopLevel) && WriteExp0(map.enablePin, map.on);
                if (ok) {
                    m_aoBoard[c].loopPwr = loopPwr;
                    DelaySoft(200);
                    if (!m_dac[c].Init()) {
                        DelaySoft(100);
                        ok = m_dac[c].Init();
                    }
                }
                if (ok) {
                    m_isAOSysPwrEn = static_cast<u8>(m_isAOSysPwrEn | bit);
                    m_aoHealth.fetch_or(bit);
                } else {
                    m_aoHealth.fetch_and(static_cast<u8>(~bit));
                    m_aoCfgFailed = static_cast<u8>(m_aoCfgFailed | bit);
                }
            }
        } else {
            m_aoCfgFailed = static_cast<u8>(m_aoCfgFailed & ~bit);
            if ((m_isAOSysPwrEn & bit) == 0) continue;
            ok = WriteExp0(map.loopPin, map.external) && WriteExp0(map.enablePin, map.off);
            m_aoBoard[c].loopPwr = LOOP_PWR_EXTERNAL;
            // The bit must be cleared before the test below, which looks for the last running
            // output.
            m_isAOSysPwrEn = static_cast<u8>(m_isAOSysPwrEn & ~bit);
            ClearAOValues(c);
            // ok stands last on purpose: with it first, a failed write for this channel would skip
            // switching off the shared supplies.
            if (m_isAOSysPwrEn == 0) ok = WriteExp0(kAoSupplyPins[0], 0) && WriteExp0(kAoSupplyPins[1], 0) && ok;
            m_aoHealth.fetch_and(static_cast<u8>(~bit));
        }
        if (!ok) CfgFailed(TEventIds::EVT_ANLG_O_P_CFG_FAILED);
    }
}

// Runs at the start of each pass. Where settings and hardware state already agree, the functions
// below change nothing.
void TIntIOFsm::InitDevice() {
    TPgmSettings* pgm = TPgmFile::GetPgm();
    ConfigACRelay(pgm);
    if (FullModel()) {
        ConfigDO(pgm);
        ConfigDI(pgm);
    }
    ConfigAI(pgm);
    ConfigAO(pgm);
}

// ---- refresh ----------------------------------------------------------------

void TIntIOFsm::RefreshAI(TPgmSettings* pgm) {
    if (!m_isAISysPwrEn || m_aiHealth.load() == 0) return;
    s32 raw = 0;
    // The second read runs only if the first one failed. After two failures the health flag goes
    // to 0 while the power flag stays set, so ConfigAI does not start the input again until it has
    // been disabled and enabled.
    if (!m_adc.ReadRaw(raw) && !m_adc.ReadRaw(raw)) {
        m_aiHealth.store(0);
        ClearAI(m_ai);
        return;
    }
    TakeAIReading(m_ai, raw,
                  {pgm->GetAIIntChanLowCalAdcCnt(), pgm->GetAIIntChanHighCalAdcCnt(), pgm->GetAIIntChanScale(),
                   pgm->GetAIIntChanLowPrcsVal(), pgm->GetAIIntChanHighPrcsVal()});
    // Takes m_lock itself, so the lock must not be held on entering RefreshAI.
    StoreAIMeasurements(0);
}

void TIntIOFsm::RefreshAO(TPgmSettings* pgm, u32 c) {
    AoT& ao = m_ao[c];
    const u8 bit = static_cast<u8>(1u << c);
    // After a failed output the channel shows NaN and is no longer written, until ConfigAO sets it
    // up anew and restores the health bit.
    if ((m_aoHealth.load() & bit) == 0) {
        ao.value.store(kNaN);
        ao.loop.store(kNaN);
        return;
    }
    f32 holdMa = kNaN;
    u8 holdMode = HOLD_NONE;
    // Current and mode of a hold come from a single atomic load, so they belong to the same
    // request.
    TIoScaling::UnpackHold(ao.hold.load(), holdMa, holdMode);
    const bool prodTest = m_prodTest.load() != 0;
    f32 target = kNaN;
    f32 value = kNaN;
    // A hold takes precedence over the program's source and leaves value as NaN, because no
    // process value is behind it. A hold without a current falls through to the source.
    if (holdMode != HOLD_NONE && !std::isnan(holdMa)) {
        target = holdMa;
    } else if (!prodTest) {
        const TIoScaling::AoSetupT setup{pgm->GetAOIntChanSrc(c), pgm->GetAOIntChanScale(c),
                                         pgm->GetAOIntChanLowPrcsVal(c), pgm->GetAOIntChanHighPrcsVal(c),
                                         pgm->GetAOIntChanErrLoopVal(c)};
        TIoScaling::AoSourceTarget(*pgm, setup, target, value);
    }
    u16 count = 0;
    f32 loop = target;
    if (prodTest) {
        count = m_aoBoard[c].testCount;
        // In production test the count is given, so the loop current is worked back from it. With
        // a gain of 2000, an offset of 100 and a count of 8100 the result is (8100 - 100) / 2000 =
        // 4.
        loop = (static_cast<f32>(count) - ao.mfgOffset) / ao.mfgGain;
    } else {
        count = TIoScaling::AoDacCount(target, ao.mfgGain, ao.mfgOffset, holdMode != HOLD_MFG_CAL,
                                       pgm->GetAOIntChanMeasuredLow(c), pgm->GetAOIntChanMeasuredHigh(c));
    }
    bool ok = m_dac[c].SetOutput(count);
    if (!ok) {
        DelaySoft(20);
        ok = m_dac[c].SetOutput(count);
    }
    if (!ok) {
        m_aoHealth.fetch_and(static_cast<u8>(~bit));
        ao.value.store(kNaN);
        ao.loop.store(kNaN);
        return;
    }
    // Published only after the converter has accepted the count. The three stores are separate, so
    // a reader on another thread may briefly see old and new values mixed.
    ao.count.store(count);
    ao.value.store(value);
    ao.loop.store(loop);
}

void TIntIOFsm::RefreshDevices() {
    TPgmSettings* pgm = TPgmFile::GetPgm();
    for (u32 c = 0; c < kDigitalChans; ++c) {
        if (!m_relayPin[c]) continue;
        // A relay closes only if it is both enabled and requested. With enable mask 0x03 and
        // request mask 0x02, relay 1 is off and relay 2 on. A request made while the relay is
        // disabled is kept and takes effect once it is enabled.
        const bool on = (m_relayEn.load() >> c & 1u) != 0 && (m_relayOn.load() >> c & 1u) != 0;
        (void)m_relayPin[c]->setValue(on ? GPIO::VALUE_HIGH : GPIO::VALUE_LOW);
    }
    if (FullModel()) {
        for (u32 c = 0; c < kDigitalChans; ++c) {
            if (!m_doPin[c]) continue;
            const bool on = (m_doEn.load() >> c & 1u) != 0 && (m_doOn.load() >> c & 1u) != 0;
            (void)m_doPin[c]->setValue(on ? GPIO::VALUE_LOW : GPIO::VALUE_HIGH);
        }
    }
    RefreshAI(pgm);
    const u32 n = NumAO();
    for (u32 c = 0; c < n; ++c) {
        // Tests the power mask and not the health mask, so RefreshAO is still called for a failed
        // output and can set its values to NaN.
        if ((m_isAOSysPwrEn & (1u << c)) != 0) RefreshAO(pgm, c);
    }
}

// ---- digital inputs -----------------------------------------------------------

void TIntIOFsm::OnDIEdge(u32 c) {
    // Called from the edge callbacks and not from the state machine, so it relies on the atomic
    // mask alone. Edges of an input not yet configured are dropped.
    if ((m_diEn.load() >> c & 1u) == 0) return;
    std::printf("DI-%u\n", c + 1);
    std::fflush(stdout);
    alarmRefreshLinkG->RefreshAlarms(3 + c);
}

// The callback is static and cannot carry the object, so it fetches it from edgeTargetG. The
// channel is fixed by the choice of function, not by the argument.
void TIntIOFsm::DIChanAIsr(unsigned int) {
    TIntIOFsm* me = edgeTargetG.load();
    if (me != nullptr) me->OnDIEdge(0);
}

void TIntIOFsm::DIChanBIsr(unsigned int) {
    TIntIOFsm* me = edgeTargetG.load();
    if (me != nullptr) me->OnDIEdge(1);
}

// ---- states -------------------------------------------------------------------

void TIntIOFsm::Shutdown() {
    StopRefresh(kSignals, std::size(kSignals));
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_ai.samples.clear();
    }
    // Acknowledged last, when refreshing has been stopped and the samples are cleared.
    m_rebootAck.Acknowledge();
}

QP::QState TIntIOFsm::InitState(TIntIOFsm* const me, QP::QEvt const* const) {
    me->m_wake.SetStarted(false);
    // Calibration has to be computed before the first pass, since ConfigAI and ConfigAO refuse to
    // switch on channels without it.
    me->ComputeMfgCal();
    me->ResetAllPeripheral();
    if (!spiPExpdr[1].Write(static_cast<TSpiPortExpander::PinT>(kBoardLinePin), 1)) Q_FAIL(kModule);
    me->CreatePins();
    me->SubscribeAll(kSignals, std::size(kSignals));
    return Q_TRAN(&TIntIOFsm::RunState);
}

QP::QState TIntIOFsm::RunState(TIntIOFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            // A one-shot timer starts the pass: 100 ticks after the very first entry, 1 tick after
            // later ones.
            me->m_refreshTimer.armX(me->m_firstRun ? 100 : 1, 0);
            me->m_firstRun = false;
            me->m_wake.SetStarted(true);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            me->m_refreshTimer.disarm();
            return Q_HANDLED();
        case MINUTE_SIG:
        case PGM_CHANGED_SIG:
            // A pass is already due, so the event only asks for another one afterwards; no state
            // change is needed.
            me->m_wake.SetAgain();
            return Q_HANDLED();
        case INTIO_WAKE_SIG:
            me->WakeWhileRunning();
            return Q_HANDLED();
        case IO_REFRESH_TIMEOUT_SIG:
            // Configuration comes before refresh, so that the masks and health bits read by
            // RefreshDevices match the current settings.
            me->InitDevice();
            me->RefreshDevices();
            if (me->m_wake.TakeAgain()) {
                // The state is not entered again here, so the one-shot timer has to be armed by
                // hand for the repeated pass.
                me->m_refreshTimer.armX(5, 0);
                return Q_HANDLED();
            }
            return Q_TRAN(&TIntIOFsm::SleepState);
        default:
            break;
    }
    return Q_SUPER(&TIntIOFsm::Top);
}

QP::QState TIntIOFsm::SleepState(TIntIOFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->EnterSleep(1500);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            me->LeaveSleep();
            return Q_HANDLED();
        case INTIO_WAKE_SIG:
            // Marks the queued wake-up as used before the transition. The minute and program
            // events below did not come from that queue and skip this step.
            me->m_wake.Taken();
            return Q_TRAN(&TIntIOFsm::RunState);
        case MINUTE_SIG:
        case PGM_CHANGED_SIG:
            return Q_TRAN(&TIntIOFsm::RunState);
        case IO_REFRESH_TIMEOUT_SIG:
            // The timeout does not change state itself but goes through the same wake-up path as a
            // request from another thread.
            me->QueueWake();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&TIntIOFsm::Top);
}

// Parent of both states, so new factory settings and a reboot are handled alike whether a pass is
// running or the machine sleeps.
QP::QState TIntIOFsm::Top(TIntIOFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case MFG_SETTINGS_CHANGED_SIG:
            me->ComputeMfgCal();
            return Q_HANDLED();
        case REBOOT_SIG:
            me->Shutdown();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}
