#pragma once
#include "PegPoint.h"

// A rectangle with inclusive edges; empty when right < left or bottom < top.
class PegRect {
public:
    PegRect() : left(0), top(0), right(-1), bottom(-1) {}
    PegRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    void Set(int l, int t, int r, int b);
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool IsEmpty() const { return right < left || bottom < top; }
    long long Area() const;
    bool Contains(int x, int y) const;
    bool Contains(const PegRect& r) const;
    bool Overlaps(const PegRect& r) const;
    // The common part (empty when they do not overlap).
    PegRect operator&(const PegRect& r) const;
    // The smallest rectangle holding both; an empty side does not count.
    PegRect operator|(const PegRect& r) const;
    bool operator==(const PegRect& r) const;
    bool operator!=(const PegRect& r) const { return !(*this == r); }
    void Shift(int dx, int dy);
    void MoveTo(int x, int y);

    int left;
    int top;
    int right;
    int bottom;
};
