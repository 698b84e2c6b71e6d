/*
 * Samples the supply on each MonitorPwrSupply call and turns the readings into charger control, an
 * averaged voltage, a supply mode and events. The raw counts decide the attached-supply code,
 * which selects the source of the voltage; the average then drives the mode, with hysteresis that
 * starts from the previous mode. A failed raw read ends the pass at once, so the battery and
 * temperature pacing does not advance either. Init switches charging off before it runs the first
 * pass.
 */
#include "TPwrMgmtDriver.h"

#include <cmath>

#include "GPIO.h"
#include "QAssert.h"
#include "DriverLinks.h"
#include "UtilLinks.h"
#include "TSpiPortExpander.h"
#include "TStatusField.h"
#include "temperatureSnsr.h"

TAdcMuxDriver TPwrMgmtDriver::m_adc;

namespace {

constexpr const char* kModule = "'TPwrMgmtDriver'";

// The keep ranges of neighbouring modes overlap, so a voltage that hovers around a limit does not
// toggle the mode.
struct ModeBand {
    f32 enterAbove;  // entered when V is above this (and at most the next mode's)
    f32 keepLow;
    f32 keepHigh;
};

// Mode n is kept while keepLow <= V <= keepHigh once entered.
const ModeBand kModes[6] = {
    {15.0f, 14.9f, 25.0f}, {11.1f, 11.0f, 15.1f}, {10.6f, 10.5f, 11.2f},
    {10.1f, 10.0f, 10.7f}, {9.0f, 8.9f, 10.2f},   {-1e30f, 0.0f, 9.1f},
};

}  // namespace

TPwrMgmtDriver::TPwrMgmtDriver()
    : m_pwrMode(PWR_MODE_0),
      m_dcGain(1.0f),
      m_dcOffset(0.0f),
      m_avgVoltage(0.0f),
      m_readings{0.0f, 0.0f, 0.0f},
      m_nextReading(0),
      m_rawAc(0),
      m_rawDc(0),
      m_acChan(TAdcMuxDriver::ADC_CHAN_7),
      m_dcChan(TAdcMuxDriver::ADC_CHAN_5),
      m_attached(ATTACHED_NO_AC),
      m_bkupBattLow(0),
      m_bkupBattLine(new GPIO(GPIO::BANK_3, 2, GPIO::DIR_IN, GPIO::VALUE_LOW)),
      m_chargePin(TSpiPortExpander::PIN_9),
      m_intBoxTemp(0.0f),
      m_battCountdown(kBattCheckCalls),
      m_firstCall(true),
      m_tempPacing(0),
      m_adcOpened(false),
      m_charging(false),
      m_tempState(TEMP_NONE) {
    m_bkupBattLine->streamOpen();
}

TPwrMgmtDriver::~TPwrMgmtDriver() {
    m_bkupBattLine->streamClose();
    delete m_bkupBattLine;
}

void TPwrMgmtDriver::Event(TEventIds::EventIdT id) { eventSinkLinkG->AddEvent(id, 1); }

bool TPwrMgmtDriver::Init() {
    if (!spiPExpdr[1].Write(static_cast<TSpiPortExpander::PinT>(m_chargePin), 1)) {
        Q_FAIL(kModule);
        return false;
    }
    MonitorPwrSupply();
    return true;
}

bool TPwrMgmtDriver::SetCharging(bool on) {
    // The charge-control pin is active low.
    if (!spiPExpdr[1].Write(static_cast<TSpiPortExpander::PinT>(m_chargePin), on ? 0 : 1)) {
        Q_FAIL(kModule);
        return false;
    }
    // Changed only after the pin write succeeded; after a failed one the old value stands, and a
    // later pass can try the switch again.
    m_charging = on;
    Event(on ? TEventIds::EVT_CHARGER_ON : TEventIds::EVT_CHARGER_OFF);
    return true;
}

