#pragma once
#include "Types.h"
#include "qpcpp.h"

// The lowest active object: runs the file-system upkeep in the background,
// once per burst of change notices, and confirms the boot to the boot loader.
class TIdleFsm : public QP::QActive {
public:
    TIdleFsm();

    static QP::QState InitState(TIdleFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TIdleFsm* const me, QP::QEvt const* const e);

    u32 UpkeepCount() const { return m_upkeeps; }

private:
    void RequestUpkeep(u32 ticks);
    static void Upkeep();

    QP::QTimeEvt m_flushEvt;
    u8 m_updatePending;
    u32 m_upkeeps;
};
