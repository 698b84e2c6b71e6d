#pragma once
#include "Types.h"

// Decodes a run-length coded pixel stream: each run starts with a header word
// (bit 15 set: literal run of its own pixel words; clear: one pixel word
// repeated), the run length being (header & 0x7FFF) + 1. The next header is
// read only when a pixel of that run is asked for, so decoding never reads
// past the last run of the stream.
class TRunLenDecoder {
public:
    explicit TRunLenDecoder(const u16* stream);

    u16 Read();
    // The next Read returns pixel n of the stream.
    void Seek(unsigned long n);

    bool operator!=(const TRunLenDecoder& other) const;

private:
    void ReadHeader();

    const u16* m_start;
    const u16* m_pos;  // the pixel word the next Read uses, or the next header
    u32 m_remaining;   // pixels left in the current run
    bool m_literal;
};