bool TPwrMgmtDriver::GetAttachedPwrStatus() {
    if (!m_adcOpened) {
        m_adc.Open(m_acChan);
        m_adc.Open(m_dcChan);
        m_adcOpened = true;
    }
    u32 ac = 0, dc = 0;
    if (!m_adc.Read(m_acChan, ac, TAdcMuxDriver::ADC_TAP_1) || !m_adc.Read(m_dcChan, dc, TAdcMuxDriver::ADC_TAP_1)) {
        Q_FAIL(kModule);
        return false;
    }
    m_rawAc = static_cast<u16>(ac);
    m_rawDc = static_cast<u16>(dc);
    // Counts from 850 to 1006 mean AC is attached; higher ones are treated as no AC, just as lower
    // ones are.
    if (ac >= 850 && ac < 1007) {
        if (dc < 200) {
            m_attached = ATTACHED_AC_ONLY;
            if (m_charging) SetCharging(false);
        } else {
            m_attached = ATTACHED_AC_AND_DC;
            // Charging starts at DC counts 201 to 339 and stops from 370 up. From 340 to 369 it
            // stays as it is, so a reading near one limit does not switch the charger back and
            // forth.
            if (dc > 200 && dc < 340 && !m_charging) {
                SetCharging(true);
            } else if (dc >= 370 && m_charging) {
                SetCharging(false);
            }
        }
    } else {
        m_attached = ATTACHED_NO_AC;
        if (m_charging) SetCharging(false);
    }
    return true;
}

void TPwrMgmtDriver::ReadPwrSupplyVoltage() {
    f32 volts;
    if (m_attached == ATTACHED_NO_AC) {
        const s32 c15 = dcSupplyCalLinkG->GetDCPwrSply15vCnts();
        const s32 c8 = dcSupplyCalLinkG->GetDCPwrSply8vCnts();
        // Without a calibration the reading would be no number at all and
        // stay in the average for good: keep the average as it is.
        if (c15 == c8) return;
        // A straight line through the calibration counts for 15 V and 8 V. With c15 = 800 and c8 =
        // 450 the gain is 7 / 350 = 0.02 and the offset 15 - 16 = -1, so 600 counts give 11 V.
        m_dcGain = 7.0f / static_cast<f32>(c15 - c8);
        m_dcOffset = 15.0f - m_dcGain * static_cast<f32>(c15);
        volts = m_dcGain * static_cast<f32>(m_rawDc.load()) + m_dcOffset;
    } else {
        volts = m_adc.ReadEU(m_acChan, m_rawAc.load());
    }
    // An average of exactly 0 means no reading yet. Seeding all three slots makes the first
    // average equal the first reading; otherwise a first 12 V would average 4 V and select
    // PWR_MODE_5.
    if (m_avgVoltage.load() == 0.0f) {
        m_readings[0] = m_readings[1] = m_readings[2] = volts;
        m_nextReading = 0;
    }
    m_readings[m_nextReading] = volts;
    m_nextReading = static_cast<u16>((m_nextReading + 1) % 3);
    m_avgVoltage = (m_readings[0] + m_readings[1] + m_readings[2]) / 3.0f;
}

// Keeps the current mode while v is in its keep range, else takes the first mode, from the highest
// voltage down, whose enterAbove is exceeded. From PWR_MODE_1, 15.05 V changes nothing; from
// PWR_MODE_2 it gives PWR_MODE_0. A NaN fails each comparison and ends in PWR_MODE_5.
TPwrMgmtDriver::PwrModeT TPwrMgmtDriver::ModeFor(PwrModeT current, f32 v) {
    // An out-of-range mode borrows row 0 just to keep the index valid; the next test then ignores
    // that row.
    const ModeBand& keep = kModes[current <= PWR_MODE_5 ? current : PWR_MODE_0];
    if (current <= PWR_MODE_5 && v >= keep.keepLow && v <= keep.keepHigh) return current;
    for (u8 m = PWR_MODE_0; m < PWR_MODE_5; ++m) {
        if (v > kModes[m].enterAbove) return static_cast<PwrModeT>(m);
    }
    return PWR_MODE_5;
}

