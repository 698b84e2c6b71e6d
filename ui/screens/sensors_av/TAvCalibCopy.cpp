/*
 * Tracks which program copy a calibration writes, owned or lent. Take selects it, Committed marks
 * a change, Store writes it on request and End drops it.
 */
#include "TAvCalibCopy.h"

#include "TPgmCopyHolder.h"

TAvCalibCopy::TAvCalibCopy() : m_pgm(nullptr), m_committed(false) {}

TAvCalibCopy::~TAvCalibCopy() = default;

void TAvCalibCopy::Take(TPgmSettings* lent) {
    m_committed = false;
    m_own.reset();
    if (lent != nullptr) {
        m_pgm = lent;
        return;
    }
    m_own = std::make_unique<TPgmCopyHolder>();
    m_pgm = m_own->Pgm();
}

bool TAvCalibCopy::Store() {
    if (m_own) return m_own->Store();
    return m_pgm == nullptr || TPgmCopyHolder::StoreCopy(*m_pgm);
}

void TAvCalibCopy::End() {
    // A lent copy leaves m_own null, so it is not stored here.
    if (m_own && m_committed) m_own->Store();
    m_own.reset();
    m_pgm = nullptr;
    m_committed = false;
}
