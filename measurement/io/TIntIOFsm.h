#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "GPIO.h"
#include "PgmTypes.h"
#include "TExtAdcDriver.h"
#include "TExtDacDriver.h"
#include "TIoTotalizer.h"
#include "TIoWake.h"
#include "TRebootAck.h"
#include "TTimeDate.h"
#include "Types.h"
#include "qpcpp.h"

class TPgmSettings;

// The logger's own I/O board: one 4-20 mA input, up to three 4-20 mA
// outputs, two relays, two digital outputs and two digital inputs. It powers
// and configures what the program enables, scales and logs the input, drives
// the outputs from logged channels and the relays and outputs from the alarm
// actions, and reports input edges to the alarm object. Model type 1 has
// three outputs and the digital I/O; other models two outputs and no
// digital I/O.
class TIntIOFsm : public QP::QActive {
public:
    enum AOChanT : u8 { AO_CHAN_1 = 0, AO_CHAN_2, AO_CHAN_3, AO_CHAN_COUNT };
    enum LoopPwrT : u8 { LOOP_PWR_EXTERNAL = 0, LOOP_PWR_INTERNAL = 1 };
    enum DIVolRefT : u8 { DI_VOL_REF_INTERNAL = 0, DI_VOL_REF_EXTERNAL = 1 };
    enum HoldModeT : u8 { HOLD_NONE = 0, HOLD_MFG_CAL = 1, HOLD_USER_CAL = 2 };
    static constexpr u32 kDigitalChans = 2;
    static constexpr u32 kFullModel = 1;

    TIntIOFsm();

    // Wakes the object for a refresh; at most one wake-up is queued, a
    // refresh asked for while one runs is done once more after it.
    void Refresh();
    // Called with 0 after each input reading, with 1 each minute.
    void StoreAIMeasurements(char logNow);
    // Actions 3, 4 (digital outputs) and 5, 6 (relays); another action is
    // ignored.
    void UpdateAlarmActions(u8 action, char on, char noRefresh);
    char GetDODIACRTestMode() const { return static_cast<char>(m_testMode.load()); }
    void SetDODIACRTestMode(char on) { m_testMode.store(on != 0 ? 1 : 0); }
    void EnableProductionAOChanTest(char on) { m_prodTest.store(on != 0 ? 1 : 0); }
    // An output above 2 is ignored.
    void SetAOChanDACCountsForProdTest(u8 c, u16 counts);
    bool ChangeDIVoltageThreshold(DIVolRefT ref);
    bool SetAOHold(u8 c, f32 mA, u8 mode);
    bool ClrAOHold(u8 c);
    bool VerifyAI(u16 lowCnt, u16 highCnt);
    bool VerifyAO(u8 c, f32 measuredLow, f32 measuredHigh);
    static void GetAIParamTypes(std::vector<u8>& list);

    u16 GetAIAdcCnts() const { return m_aiCount.load(); }
    f32 GetAILoopValWithMfgCal() const;
    f32 GetAILoopValWithUserCal() const { return m_aiLoop.load(); }
    f32 GetAIPrcsVal() const { return m_aiValue.load(); }
    f32 GetAIMfgGain() const { return m_aiMfgGain; }
    f32 GetAIMfgOffset() const { return m_aiMfgOffset; }
    f32 GetAIUserGain() const;
    f32 GetAIUserOffset() const;
    u16 GetAODacCnts(u8 c) const { return c < AO_CHAN_COUNT ? m_ao[c].count.load() : 0; }
    f32 GetAOPrcsVal(u8 c) const;
    f32 GetAOLoopVal(u8 c) const;
    // Counts per mA and count offset; false for an output above 2.
    bool GetAOMfgCal(u8 c, f32& gain, f32& offset) const;
    f32 GetAOMfgGain(u8 c) const { return c < AO_CHAN_COUNT ? m_ao[c].mfgGain : 1.0f; }
    f32 GetAOMfgOffset(u8 c) const { return c < AO_CHAN_COUNT ? m_ao[c].mfgOffset : 0.0f; }
    f32 GetAOUserGain(u8 c) const;
    f32 GetAOUserOffset(u8 c) const;
    u16 GetAOCalLowDacCnts(u8 c) const { return c < AO_CHAN_COUNT ? m_ao[c].calLow : 0; }
    u16 GetAOCalHighDacCnts(u8 c) const { return c < AO_CHAN_COUNT ? m_ao[c].calHigh : 0; }
    u8 GetRelayStatus(u8 c) const { return c < kDigitalChans ? (m_relayOn.load() >> c) & 1u : 0; }
    u8 GetDOStatus(u8 c) const { return c < kDigitalChans ? (m_doOn.load() >> c) & 1u : 0; }
    // The raw level now; 0 above channel 1 or on a model without inputs.
    u8 GetDIChannelPinValue(u8 c);
    bool HasDigitalInputs() const { return m_diPin[0] != nullptr; }
    u8 GetAIHealth() const { return m_aiHealth.load(); }
    u8 GetAOHealth() const { return m_aoHealth.load(); }
    u8 GetRelayHealth() const { return m_relayHealth.load(); }
    u8 GetDOHealth() const { return m_doHealth.load(); }
    u8 GetDIHealth() const { return m_diHealth.load(); }

