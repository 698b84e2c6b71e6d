#include "QHsm.h"

#include "QAssert.h"

namespace QP {

namespace {
const char* const kModule = "'QHsm'";
const QEvt kReservedEvt[] = {
    {Q_EMPTY_SIG, 0, 0},
    {Q_ENTRY_SIG, 0, 0},
    {Q_EXIT_SIG, 0, 0},
    {Q_INIT_SIG, 0, 0},
};
}  // namespace

QHsm::QHsm(QStateHandler const initial) : m_state(Q_STATE_CAST(&QHsm::top)), m_temp(initial) {}

QHsm::~QHsm() {}

QState QHsm::top(void* const, QEvt const* const) { return Q_RET_IGNORED; }

QStateHandler QHsm::parentOf(QStateHandler s) {
    m_temp = nullptr;
    const QState r = (*s)(this, &kReservedEvt[Q_EMPTY_SIG]);
    if (r != Q_RET_SUPER || m_temp == nullptr) {
        Q_FAIL(kModule);
        return Q_STATE_CAST(&QHsm::top);
    }
    return m_temp;
}

void QHsm::trig(QStateHandler s, QSignal sig) { (void)(*s)(this, &kReservedEvt[sig]); }

void QHsm::enterPath(QStateHandler const* path, int n) {
    for (int i = n - 1; i >= 0; --i) {
        trig(path[i], Q_ENTRY_SIG);
    }
}

// Follows initial transitions from m_state down to a leaf, entering every
// state on the way.
void QHsm::drillInitial() {
    for (;;) {
        m_temp = nullptr;
        if ((*m_state)(this, &kReservedEvt[Q_INIT_SIG]) != Q_RET_TRAN) {
            return;
        }
        QStateHandler path[kMaxNest];
        int n = 0;
        for (QStateHandler s = m_temp; s != m_state; s = parentOf(s)) {
            if (n == kMaxNest || s == Q_STATE_CAST(&QHsm::top)) {
                // Initial transition to a state that is not a descendant.
                Q_FAIL(kModule);
                return;
            }
            path[n++] = s;
        }
        enterPath(path, n);
        m_state = path[0];
    }
}

void QHsm::init(QEvt const* const e) {
    QStateHandler const initial = m_temp;
    m_temp = nullptr;
    if (initial == nullptr || (*initial)(this, e) != Q_RET_TRAN) {
        Q_FAIL(kModule);
        return;
    }
    QStateHandler path[kMaxNest];
    int n = 0;
    for (QStateHandler s = m_temp; s != Q_STATE_CAST(&QHsm::top); s = parentOf(s)) {
        if (n == kMaxNest) {
            Q_FAIL(kModule);
            return;
        }
        path[n++] = s;
    }
    m_state = Q_STATE_CAST(&QHsm::top);
    enterPath(path, n);
    if (n > 0) {
        m_state = path[0];
    }
    drillInitial();
}

bool QHsm::isIn(QStateHandler const state) {
    for (QStateHandler s = m_state; s != nullptr; s = parentOf(s)) {
        if (s == state) {
            return true;
        }
        if (s == Q_STATE_CAST(&QHsm::top)) {
            break;
        }
    }
    return false;
}

void QHsm::dispatch(QEvt const* const e) {
    // Find the state that handles the event, walking up from the current one.
    QStateHandler source = m_state;
    QState r;
    for (;;) {
        m_temp = nullptr;
        r = (*source)(this, e);
        if (r != Q_RET_SUPER) {
            break;
        }
        if (m_temp == nullptr) {
            Q_FAIL(kModule);
            return;
        }
        source = m_temp;
    }
    if (r != Q_RET_TRAN) {
        return;
    }
    QStateHandler const target = m_temp;

    // Exit from the current state up to the source of the transition.
    for (QStateHandler s = m_state; s != source; s = parentOf(s)) {
        if (s == Q_STATE_CAST(&QHsm::top)) {
            Q_FAIL(kModule);
            return;
        }
        trig(s, Q_EXIT_SIG);
    }

    // Path from the target up to the top state.
    QStateHandler path[kMaxNest + 1];
    int n = 0;
    for (QStateHandler s = target;; s = parentOf(s)) {
        if (n == kMaxNest + 1) {
            Q_FAIL(kModule);
            return;
        }
        path[n++] = s;
        if (s == Q_STATE_CAST(&QHsm::top)) {
            break;
        }
    }

    // Exit from the source until a state on the target's path is reached: the
    // least common ancestor. A transition to the source itself or to one of its
    // ancestors leaves and re-enters that state; one to a descendant does not
    // leave the source.
    int enterCount = -1;
    QStateHandler s = source;
    for (;;) {
        int k = -1;
        for (int i = 0; i < n; ++i) {
            if (path[i] == s) {
                k = i;
                break;
            }
        }
        if (k == 0) {
            trig(s, Q_EXIT_SIG);
            enterCount = 1;
            break;
        }
        if (k > 0) {
            enterCount = k;
            break;
        }
        trig(s, Q_EXIT_SIG);
        s = parentOf(s);
    }
    enterPath(path, enterCount);
    m_state = target;
    drillInitial();
}

}  // namespace QP
