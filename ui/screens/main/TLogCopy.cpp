/*
 * Holds fixed-size log records in one byte block, addressed by index times record size. A reader
 * fills the buffer from Prepare, then Done sets the count and reverses the order; Filter builds a
 * subset from another copy.
 */
#include "TLogCopy.h"

#include <algorithm>

#include "TLeBytes.h"

TLogCopy::TLogCopy(u32 recordSize, u32 timeOffset) : m_size(recordSize), m_timeOffset(timeOffset), m_count(0) {}

void TLogCopy::Clear() {
    m_count = 0;
    // Swapping with an empty vector frees the memory, which clear() need not do.
    std::vector<u8>().swap(m_bytes);
}

u8* TLogCopy::Prepare(u32 n) {
    Clear();
    // One byte at least, so that an empty read has a buffer too.
    m_bytes.assign(std::max<size_t>(size_t(n) * m_size, 1), 0);
    return m_bytes.data();
}

void TLogCopy::Done(u32 n) {
    m_count = std::min<u32>(n, u32(m_bytes.size() / m_size));
    // Reversed record by record: index 0 becomes the newest.
    for (u32 a = 0, b = m_count; a + 1 < b; ++a, --b) {
        // Of three records, 0 and 2 change places and the middle one stays.
        std::swap_ranges(m_bytes.begin() + size_t(a) * m_size, m_bytes.begin() + size_t(a + 1) * m_size,
                         m_bytes.begin() + size_t(b - 1) * m_size);
    }
}

void TLogCopy::Filter(const TLogCopy& from, bool (*match)(const u8* rec)) {
    // Emptied first, so from must be a different object.
    Clear();
    m_size = from.m_size;
    m_timeOffset = from.m_timeOffset;
    for (u32 i = 0; i < from.m_count; ++i) {
        const u8* r = from.Record(i);
        if (match(r)) m_bytes.insert(m_bytes.end(), r, r + m_size);
    }
    m_count = u32(m_bytes.size() / m_size);
}

const u8* TLogCopy::Record(u32 i) const { return i < m_count ? m_bytes.data() + size_t(i) * m_size : nullptr; }

u8* TLogCopy::Record(u32 i) { return i < m_count ? m_bytes.data() + size_t(i) * m_size : nullptr; }

u32 TLogCopy::Time(u32 i) const {
    const u8* r = Record(i);
    return r != nullptr ? TLeBytes::GetU32(r + m_timeOffset) : 0;
}
