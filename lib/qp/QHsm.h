#pragma once
#include <cstdint>

#include "QEvt.h"

namespace QP {

typedef uint8_t QState;
class QHsm;
typedef QState (*QStateHandler)(void* const me, QEvt const* const e);

enum QStateReturn : QState {
    Q_RET_SUPER = 0,
    Q_RET_HANDLED,
    Q_RET_IGNORED,
    Q_RET_TRAN,
    Q_RET_UNHANDLED,
};

// Hierarchical state machine. States are static functions of the derived
// class taking the object and the event; a state answers signals it does not
// handle with super_() naming its parent (QHsm::top for the outermost).
class QHsm {
public:
    virtual ~QHsm();
    // Runs the initial pseudo-state and the nested initial transitions.
    virtual void init(QEvt const* const e);
    virtual void init() { init(nullptr); }
    virtual void dispatch(QEvt const* const e);

    bool isIn(QStateHandler const state);
    QStateHandler state() const { return m_state; }

    static QState top(void* const me, QEvt const* const e);

protected:
    explicit QHsm(QStateHandler const initial);

    QState tran_(QStateHandler const target) {
        m_temp = target;
        return Q_RET_TRAN;
    }
    QState super_(QStateHandler const superstate) {
        m_temp = superstate;
        return Q_RET_SUPER;
    }

private:
    static constexpr int kMaxNest = 8;

    QStateHandler parentOf(QStateHandler s);
    void trig(QStateHandler s, QSignal sig);
    void enterPath(QStateHandler const* path, int n);
    void drillInitial();

    QStateHandler m_state;
    QStateHandler m_temp;
};

}  // namespace QP

#define Q_STATE_CAST(handler_) (reinterpret_cast<QP::QStateHandler>(handler_))
#define Q_HANDLED() (QP::Q_RET_HANDLED)
#define Q_UNHANDLED() (QP::Q_RET_UNHANDLED)
#define Q_TRAN(target) (me->tran_(Q_STATE_CAST(target)))
#define Q_SUPER(parent) (me->super_(Q_STATE_CAST(parent)))
