#pragma once
#include <atomic>

#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

class TUSBHostFileSys;

// Runs the USB drive work on a thread of its own: told by the USB screens
// that a drive is expected, it watches every 15 s whether it is still there
// and steps the data export, settings export and settings import one step
// per tick until each has ended. A step that works on the drive alone is
// followed at once by the next, posted behind whatever is queued, so the
// object's own time events and queue are served between the pieces.
class TUSBHostFileSysFsm : public QP::QActive {
public:
    static constexpr u32 kPollTicks = 1500;  // 15 s
    static constexpr u32 kStepTicks = 1;

    TUSBHostFileSysFsm();
    ~TUSBHostFileSysFsm() override;

    // The drive object the operations run on (tests use their own).
    void SetFileSys(TUSBHostFileSys* fileSys) { m_fileSys = fileSys; }

    u8 IsFileOpInProg() const { return m_fileOpInProg.load(); }
    u8 IsUSBDisconnected() const { return m_usbDisconnected.load(); }
    void DeInit();

    static QP::QState InitState(TUSBHostFileSysFsm* const me, QP::QEvt const* const e);
    static QP::QState SleepState(TUSBHostFileSysFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TUSBHostFileSysFsm* const me, QP::QEvt const* const e);

private:
    void Step(QP::QTimeEvt& evt, u32 (TUSBHostFileSys::*op)(), u32 running);
    void PostNextStep(QP::QSignal sig);

    QP::QTimeEvt m_pollEvt;
    QP::QTimeEvt m_expDataEvt;
    QP::QTimeEvt m_expSettEvt;
    QP::QTimeEvt m_impSettEvt;
    // Written on this object's thread, read on the user interface's.
    std::atomic<u8> m_fileOpInProg;
    std::atomic<u8> m_usbDisconnected;
    TUSBHostFileSys* m_fileSys;
    // The at-once continuation: a static event, so a long export never
    // draws on the event pool; at most one is queued at a time.
    QP::QEvt m_nextStepEvt;
    bool m_nextStepQueued;
    bool m_stopped;
    TRebootAck m_rebootAck;
};

// The program's USB-host object (defined with the other globals).
extern TUSBHostFileSysFsm usbhFsmG;
