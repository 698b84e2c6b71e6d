/*
 * Keeps messages in arrival order, bounded at kCapacity, with Pop taking the front. Fold, Purge
 * and TakeFirst reach into the middle without reordering the rest.
 */
#include "PegMessageQueue.h"

#include <algorithm>

bool PegMessageQueue::Push(const PegMessage& msg) {
    if (m_messages.size() >= kCapacity) return false;
    m_messages.push_back(msg);
    return true;
}

bool PegMessageQueue::Fold(const PegMessage& msg) {
    // A match needs no free slot, so folding works even in a full queue; without a match, Push may
    // refuse.
    for (PegMessage& m : m_messages) {
        if (m.type == msg.type && m.target == msg.target && m.iData == msg.iData) {
            m.source = msg.source;
            m.lData = msg.lData;
            m.pData = msg.pData;
            return true;
        }
    }
    return Push(msg);
}

bool PegMessageQueue::Pop(PegMessage* msg) {
    if (m_messages.empty()) return false;
    if (msg != nullptr) *msg = m_messages.front();
    m_messages.pop_front();
    return true;
}

void PegMessageQueue::Purge(const PegThing* thing) {
    // Only pointers are compared, so the thing may already be partly destroyed.
    m_messages.erase(std::remove_if(m_messages.begin(), m_messages.end(),
                                    [&](const PegMessage& m) { return m.target == thing || m.source == thing; }),
                     m_messages.end());
}

bool PegMessageQueue::TakeFirst(uint16_t type, PegMessage* msg) {
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        if (it->type != type) continue;
        if (msg != nullptr) *msg = *it;
        // Erasing invalidates the iterator, hence the immediate return.
        m_messages.erase(it);
        return true;
    }
    return false;
}
