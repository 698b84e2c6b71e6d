/*
 * Reports through an atomic exchange, so concurrent callers cause just one increment.
 */
#include "TRebootAck.h"

#include "UtilLinks.h"

void TRebootAck::Acknowledge() {
    if (!m_done.exchange(true)) rebootCounterLinkG->IncrementRebootCounter();
}