    f32 GetFlowTotalizer() const { return m_totals.Total(); }
    f32 GetResetTotalizerFlow() const { return m_totals.ResetTotal(); }
    void ResetVirtualFlowTotalizer();
    void ResetBothTotalizerOnDestructiveParamSet();
    void ResetPaceVolumeResidue();
    void InitTotalizer();
    double GetPaceVolResidue() const { return m_totals.PaceResidue(); }
    double GetMechTotVolResidue() const { return m_totals.MechResidue(); }

    // The manufacturing calibration from the manufacturing settings.
    void ComputeMfgCal();
    // Configuration and refresh of one cycle.
    void InitDevice();
    void RefreshDevices();

    static QP::QState InitState(TIntIOFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TIntIOFsm* const me, QP::QEvt const* const e);
    static QP::QState SleepState(TIntIOFsm* const me, QP::QEvt const* const e);
    static QP::QState Top(TIntIOFsm* const me, QP::QEvt const* const e);

    // Edge handlers of the digital inputs.
    static void DIChanAIsr(unsigned int arg);
    static void DIChanBIsr(unsigned int arg);

protected:
    // Posts a wake-up to the object itself.
    virtual void PostWake();

private:
    struct AoStateT {
        f32 mfgGain = 1.0f;
        f32 mfgOffset = 0.0f;
        bool mfgOk = true;
        std::atomic<u16> count{0};
        std::atomic<f32> value{0.0f};
        std::atomic<f32> loop{0.0f};
        u16 calLow = 0;
        u16 calHigh = 0;
        // Hold current and mode, set together (f32 bits low, mode high).
        std::atomic<u64> hold{0};
        u16 testCount = 0;
        u8 loopPwr = LOOP_PWR_EXTERNAL;
    };

    u32 NumAO() const;
    bool FullModel() const;
    bool WriteExp0(u32 pin, u8 level);
    void CfgFailed(u32 eventId);

    void ResetAllPeripheral();
    void ConfigACRelay(TPgmSettings* pgm);
    void ConfigDO(TPgmSettings* pgm);
    void ConfigDI(TPgmSettings* pgm);
    void ConfigAI(TPgmSettings* pgm);
    void ConfigAO(TPgmSettings* pgm);
    void RefreshAI(TPgmSettings* pgm);
    void RefreshAO(TPgmSettings* pgm, u32 c);
    void ClearAI();
    void ClearAO(u32 c);
    void CreatePins();
    void OnDIEdge(u32 c);
    void Shutdown();

    QP::QTimeEvt m_refreshTimer;
    f32 m_aiMfgGain;
    f32 m_aiMfgOffset;
    bool m_aiMfgOk;
    std::atomic<u16> m_aiCount;
    std::atomic<f32> m_aiLoop;
    std::atomic<f32> m_aiValue;
    std::atomic<u8> m_aiHealth;
    std::vector<f32> m_aiSamples;
    AoStateT m_ao[AO_CHAN_COUNT];
    std::atomic<u8> m_aoHealth;
    std::atomic<u8> m_prodTest;
    std::atomic<u8> m_relayEn;
    std::atomic<u8> m_relayHealth;
    std::atomic<u8> m_relayOn;
    std::unique_ptr<GPIO> m_relayPin[kDigitalChans];
    std::atomic<u8> m_doEn;
    std::atomic<u8> m_doHealth;
    std::atomic<u8> m_doOn;
    std::unique_ptr<GPIO> m_doPin[kDigitalChans];
    std::atomic<u8> m_diEn;
    std::atomic<u8> m_diHealth;
    std::unique_ptr<GPIO> m_diPin[kDigitalChans];
    TTimeDate m_lastStoreTime;
    std::atomic<u8> m_testMode;
    // Channels whose configuration failed: left alone until disabled.
    u8 m_aiCfgFailed;
    u8 m_aoCfgFailed;
    u8 m_diCfgFailed;
    TIoWake m_wake;
    bool m_firstRun;
    TIoTotalizer m_totals;
    TRebootAck m_rebootAck;

    std::mutex m_lock;
    bool m_isAISysPwrEn;
    u8 m_isAOSysPwrEn;
    DIVolRefT m_diVolRefApplied;
    TExtAdcDriver m_adc;
    TExtDacDriver m_dac[AO_CHAN_COUNT];
};

extern TIntIOFsm intIoFsmG;
