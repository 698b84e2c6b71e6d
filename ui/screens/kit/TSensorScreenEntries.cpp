#include "TSensorScreenEntries.h"

TSensorScreenEntries::CreateFuncT TSensorScreenEntries::m_rows[kTypes][ENTRY_COUNT] = {};
TSensorScreenEntries::CreateIoFuncT TSensorScreenEntries::m_ioRows[IO_COUNT] = {};

void TSensorScreenEntries::Install(SensorTypeT type, EntryT entry, CreateFuncT f) {
    if (type < kTypes && entry < ENTRY_COUNT) m_rows[type][entry] = f;
}

void TSensorScreenEntries::InstallIo(IoEntryT entry, CreateIoFuncT f) {
    if (entry < IO_COUNT) m_ioRows[entry] = f;
}

TUiState* TSensorScreenEntries::Open(SensorTypeT type, EntryT entry, SensorPortT port) {
    if (type >= kTypes || entry >= ENTRY_COUNT || m_rows[type][entry] == nullptr) return nullptr;
    return m_rows[type][entry](port);
}

TUiState* TSensorScreenEntries::OpenIo(IoEntryT entry) {
    if (entry >= IO_COUNT || m_ioRows[entry] == nullptr) return nullptr;
    return m_ioRows[entry]();
}

void TSensorScreenEntries::Clear() {
    for (auto& row : m_rows)
        for (auto& f : row) f = nullptr;
    for (auto& f : m_ioRows) f = nullptr;
}
