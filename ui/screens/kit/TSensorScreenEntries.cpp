/*
 * Holds a static table of screen-creating functions, indexed by sensor type and entry.
 */
#include "TSensorScreenEntries.h"

TSensorScreenEntries::CreateFuncT TSensorScreenEntries::m_rows[kTypes][ENTRY_COUNT] = {};

void TSensorScreenEntries::Install(SensorTypeT type, EntryT entry, CreateFuncT f) {
    if (type < kTypes && entry < ENTRY_COUNT) m_rows[type][entry] = f;
}

TUiState* TSensorScreenEntries::Open(SensorTypeT type, EntryT entry, SensorPortT port) {
    // Both bounds are tested before the table is indexed; Install silently ignores the same
    // out-of-range values.
    if (type >= kTypes || entry >= ENTRY_COUNT || m_rows[type][entry] == nullptr) return nullptr;
    return m_rows[type][entry](port);
}

void TSensorScreenEntries::Clear() {
    for (auto& row : m_rows)
        for (auto& f : row) f = nullptr;
}
