#pragma once

// A screen position in pixels.
struct PegPoint {
    int x;
    int y;
};