void TPwrMgmtDriver::UpdateMode() {
    const PwrModeT old = GetPwrSupplyMode();
    const PwrModeT mode = ModeFor(old, m_avgVoltage.load());
    // Alarms and events follow a change of group, not of mode: going from PWR_MODE_0 to PWR_MODE_1
    // updates only the mode and the status field.
    auto group = [](PwrModeT m) { return m <= PWR_MODE_2 ? 0 : (m <= PWR_MODE_4 ? 1 : 2); };
    // The new mode is in place before the alarm object is woken to read it.
    m_pwrMode = mode;
    TStatusField::SetPwrSupplyStatus(mode);
    if (group(mode) != group(old)) {
        alarmRefreshLinkG->RefreshAlarms(kAlarmGroupPower);
        Event(mode == PWR_MODE_5   ? TEventIds::EVT_POWER_CRITICAL
              : mode >= PWR_MODE_3 ? TEventIds::EVT_POWER_LOW
                                   : TEventIds::EVT_POWER_NORMAL);
    }
}

void TPwrMgmtDriver::CheckBackupBattery() {
    if (m_bkupBattLine->streamRead() == GPIO::VALUE_HIGH) {
        // Sent on each check that finds the line high, not just on the first.
        Event(TEventIds::EVT_LOW_RTC_BATTERY);
        TStatusField::SetStatusFieldBit(TStatusField::STATUS_BACKUP_BATT_LOW);
        m_bkupBattLow = 1;
    } else {
        TStatusField::ClearStatusFieldBit(TStatusField::STATUS_BACKUP_BATT_LOW);
        m_bkupBattLow = 0;
    }
}

void TPwrMgmtDriver::ProcessIntBoxTemp() {
    const f32 t = temperatureSnsr::ProcessTemp();
    m_intBoxTemp = t;
    // A NaN is still published through GetIntBoxTemp, but must not reach the range tests: it would
    // fail both and count as abnormal.
    if (std::isnan(t)) return;
    TempStateT state = m_tempState;
    // Between -20 and 65 is normal, -25 and below or 70 and above is abnormal, and the state
    // stands in between. Once normal, 68 changes nothing and 70 sends EVT_TEMP_ABNORMAL.
    if (t > TEMP_NORMAL_LOW_SP && t < TEMP_NORMAL_HIGH_SP) {
        state = TEMP_NORMAL;
    } else if (t > TEMP_NORMAL_LOW_SP - HYST && t < TEMP_NORMAL_HIGH_SP + HYST) {
        // within the hysteresis band: as before
    } else {
        state = TEMP_ABNORMAL;
    }
    if (state != m_tempState) {
        if (state == TEMP_NORMAL) Event(TEventIds::EVT_TEMP_NORMAL);
        if (state == TEMP_ABNORMAL) Event(TEventIds::EVT_TEMP_ABNORMAL);
        m_tempState = state;
    }
}

void TPwrMgmtDriver::MonitorPwrSupply() {
    if (!GetAttachedPwrStatus()) return;
    ReadPwrSupplyVoltage();
    UpdateMode();

    bool battDue = m_firstCall;
    // The first call does not touch the countdown, so the second battery check comes 4320
    // completed passes after the first.
    if (!m_firstCall && --m_battCountdown == 0) {
        battDue = true;
        m_battCountdown = kBattCheckCalls;
    }
    if (battDue) CheckBackupBattery();
    m_firstCall = false;

    if (m_tempPacing == 0) ProcessIntBoxTemp();
    m_tempPacing = (m_tempPacing + 1) % kTempCheckCalls;
}

f32 TPwrMgmtDriver::ReadCurrentSnsrPortPowerLvl(u8 port) {
    if (port > 3) return 0.0f;
    // Ports 0 to 3 use the even ADC channels 0, 2, 4 and 6, apart from supply channels 5 and 7.
    const TAdcMuxDriver::AdcMuxChanT chan = static_cast<TAdcMuxDriver::AdcMuxChanT>(port * 2);
    if (!m_adc.IsOpen(chan)) m_adc.Open(chan);
    return m_adc.ReadEU(chan, 0);
}
