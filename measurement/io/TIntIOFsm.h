#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "GPIO.h"
#include "TEventIds.h"
#include "PgmTypes.h"
#include "TExtAdcDriver.h"
#include "TExtDacDriver.h"
#include "TIoFsmBase.h"
#include "TIoTotalizer.h"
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
class TIntIOFsm : public TIoFsmBase {
public:
    enum AOChanT : u8 { AO_CHAN_1 = 0, AO_CHAN_2, AO_CHAN_3, AO_CHAN_COUNT };
    enum LoopPwrT : u8 { LOOP_PWR_EXTERNAL = 0, LOOP_PWR_INTERNAL = 1 };
    enum DIVolRefT : u8 { DI_VOL_REF_INTERNAL = 0, DI_VOL_REF_EXTERNAL = 1 };
    static constexpr u32 kDigitalChans = 2;
    static constexpr u32 kFullModel = 1;

    TIntIOFsm();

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
    bool VerifyAI(u16 lowCnt, u16 highCnt);
    static void GetAIParamTypes(std::vector<u8>& list);

    u16 GetAIAdcCnts() const { return m_ai.count.load(); }
    f32 GetAILoopValWithMfgCal() const;
    f32 GetAILoopValWithUserCal() const { return m_ai.loop.load(); }
    f32 GetAIPrcsVal() const { return m_ai.value.load(); }
    f32 GetAIMfgGain() const { return m_ai.mfgGain; }
    f32 GetAIMfgOffset() const { return m_ai.mfgOffset; }
    f32 GetAIUserGain() const;
    f32 GetAIUserOffset() const;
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

    // The I/O screens' tests set the state a cycle leaves behind.
    friend class TIoProbe;

protected:
    void PostWake() override;
    AoCalPgmT AoCalPgm(TPgmSettings* pgm, u8 c) const override;

private:
    static_assert(AO_CHAN_COUNT == kAOs, "the outputs of the shared state");
    // What only this board keeps of an output.
    struct AoBoardT {
        bool mfgOk = true;
        u16 testCount = 0;
        u8 loopPwr = LOOP_PWR_EXTERNAL;
    };

    u32 NumAO() const;
    bool FullModel() const;
    bool WriteExp0(u32 pin, u8 level);
    void CfgFailed(TEventIds::EventIdT eventId);

    void ResetAllPeripheral();
    void ConfigACRelay(TPgmSettings* pgm);
    void ConfigDO(TPgmSettings* pgm);
    void ConfigDI(TPgmSettings* pgm);
    void ConfigAI(TPgmSettings* pgm);
    void ConfigAO(TPgmSettings* pgm);
    void RefreshAI(TPgmSettings* pgm);
    void RefreshAO(TPgmSettings* pgm, u32 c);
    void CreatePins();
    void OnDIEdge(u32 c);
    void Shutdown();

    AiT m_ai;
    bool m_aiMfgOk;
    std::atomic<u8> m_aiHealth;
    AoBoardT m_aoBoard[AO_CHAN_COUNT];
    std::atomic<u8> m_aoHealth;
    std::atomic<u8> m_prodTest;
    std::atomic<u8> m_relayEn;
    std::atomic<u8> m_relayHealth;
    std::unique_ptr<GPIO> m_relayPin[kDigitalChans];
    std::atomic<u8> m_doEn;
    std::atomic<u8> m_doHealth;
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
    bool m_firstRun;
    TIoTotalizer m_totals;

    bool m_isAISysPwrEn;
    DIVolRefT m_diVolRefApplied;
    TExtAdcDriver m_adc;
    TExtDacDriver m_dac[AO_CHAN_COUNT];
};

extern TIntIOFsm intIoFsmG;
