#pragma once
#include "TRebootAck.h"
#include "qpcpp.h"

// An active object whose own work is not in the program yet: it takes its
// place in the start-up order and acknowledges a reboot, nothing else.
class TPlaceholderFsm : public QP::QActive {
public:
    explicit TPlaceholderFsm(const char* name);
    const char* Name() const { return m_name; }

private:
    static QP::QState InitState(TPlaceholderFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TPlaceholderFsm* const me, QP::QEvt const* const e);

    const char* m_name;
    TRebootAck m_rebootAck;
};
