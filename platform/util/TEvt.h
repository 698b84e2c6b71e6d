#pragma once
#include "QActive.h"
#include "QEvt.h"
#include "Types.h"

// The program's only event: the framework's header and one u32 payload.
struct TEvt : QP::QEvt {
    u32 m_payload;

    // From the one pool; running out is the framework's fatal assertion.
    static TEvt* New(QP::QSignal sig, u32 payload = 0);
    static void Publish(QP::QSignal sig, u32 payload = 0);
    // From a thread that reads outside input (keys, frames, interrupt
    // lines): refused cleanly when the pool runs low, and passed over for an
    // object whose queue is nearly full, so that a burst of input is dropped
    // instead of reaching the framework's fatal assertions. The margin
    // keeps room for each object's own time events and the signals of the
    // other objects.
    static void PublishInput(QP::QSignal sig, u32 payload = 0);
    static constexpr u16 kInputQueueMargin = 8;
    static constexpr u16 kInputPoolMargin = 32;
    // A notice that settings changed, to be read again: not queued again to
    // a subscriber that still holds one, so that a master writing settings
    // as fast as it can never fills a queue of an object that is busy.
    static void PublishChange(QP::QSignal sig);
    static void Post(QP::QActive* to, QP::QSignal sig, u32 payload = 0);
    static void PostLIFO(QP::QActive* to, QP::QSignal sig, u32 payload = 0);
};

static_assert(sizeof(TEvt) == 8, "the program's event is 8 bytes");
