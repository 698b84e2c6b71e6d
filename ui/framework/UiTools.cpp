/*
 * Rounds values, converts them between units, centres lengths and paints rounded rectangles. Both
 * conversions finish in RoundFloat, and a parameter without an info entry returns its value
 * unchanged. The rectangle is built up in layers, so the order of the drawing calls decides what
 * stays visible.
 */
#include "UiTools.h"

#include <algorithm>
#include <cmath>

#include "PegThing.h"

namespace {

constexpr f32 kPow10[8] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f, 1000000.0f, 10000000.0f};

}  // namespace

f32 RoundFloat(f32 v, unsigned char places, char truncate) {
    // Keeps the index inside kPow10, whose last entry is for 7 places.
    const unsigned p = std::min<unsigned>(places, 7);
    const f32 s = v * kPow10[p];
    // NaN, infinity and a product too large for a float come back unrounded.
    if (!std::isfinite(s)) return v;
    // 64 bits: v x 10^places passes 2^31 for ordinary values (a flow above
    // 214.75 at 7 places); beyond 2^62 a float is a whole number anyway.
    if (std::fabs(s) >= 4.6e18f) return v;
    // With 0 places, -2.5 becomes -3 when rounded and -2 when truncated.
    const f64 whole = truncate ? std::trunc(static_cast<f64>(s)) : std::round(static_cast<f64>(s));
    return static_cast<f32>(static_cast<s64>(whole)) / kPow10[p];
}

f32 ConvertToBaseUnit(ParamTypeT param, UmT unit, f32 v) {
    const TDataDef::ParamInfoStruct* info = TDataDef::GetParamInfo(param);
    if (info == nullptr) return v;
    const f32 base = static_cast<f32>(TUnit::Convert(v, unit, info->defaultUnit));
    return RoundFloat(base, static_cast<unsigned char>(std::min<u32>(info->decimals, 7)), 0);
}

f32 ConvertFromBaseUnit(ParamTypeT param, UmT unit, f32 v) {
    const TDataDef::ParamInfoStruct* info = TDataDef::GetParamInfo(param);
    if (info == nullptr) return v;
    const f32 shown = static_cast<f32>(TUnit::Convert(v, info->defaultUnit, unit));
    // 2 decimals give 5 places; 5 decimals would give 8 and are capped at 7.
    const u32 places = info->decimals == 0 ? 0 : std::min<u32>(info->decimals + 3, 7);
    return RoundFloat(shown, static_cast<unsigned char>(places), 0);
}

int CenterIt(int a, int b, int length) {
    // Both ends are inclusive, hence the + 1: length 4 between 0 and 9 starts at 3 and covers 3 to
    // 6, leaving three free on each side.
    return (a + b - length + 1) / 2;
}

void RoundedRect(PegThing* thing, const PegRect& r, const PegBrush& brush, short radius, char ownBackground) {
    if (thing == nullptr || r.IsEmpty()) return;
    const PegThing* owner = (ownBackground || thing->Parent() == nullptr) ? thing : thing->Parent();
    const u32 background = owner->Color();
    // Covers the whole rectangle first, so the areas outside the corner arcs show the background.
    thing->Rectangle(r, PegBrush(background, background, PegBrush::BF_FILL, 0));
    // A 20 by 11 rectangle with radius 8 gets min(8, 9, 5) = 5, so opposite corners do not
    // overlap. A negative radius becomes 0.
    const int rad = std::max(0, std::min<int>({radius, (r.Width() - 1) / 2, (r.Height() - 1) / 2}));
    const int w = brush.width;
    const PegBrush disc(brush.outlineColor, brush.fillColor, PegBrush::BF_FILL, brush.width);
    thing->Circle(r.right - rad, r.top + rad, rad, disc);
    thing->Circle(r.left + rad, r.top + rad, rad, disc);
    thing->Circle(r.left + rad, r.bottom - rad, rad, disc);
    thing->Circle(r.right - rad, r.bottom - rad, rad, disc);
    const PegBrush fill(brush.fillColor, brush.fillColor, PegBrush::BF_FILL, 0);
    // The three bands paint over the inner parts of the discs, so the disc outlines survive only
    // at the corners.
    thing->Rectangle(PegRect(r.left + rad, r.top, r.right - rad, r.top + rad - 1), fill);
    thing->Rectangle(PegRect(r.left, r.top + rad, r.right, r.bottom - rad), fill);
    thing->Rectangle(PegRect(r.left + rad, r.bottom - rad + 1, r.right - rad, r.bottom), fill);
    if (w <= 0) return;
    const PegBrush edge(brush.outlineColor, brush.outlineColor, PegBrush::BF_FILL, 0);
    // The edge strips go on last, or the fill would hide them. They lie inside the rectangle and
    // stop where the arcs begin: width 2 covers columns left and left + 1.
    thing->Rectangle(PegRect(r.left, r.top + rad, r.left + w - 1, r.bottom - rad), edge);
    thing->Rectangle(PegRect(r.right - (w - 1), r.top + rad, r.right, r.bottom - rad), edge);
    thing->Rectangle(PegRect(r.left + rad, r.top, r.right - rad, r.top + w - 1), edge);
    thing->Rectangle(PegRect(r.left + rad, r.bottom - (w - 1), r.right - rad, r.bottom), edge);
}
