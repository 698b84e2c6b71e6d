#pragma once
#include "Types.h"

// Word order of a multi-register value: 0 least significant register
// first; any other value most significant first (the whole value
// big-endian). Every register travels most significant byte first.
enum TagDataOrderT : u8 { DATA_ORDER_LOW_WORD_FIRST = 0, DATA_ORDER_HIGH_WORD_FIRST = 1 };

// Kind of a register block: 4 and values above 9 are copied as raw bytes,
// the others are converted by the word order.
enum TagDataTypeT : u8 { DATA_TYPE_FLOAT = 0, DATA_TYPE_UNSIGNED = 1, DATA_TYPE_RAW = 4 };

// 16-bit register data between wire order and host order.
class TMb {
public:
    // Copies n registers (2n bytes); the same call converts either way.
    // dst may be src.
    static void NetworkCopy(u8* dst, const u8* src, u16 n, TagDataOrderT order, TagDataTypeT type);
};
