#pragma once
#include "Types.h"

// A fixed-cell bitmap font: character ch has the glyph rows
// (ch - m_first) * m_height ... + m_height - 1; bit 15 of a row is the leftmost
// column.
struct FontDataStruct {
    u8 m_first;
    u8 m_last;
    u8 m_width;   // at most 16
    u8 m_height;
    const u16* m_rows;
};

// The LCD driver's own message font: characters 33-126 in 11 x 12 cells.
extern const FontDataStruct fontCambria9pt;
