/*
 * Takes events from the framework's pool, fills in the payload and hands them to the framework for
 * delivery. The payload is written before the event is published or posted, because a receiver may
 * run at once.
 */
#include "TEvt.h"

#include "QF.h"

TEvt* TEvt::New(QP::QSignal sig, u32 payload) {
    TEvt* e = static_cast<TEvt*>(QP::QF::newX_(sizeof(TEvt), 0, sig));
    if (e != nullptr) {
        e->m_payload = payload;
    }
    return e;
}

void TEvt::Publish(QP::QSignal sig, u32 payload) { QP::QF::publish_(New(sig, payload)); }

void TEvt::PublishInput(QP::QSignal sig, u32 payload) {
    TEvt* e = static_cast<TEvt*>(QP::QF::newX_(sizeof(TEvt), kInputPoolMargin, sig));
    if (e == nullptr) return;
    e->m_payload = payload;
    QP::QF::publish_(e, kInputQueueMargin);
}

void TEvt::PublishChange(QP::QSignal sig) { QP::QF::publishOnce_(New(sig, 0)); }

void TEvt::Post(QP::QActive* to, QP::QSignal sig, u32 payload) {
    TEvt* e = New(sig, payload);
    if (to != nullptr) {
        to->post_(e, 0);
    } else {
        // Nobody will receive the event, so its block goes back to the pool here; otherwise it
        // would stay taken.
        QP::QF::gc(e);
    }
}

void TEvt::PostLIFO(QP::QActive* to, QP::QSignal sig, u32 payload) {
    TEvt* e = New(sig, payload);
    if (to != nullptr) {
        to->postLIFO(e);
    } else {
        QP::QF::gc(e);
    }
}
