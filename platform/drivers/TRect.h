/*
 * Stores four signed 16-bit edges and derives the size from them, so changing the size moves an
 * edge.
 */
#pragma once
#include "Types.h"

// A screen rectangle; all four edges are inclusive.
class TRect {
public:
    // With inclusive edges this is one pixel at the origin, not an empty rectangle.
    TRect() : m_left(0), m_top(0), m_right(0), m_bottom(0) {}
    TRect(s16 left, s16 top, s16 right, s16 bottom) : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    s16 Left() const { return m_left; }
    s16 Top() const { return m_top; }
    s16 Right() const { return m_right; }
    s16 Bottom() const { return m_bottom; }
    s16 Width() const { return static_cast<s16>(m_right - m_left + 1); }
    s16 Height() const { return static_cast<s16>(m_bottom - m_top + 1); }
    // The left edge stays: left 10 and width 5 give right 14, while width 0 gives right 9, which
    // is not Visible.
    void Width(s16 w) { m_right = static_cast<s16>(m_left + w - 1); }
    void Height(s16 h) { m_bottom = static_cast<s16>(m_top + h - 1); }

    void Set(s16 left, s16 top, s16 right, s16 bottom);
    void Move(s16 dx, s16 dy);
    void Position(s16 x, s16 y);
    bool Visible() const { return m_left <= m_right && m_top <= m_bottom; }

    TRect& operator&=(const TRect& other);  // intersection
    TRect& operator|=(const TRect& other);  // union

private:
    s16 m_left;
    s16 m_top;
    s16 m_right;
    s16 m_bottom;
};
