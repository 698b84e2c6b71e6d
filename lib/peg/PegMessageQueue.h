#pragma once
#include <cstddef>
#include <deque>

#include "PegMessage.h"

// The toolkit's message queue (UI thread only).
class PegMessageQueue {
public:
    static constexpr size_t kCapacity = 256;

    // Appends; false when the queue is full.
    bool Push(const PegMessage& msg);
    // Replaces the payload of a queued message with the same type, target
    // and iData, keeping its place; else appends.
    bool Fold(const PegMessage& msg);
    // Takes the oldest message; false when empty.
    bool Pop(PegMessage* msg);
    // Drops every message aimed at or sent by the thing.
    void Purge(const PegThing* thing);
    // Takes the oldest message of the type, false when there is none.
    bool TakeFirst(uint16_t type, PegMessage* msg);
    bool IsEmpty() const { return m_messages.empty(); }
    size_t Count() const { return m_messages.size(); }
    const std::deque<PegMessage>& Messages() const { return m_messages; }

private:
    std::deque<PegMessage> m_messages;
};
