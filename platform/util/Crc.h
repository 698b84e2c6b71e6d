#pragma once
#include "Types.h"

// CRC-16 of the Modbus standard by the two-table method. The result keeps the
// table method's register order: the byte a Modbus frame carries first is in
// bits 8-15, so storing the result high byte first gives wire order. Passing
// a result back as start continues over further bytes.
u16 Crc(u16 start, const u8* data, u32 length);
