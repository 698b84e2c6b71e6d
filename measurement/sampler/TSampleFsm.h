#pragma once
#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

class TSampleDriver;

// Recognises a completed sample: two event-line edges 3800-4200 ms apart
// with a bottle code of at least 3 edges; numbers it and logs it.
class TSampleFsm : public QP::QActive {
public:
    static constexpr u32 kTimeoutTicks = 500;  // 5 s without the second edge
    static constexpr u32 kMinPulseMs = 3800;
    static constexpr u32 kMaxPulseMs = 4200;

    explicit TSampleFsm(TSampleDriver& driver);
    virtual ~TSampleFsm() = default;

    static QP::QState InitState(TSampleFsm* const me, QP::QEvt const* const e);
    static QP::QState SleepState(TSampleFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TSampleFsm* const me, QP::QEvt const* const e);

protected:
    // The one-shot time-out (tests run it in virtual time).
    virtual void ArmTimer(u32 ticks) { m_timeEvt.armX(ticks, 0); }
    virtual void DisarmTimer() { (void)m_timeEvt.disarm(); }

private:
    QP::QTimeEvt m_timeEvt;
    TSampleDriver& m_driver;
    u8 m_bottleNumber;
    u8 m_result;
    u32 m_firstEdgeMs;
    u32 m_secondEdgeMs;
    u32 m_sampleNumber;
    TRebootAck m_rebootAck;
};
