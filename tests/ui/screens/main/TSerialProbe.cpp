/*
 * The constructor saves serialFsmG's port pointer before replacing it, so nested probes must end
 * in reverse order.
 */
#include "TSerialProbe.h"

#include "TSerialFsm.h"

TSerialProbe::TSerialProbe() : m_port(), m_kept(serialFsmG.m_port) { serialFsmG.m_port = &m_port; }

TSerialProbe::~TSerialProbe() { serialFsmG.m_port = m_kept; }
