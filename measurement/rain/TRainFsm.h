#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "GPIO.h"
#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

// Counts the tips of the rain gauge and keeps the tips of each logging
// interval in a ring of 720 five-byte records {u32 time, u8 tips} in SRAM
// block 9, for the rain accumulated over the last minutes.
class TRainFsm : public QP::QActive {
public:
    static constexpr u32 kRecords = 720;
    static constexpr u32 kRecordSize = 5;
    static constexpr u32 kRingBytes = kRecords * kRecordSize;  // 3600
    static constexpr u32 kArmTicks = 200;  // the gauge input is armed 2 s after start
    static constexpr u32 kAckTicks = 50;   // 0.5 s acknowledge window

    TRainFsm();
    virtual ~TRainFsm();

    u32 GetRainCounter() const { return m_tipCounter.load(); }
    static f32 ConvertCountsToRain(u32 tips) { return static_cast<f32>(tips * 0.01); }
    void AddToRateHistory(u32 time, u32 tips);
    f32 GetRainAccumulation(u16 minutes);
    u32 WritePosition();
    // The tip edge thread's callback (on rainFsmG).
    static void TipIsr(u32);
    // Posts one tip; a full queue drops it.
    void PostTip();

    static QP::QState InitState(TRainFsm* const me, QP::QEvt const* const e);
    static QP::QState SleepState(TRainFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TRainFsm* const me, QP::QEvt const* const e);

protected:
    virtual void ArmTimer(u32 ticks) { m_timeEvt.armX(ticks, 0); }
    virtual void DisarmTimer() { (void)m_timeEvt.disarm(); }

private:
    void DriveAck(GPIO::ValueT level);
    void Shutdown();
    bool Init();
    void Ack();
    bool ReadRing(u8* ring);

    QP::QTimeEvt m_timeEvt;
    std::atomic<u32> m_tipCounter;
    std::mutex m_historyLock;  // the write position and the ring
    u32 m_writePos;
    u32 m_blkStart;
    u32 m_blkLength;
    std::unique_ptr<GPIO> m_ackLine;
    std::unique_ptr<GPIO> m_tipLine;
    std::atomic<u8> m_isInit;
    TRebootAck m_rebootAck;
};

extern TRainFsm rainFsmG;
