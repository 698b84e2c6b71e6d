#pragma once
#include <cstdint>

// How a shape is drawn: outline colour id and width in pixels (0: no
// outline), fill colour id used when the filled flag is set.
struct PegBrush {
    enum FlagT : uint8_t { BF_NONE = 0, BF_FILL = 1 };

    PegBrush(uint32_t outline = 0, uint32_t fill = 0, uint8_t flags = BF_NONE, uint16_t width = 1)
        : outlineColor(outline), fillColor(fill), flags(flags), width(width) {}

    bool Filled() const { return (flags & BF_FILL) != 0; }

    uint32_t outlineColor;
    uint32_t fillColor;
    uint8_t flags;
    uint16_t width;
};
