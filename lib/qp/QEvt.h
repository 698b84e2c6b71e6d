#pragma once
#include <cstdint>

namespace QP {

typedef uint16_t QSignal;

enum QReservedSignals : QSignal {
    Q_EMPTY_SIG = 0,
    Q_ENTRY_SIG = 1,
    Q_EXIT_SIG = 2,
    Q_INIT_SIG = 3,
    Q_USER_SIG = 4,
};

// Event header. poolId_ 0 marks a static event (time events), which the
// framework never recycles.
struct QEvt {
    QSignal sig;
    uint8_t poolId_;
    uint8_t volatile refCtr_;
};

static_assert(sizeof(QEvt) == 4, "event header is 4 bytes");

}  // namespace QP
