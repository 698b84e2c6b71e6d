#pragma once
#include <atomic>
#include "Types.h"

// The unit's 16-bit status word reported over Modbus. Every operation is one
// atomic read-modify-write, so threads changing different bits never undo
// each other.
class TStatusField {
public:
    enum StatusFieldBitT : u16 {
        STATUS_PGM_SENSOR_MISMATCH = 1,
        STATUS_BACKUP_BATT_LOW = 2,
        STATUS_IO_MODULE_CONNECTED = 16,
        STATUS_SLAVE_PORT_OPEN = 32,
    };

    static u16 ReadStatusField();
    static void SetStatusFieldBit(StatusFieldBitT flag);
    static void ClearStatusFieldBit(u16 bits);
    static void SetPwrSupplyStatus(u8 mode);
    static u8 ReadPwrSupplyStatus();

    static void ResetForTest() { m_statusField.store(0); }

private:
    static std::atomic<u16> m_statusField;
};
