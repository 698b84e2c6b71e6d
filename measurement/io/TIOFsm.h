#pragma once
#include <atomic>
#include <vector>

#include "TEEPromDriver.h"
#include "TExtAdcDriver.h"
#include "TExtDacDriver.h"
#include "TExtGpioDriver.h"
#include "TIoFsmBase.h"
#include "TIoTotalizer.h"
#include "TTimeDate.h"
#include "Types.h"
#include "qpcpp.h"

class TPgmSettings;

// The optional RT5404 module on I2C bus 0, powered and reset by the logger:
// two 4-20 mA inputs, three 4-20 mA outputs, four relays, four digital
// outputs and four digital inputs. Used only while the general settings
// enable it; recognised by the calibration record in its EEPROM; polled.
// The channel arithmetic is the internal board's (TIoScaling, TIoTotalizer).
class TIOFsm : public TIoFsmBase {
public:
    enum ExpanderT : u8 { EXP_EA = 0, EXP_EB, EXP_EC, EXP_COUNT };
    static constexpr u32 kAIs = 2;
    static constexpr u32 kDigital = 4;  // relays, outputs, inputs
    static constexpr u32 kRecordSize = 45;
    static constexpr u8 kModelRT5404 = 1;
    // An expander pin: expander, pin, on level, off level.
    struct PinMapT {
        u8 exp;
        u8 pin;
        u8 on;
        u8 off;
    };
    static constexpr u32 kSupplyPin = 5;  // SPI expander 1, high = on
    static constexpr u32 kResetPin = 4;   // SPI expander 1, low = reset

    TIOFsm();

    bool IsModuleConnected() const { return m_connected.load() != 0; }
    u8 GetModelType() const;
    void StoreAIMeasurements(char logNow);
    // Actions 7-10 relays 1-4, 11-14 outputs 1-4; another action is ignored.
    void UpdateAlarmActions(u8 action, char on);
    // false above input 3 and while the module is disabled or absent.
    bool ReadDIPin(u8 c, char& level) const;
    bool VerifyAI(u8 c, u16 lowCnt, u16 highCnt);

    // Per channel as on the internal board; a channel out of range reads 0
    // (gains 1, values NaN).
    u16 GetAIAdcCnts(u8 c) const { return c < kAIs ? m_ai[c].count.load() : 0; }
    f32 GetAILoopValWithMfgCal(u8 c) const;
    f32 GetAILoopValWithUserCal(u8 c) const;
    f32 GetAIPrcsVal(u8 c) const;
    f32 GetAIMfgGain(u8 c) const { return c < kAIs ? m_ai[c].mfgGain : 1.0f; }
    f32 GetAIMfgOffset(u8 c) const { return c < kAIs ? m_ai[c].mfgOffset : 0.0f; }
    f32 GetAIUserGain(u8 c) const;
    f32 GetAIUserOffset(u8 c) const;

    f32 GetFlowTotalizer(u8 c) const { return c < kAIs ? m_totals[c].Total() : 0; }
    f32 GetResetTotalizerFlow(u8 c) const { return c < kAIs ? m_totals[c].ResetTotal() : 0; }
    void ResetFlowTotalizer(u8 c);
    void ResetBothTotalizerOnDestructiveParamSet();
    void ResetPaceVolumeResidue(u8 c);
    void InitTotalizer();
    double GetPaceVolResidue(u8 c) const { return c < kAIs ? m_totals[c].PaceResidue() : 0; }

    // One cycle of the run state.
    void Cycle();

    static QP::QState InitState(TIOFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TIOFsm* const me, QP::QEvt const* const e);
    static QP::QState SleepState(TIOFsm* const me, QP::QEvt const* const e);
    static QP::QState Top(TIOFsm* const me, QP::QEvt const* const e);

    // The I/O screens' tests set the state a cycle leaves behind.
    friend class TIoProbe;

protected:
    // Posts to the object itself: a wake-up, and the next cycle (LIFO).
    void PostWake() override;
    virtual void PostCycle();
    AoCalPgmT AoCalPgm(TPgmSettings* pgm, u8 c) const override;

private:
    bool Enabled() const;
    bool Write(const PinMapT& p, bool on);
    bool WritePin(u8 exp, u8 pin, u8 level);
    bool Init();
    bool InitDevices();
    bool ReadCalFile();
    bool CfgIOPortPins();
    bool Reconcile(TPgmSettings* pgm);
    bool ReconcileRelay(TPgmSettings* pgm, u32 c);
    bool ReconcileDO(TPgmSettings* pgm, u32 c);
    bool ReconcileAO(TPgmSettings* pgm, u32 c);
    bool ReconcileAI(TPgmSettings* pgm, u32 c);
    bool ReconcileDI(TPgmSettings* pgm, u32 c);
    bool RefreshIO();
    bool DigitalInRefresh(TPgmSettings* pgm);
    bool RefreshAO(TPgmSettings* pgm, u32 c);
    bool RefreshAI(TPgmSettings* pgm, u32 c);
    void PwrOn();
    void PwrOff(bool force);
    void Disconnect();
    void SetStatusFlag();
    void Shutdown();

    std::atomic<u8> m_connected;
    u8 m_reported;
    u8 m_poweredOff;
    u8 m_record[kRecordSize];
    bool m_recordOk;
    AiT m_ai[kAIs];
    TIoTotalizer m_totals[kAIs];
    std::atomic<u8> m_relayCfg;
    std::atomic<u8> m_doCfg;
    std::atomic<u8> m_diCfg;
    std::atomic<u8> m_diLevel;
    TTimeDate m_lastStoreTime;

    u8 m_isAISysPwrEn;
    u8 m_diVolRefApplied;
    TEEPromDriver m_mem;
    TExtGpioDriver m_gpio[EXP_COUNT];
    TExtDacDriver m_dac[kAOs];
    TExtAdcDriver m_adc[kAIs];
};

extern TIOFsm ioFsmG;
