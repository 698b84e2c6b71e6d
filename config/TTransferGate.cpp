#include "TTransferGate.h"

#include "TFileHeader.h"

namespace {
// A first packet shorter than this is refused.
constexpr u16 kFirstPacketMinWords = TFileHeader::kSize;
}  // namespace

TTransferGate::TTransferGate(u32 fileWords, HeaderCheckT headerOk)
    : m_fileWords(fileWords), m_headerOk(headerOk), m_headerTaken() {}

void TTransferGate::Open(SlavePortT link) {
    if (link < SLAVE_PORT_COUNT) m_headerTaken[link] = false;
}

TTransferGate::StepT TTransferGate::Admit(SlavePortT link, u32 wordOffset, u16 wordCount, const u8* src) {
    if (link >= SLAVE_PORT_COUNT || src == nullptr) return STEP_REFUSED;
    if (wordOffset > m_fileWords || wordCount > m_fileWords - wordOffset) return STEP_REFUSED;
    if (wordOffset == 0) {
        m_headerTaken[link] = wordCount >= kFirstPacketMinWords && m_headerOk(src);
        if (!m_headerTaken[link]) return STEP_REFUSED;
    } else if (!m_headerTaken[link]) {
        return STEP_REFUSED;
    }
    // The last packet keeps the header: a master may send it again after a
    // lost reply, and the whole file is checked again then.
    return wordOffset + wordCount == m_fileWords ? STEP_LAST : STEP_KEEP;
}
