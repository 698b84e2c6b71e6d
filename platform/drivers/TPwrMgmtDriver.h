#pragma once
#include <atomic>

#include "TAdcMuxDriver.h"
#include "TEventIds.h"
#include "Types.h"

class GPIO;

// The unit's supply: which supply is attached (and so whether the battery
// charges), a 3-reading average of the supply voltage, the supply mode
// with hysteresis and its events, the backup (clock) battery every 12 h and
// the enclosure temperature every 10 min. The system object calls
// MonitorPwrSupply every 10 s; other threads read the getters.
class TPwrMgmtDriver {
public:
    enum PwrModeT : u8 { PWR_MODE_0 = 0, PWR_MODE_1, PWR_MODE_2, PWR_MODE_3, PWR_MODE_4, PWR_MODE_5 };
    // Attached-supply codes.
    enum AttachedT : u32 { ATTACHED_AC_ONLY = 0, ATTACHED_NO_AC = 1, ATTACHED_AC_AND_DC = 2 };
    enum TempStateT : u8 { TEMP_NORMAL = 0, TEMP_ABNORMAL = 2, TEMP_NONE = 3 };
    static constexpr u32 kAlarmGroupPower = 0;
    static constexpr u32 kBattCheckCalls = 4320;  // 12 h of 10 s calls
    static constexpr u32 kTempCheckCalls = 60;    // 10 min
    static constexpr f32 TEMP_NORMAL_LOW_SP = -20.0f;
    static constexpr f32 TEMP_NORMAL_HIGH_SP = 65.0f;
    static constexpr f32 HYST = 5.0f;

    TPwrMgmtDriver();
    virtual ~TPwrMgmtDriver();
    TPwrMgmtDriver(const TPwrMgmtDriver&) = delete;
    TPwrMgmtDriver& operator=(const TPwrMgmtDriver&) = delete;

    bool Init();
    void MonitorPwrSupply();

    f32 GetPwrSupplyVoltage() const { return m_avgVoltage.load(); }
    PwrModeT GetPwrSupplyMode() const { return static_cast<PwrModeT>(m_pwrMode.load()); }
    u8 GetBkupBattStatus() const { return m_bkupBattLow.load(); }
    f32 GetIntBoxTemp() const { return m_intBoxTemp.load(); }
    u32 GetAttachedPwrMode() const { return m_attached.load(); }
    u16 GetACPwrADCCnts() const { return m_rawAc.load(); }
    u16 GetDCPwrADCCnts() const { return m_rawDc.load(); }
    bool IsCharging() const { return m_charging; }

    // The supply voltage at sensor port 0-3; 0 for any other port.
    f32 ReadCurrentSnsrPortPowerLvl(u8 port);

    // The mode for an averaged voltage, starting from the current mode.
    static PwrModeT ModeFor(PwrModeT current, f32 volts);

    static TAdcMuxDriver m_adc;

private:
    bool GetAttachedPwrStatus();
    void ReadPwrSupplyVoltage();
    void UpdateMode();
    void CheckBackupBattery();
    void ProcessIntBoxTemp();
    bool SetCharging(bool on);
    static void Event(TEventIds::EventIdT id);

    std::atomic<u8> m_pwrMode;
    f32 m_dcGain;
    f32 m_dcOffset;
    std::atomic<f32> m_avgVoltage;
    f32 m_readings[3];
    u16 m_nextReading;
    std::atomic<u16> m_rawAc;  // channel 7
    std::atomic<u16> m_rawDc;  // channel 5
    const TAdcMuxDriver::AdcMuxChanT m_acChan;
    const TAdcMuxDriver::AdcMuxChanT m_dcChan;
    std::atomic<u32> m_attached;
    std::atomic<u8> m_bkupBattLow;
    GPIO* m_bkupBattLine;
    const u8 m_chargePin;  // SPI expander 1; high = charging off
    std::atomic<f32> m_intBoxTemp;

    u32 m_battCountdown;
    bool m_firstCall;
    u32 m_tempPacing;
    bool m_adcOpened;
    bool m_charging;
    TempStateT m_tempState;
};

extern TPwrMgmtDriver pwrMgmtG;
