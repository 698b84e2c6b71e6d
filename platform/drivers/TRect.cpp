/*
 * Changes a rectangle's edges in place by setting, moving, intersecting or uniting. The order of
 * the edges is not checked, so callers use Visible to detect an empty result.
 */
#include "TRect.h"

#include <algorithm>

void TRect::Set(s16 left, s16 top, s16 right, s16 bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void TRect::Move(s16 dx, s16 dy) {
    m_left = static_cast<s16>(m_left + dx);
    m_right = static_cast<s16>(m_right + dx);
    m_top = static_cast<s16>(m_top + dy);
    m_bottom = static_cast<s16>(m_bottom + dy);
}

void TRect::Position(s16 x, s16 y) { Move(static_cast<s16>(x - m_left), static_cast<s16>(y - m_top)); }

TRect& TRect::operator&=(const TRect& o) {
    // Disjoint spans cross over: 0 to 9 with 20 to 29 gives left 20 and right 9.
    m_left = std::max(m_left, o.m_left);
    m_top = std::max(m_top, o.m_top);
    m_right = std::min(m_right, o.m_right);
    m_bottom = std::min(m_bottom, o.m_bottom);
    return *this;
}

TRect& TRect::operator|=(const TRect& o) {
    // Any gap is covered too: 0 to 9 with 20 to 29 gives 0 to 29.
    m_left = std::min(m_left, o.m_left);
    m_top = std::min(m_top, o.m_top);
    m_right = std::max(m_right, o.m_right);
    m_bottom = std::max(m_bottom, o.m_bottom);
    return *this;
}
