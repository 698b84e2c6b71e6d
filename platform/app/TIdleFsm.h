#pragma once
#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

// The lowest active object: runs the file-system upkeep in the background,
// once per burst of change notices, and confirms the boot to the boot loader.
class TIdleFsm : public QP::QActive {
public:
    typedef void (*UpkeepFn)();
    // The upkeep is the file system's; tests count it instead.
    explicit TIdleFsm(UpkeepFn upkeep = nullptr);

    static QP::QState InitState(TIdleFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TIdleFsm* const me, QP::QEvt const* const e);

private:
    void RequestUpkeep(u32 ticks);
    UpkeepFn m_upkeep;
    QP::QTimeEvt m_flushEvt;
    u8 m_updatePending;
    TRebootAck m_rebootAck;
};
