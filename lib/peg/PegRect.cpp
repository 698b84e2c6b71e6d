/*
 * Rectangle arithmetic on inclusive edges, in which an empty rectangle acts as "nothing": it has
 * no area, adds nothing to a union and is contained nowhere.
 */
#include "PegRect.h"

#include <algorithm>

void PegRect::Set(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
}

long long PegRect::Area() const {
    // Widened before multiplying, so the product is not limited to int. Edges 0, 0, 9, 4 give 10 *
    // 5 = 50.
    return IsEmpty() ? 0 : static_cast<long long>(Width()) * Height();
}

bool PegRect::Contains(int x, int y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool PegRect::Contains(const PegRect& r) const {
    return !r.IsEmpty() && Contains(r.left, r.top) && Contains(r.right, r.bottom);
}

bool PegRect::Overlaps(const PegRect& r) const {
    return !(*this & r).IsEmpty();
}

PegRect PegRect::operator&(const PegRect& r) const {
    PegRect out(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom));
    // Disjoint inputs give crossed edges, which are replaced by the default empty rectangle.
    // Ranges 0 to 9 and 9 to 20 still share column 9.
    return out.IsEmpty() ? PegRect() : out;
}

PegRect PegRect::operator|(const PegRect& r) const {
    if (IsEmpty()) return r;
    if (r.IsEmpty()) return *this;
    return PegRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right), std::max(bottom, r.bottom));
}

bool PegRect::operator==(const PegRect& r) const {
    if (IsEmpty() && r.IsEmpty()) return true;
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
}

void PegRect::Shift(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void PegRect::MoveTo(int x, int y) {
    Shift(x - left, y - top);
}
