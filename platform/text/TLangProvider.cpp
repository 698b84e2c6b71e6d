/*
 * Walks a cursor over a constant table that it neither copies nor frees. A null cursor means
 * closed, so Open must come before Read, Seek or DataPointer.
 */
#include "TLangProvider.h"
#include <cstring>
#include "QAssert.h"

namespace {
const char* const kModule = "'TLangProvider'";
}  // namespace

TLangProvider::TLangProvider(const unsigned char* table) : m_read(nullptr), m_start(table), m_end(table) {
    if (table != nullptr) {
        // The length is stored lowest byte first, and at least 12 bytes must be readable; a null
        // table keeps start and end null.
        const unsigned long total = static_cast<unsigned long>(table[8]) | static_cast<unsigned long>(table[9]) << 8 |
                                    static_cast<unsigned long>(table[10]) << 16 |
                                    static_cast<unsigned long>(table[11]) << 24;
        m_end = table + total;
    }
}

bool TLangProvider::Open() {
    if (m_start == nullptr) return false;
    m_read = m_start;
    return true;
}

bool TLangProvider::Read(void* dst, unsigned long n, unsigned long& got) {
    got = 0;
    if (m_read == nullptr) return false;
    const unsigned long left = static_cast<unsigned long>(m_end - m_read);
    // A request past the end is shortened and still succeeds; got tells the caller.
    got = n < left ? n : left;
    std::memcpy(dst, m_read, got);
    m_read += got;
    return true;
}

bool TLangProvider::Seek(unsigned long pos) {
    if (m_read == nullptr) return false;
    const unsigned long size = static_cast<unsigned long>(m_end - m_start);
    m_read = m_start + (pos < size ? pos : size);
    return true;
}

const unsigned char* TLangProvider::DataPointer() {
    if (m_read == nullptr) Q_FAIL(kModule);
    return m_read;
}

void TLangProvider::Close() { m_read = nullptr; }
