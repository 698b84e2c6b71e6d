/*
 * Expands the stream pixel by pixel from a position, a remaining count and the kind of run. The
 * stream's length is not known here, so callers must stay within its pixels. After a null stream,
 * Read gives 0 and Seek does nothing.
 */
#include "TRunLenDecoder.h"

#include "QAssert.h"

namespace {
const char* const kModule = "'TRunLenDecoder'";
}  // namespace

TRunLenDecoder::TRunLenDecoder(const u16* stream) : m_start(stream), m_pos(stream), m_remaining(0), m_literal(false) {
    if (stream == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    ReadHeader();
}

void TRunLenDecoder::ReadHeader() {
    const u16 header = *m_pos++;
    m_literal = (header & 0x8000u) != 0;
    // 0x8002 starts three literal pixels, 0x0002 one pixel word shown three times.
    m_remaining = (header & 0x7FFFu) + 1u;
}

u16 TRunLenDecoder::Read() {
    if (m_start == nullptr) return 0;
    if (m_remaining == 0) ReadHeader();
    const u16 pixel = *m_pos;
    --m_remaining;
    // A repeated word is passed only with its last pixel, which leaves m_pos on the next header.
    if (m_literal || m_remaining == 0) ++m_pos;
    return pixel;
}

void TRunLenDecoder::Seek(unsigned long n) {
    if (m_start == nullptr) return;
    m_pos = m_start;
    ReadHeader();
    while (n >= m_remaining) {
        n -= m_remaining;
        m_pos += m_literal ? m_remaining : 1u;
        ReadHeader();
    }
    if (m_literal) m_pos += n;
    m_remaining -= static_cast<u32>(n);
}

bool TRunLenDecoder::operator!=(const TRunLenDecoder& o) const {
    return m_start != o.m_start || m_pos != o.m_pos || m_remaining != o.m_remaining || m_literal != o.m_literal;
}
