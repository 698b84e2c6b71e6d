#pragma once
// Active-object framework: events, hierarchical state machines, active objects
// with their own threads and queues, publish-subscribe, one event pool and
// one-shot time events driven by a periodic tick.
#include <cstdint>

#include "QAssert.h"
#include "QEvt.h"
#include "QHsm.h"
#include "QActive.h"
#include "QTimeEvt.h"
#include "QF.h"
