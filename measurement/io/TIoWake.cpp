/*
 * Decides whether a refresh request is dropped, queued or noted.
 */
#include "TIoWake.h"

bool TIoWake::Request() {
    if (!m_started.load()) return false;
    if (m_asleep.load()) return Queue();
    m_again.store(1);
    return false;
}
